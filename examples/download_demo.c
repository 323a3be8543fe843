/* Finds every logger on the serial ports, identifies it and downloads its
 * recording through the link library, printing what was received. Written in
 * plain C to show the library's interface as any client sees it. */
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "KvAq50Com.h"

/* Shared by Download and its worker thread. The worker sets done last, with release order, so a
   thread that sees it set also sees result. The struct lives on Download's stack, so the worker
   must be joined before Download returns. */
struct Job {
  uint32_t id;
  uint16_t *ch1, *ch2, *ch3;
  uint8_t header[192];
  uint16_t capacity;
  int32_t result;
  volatile int done;
};

static void *Worker(void *arg) {
  struct Job *job = arg;
  /* A count of 0 asks for all records, so the arrays must hold what the last KvAq50Com_GetRecNum
     reported. */
  job->result = KvAq50Com_GetRecData(job->id, job->ch1, job->ch2, job->ch3, job->header, 0);
  __atomic_store_n(&job->done, 1, __ATOMIC_RELEASE);
  return NULL;
}

static uint16_t Le16(const uint8_t *p) { return (uint16_t)(p[0] | (p[1] << 8)); }

static void PrintRecord(const struct Job *job, int i, long long start, unsigned interval) {
  /* Times are derived, not stored per record: with interval 60, index 3 (printed as 4) lies 180
     seconds after the start. */
  const time_t when = (time_t)(start + (long long)i * interval);
  char stamp[32];
  strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", localtime(&when));
  const int32_t ppm = KvAq50Com_ConvertCO2ToData(job->ch1[i]);
  /* Temperature and humidity codes are tenths offset by 1000, so 1234 prints as 23.4. */
  printf("  %5d  %s  CO2 %5d ppm  %5.1f C  %5.1f %%RH\n", i + 1, stamp, ppm, (job->ch2[i] - 1000) / 10.0,
         (job->ch3[i] - 1000) / 10.0);
}

static int Download(uint32_t id) {
  uint16_t held = 0;
  int32_t rc = KvAq50Com_GetRecNum(id, &held);
  if (rc != 0) {
    fprintf(stderr, "  record count failed: %d\n", rc);
    return 1;
  }
  printf("  %u records held\n", held);
  struct Job job;
  memset(&job, 0, sizeof job);
  job.id = id;
  job.capacity = held;
  job.ch1 = calloc(held + 2u, sizeof(uint16_t));
  job.ch2 = calloc(held + 2u, sizeof(uint16_t));
  job.ch3 = calloc(held + 2u, sizeof(uint16_t));
  pthread_t thread;
  pthread_create(&thread, NULL, Worker, &job);
  while (!__atomic_load_n(&job.done, __ATOMIC_ACQUIRE)) {
    uint16_t total = 0, done = 0;
    /* A failed status call or a total of 0 just skips this round's progress line; only done ends
       the loop. */
    if (KvAq50Com_GetRcvStatus(id, &total, &done) == 0 && total > 0) {
      printf("\r  downloading: block %u of %u", done, total);
      fflush(stdout);
    }
    struct timespec pause = {0, 200 * 1000 * 1000};
    nanosleep(&pause, NULL);
  }
  pthread_join(thread, NULL);
  printf("\n");
  int status = 0;
  if (job.result > 0) {
    const unsigned interval = Le16(job.header);
    long long start = 0;
    /* The start time sits at offset 2, which is unaligned for a long long, so it is copied instead
       of read through a cast pointer. */
    memcpy(&start, job.header + 2, sizeof start); /* the logger is little-endian, like this PC */
    printf("  received %d records, interval %u s, %s mode\n", job.result, interval,
           job.header[11] == 0x80 ? "one-time" : "endless");
    const int n = job.result;
    for (int i = 0; i < n && i < 5; ++i) PrintRecord(&job, i, start, interval);
    if (n > 10) printf("  ...\n");
    /* Prints the last five, or whatever follows the first five when n is at most 10: n = 12 gives
       indices 7 to 11, n = 7 gives 5 and 6, n = 3 none. */
    for (int i = n > 10 ? n - 5 : 5; i < n; ++i) PrintRecord(&job, i, start, interval);
  } else {
    fprintf(stderr, "  download failed: %d\n", job.result);
    status = 1;
  }
  free(job.ch1);
  free(job.ch2);
  free(job.ch3);
  return status;
}

int main(void) {
  uint8_t ports[256];
  const int32_t found = KvAq50Com_IsConnect(ports, 256);
  printf("%d logger port(s) found\n", found);
  if (found <= 0) return 1;
  int failures = 0;
  for (int k = 0; k < 256; ++k) {
    if (!ports[k]) continue;
    uint32_t id = 0;
    uint16_t model = 0;
    /* One byte more than the 32 a name can take, so the zeroed last byte still ends a full-length
       name. */
    char name[33];
    memset(name, 0, sizeof name);
    const int32_t rc = KvAq50Com_GetConctMachInfo(k + 1, &id, &model, name);
    if (rc != 0) {
      printf("COM%d: not identified (%d)\n", k + 1, rc);
      ++failures;
      continue;
    }
    printf("COM%d: logger %08X, model %u, name \"%s\"\n", k + 1, id, model, name);
    if (model == 1124) failures += Download(id);
  }
  return failures ? 1 : 0;
}
