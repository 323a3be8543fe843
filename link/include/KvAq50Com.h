/*
 * KvAq50Com: the device link library of the AQ-50 CO2 data logger.
 *
 * Every exchange with a logger passes through these functions. A logger is
 * found with KvAq50Com_IsConnect, identified on its port with
 * KvAq50Com_GetConctMachInfo, and from then on addressed by its ID (serial
 * number) in every other call. The library keeps only its link table (ID ->
 * port) and the counters of a running transfer; the caller owns every buffer.
 *
 * Every function returns a signed 32-bit result: 0 (or a positive count) is
 * success, a negative value is one of the KVAQ50_ERR_ codes below. Output
 * arguments are written only on success unless a function says otherwise.
 * A port is opened for one call and closed before the call returns.
 *
 * Threads: the functions may be called from the user-interface thread and a
 * download worker at once; KvAq50Com_GetRcvStatus and KvAq50Com_CancelDownload
 * never communicate and are safe to call while KvAq50Com_GetRecData runs.
 * Two exchanges must not overlap; keeping them apart is the caller's business.
 */
#ifndef KVAQ50COM_H
#define KVAQ50COM_H

#include <stdint.h>

#if defined(KVAQ50COM_BUILDING)
#define KVAQ50COM_API __attribute__((visibility("default")))
#else
#define KVAQ50COM_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes. */
#define KVAQ50_OK 0                     /* success */
#define KVAQ50_ERR_NOT_FOUND (-2)       /* ID not in the link table, entry has no port, or the port cannot be opened */
#define KVAQ50_ERR_PORT_BUSY (-3)       /* port stayed busy for three open attempts */
#define KVAQ50_ERR_SEND (-4)            /* request not sent (buffer purge or write failed) */
#define KVAQ50_ERR_LENGTH (-5)          /* response has the wrong number of bytes */
#define KVAQ50_ERR_NO_START (-6)        /* response does not start with 0x01 (also when nothing arrived) */
#define KVAQ50_ERR_COMMAND (-7)         /* response carries another command code */
#define KVAQ50_ERR_REJECTED (-8)        /* logger rejected the request (status 0x15) */
#define KVAQ50_ERR_RECORDING (-9)       /* logger refused the request because it is recording (status 0x09) */
#define KVAQ50_ERR_STATUS (-10)         /* any other status byte */
#define KVAQ50_ERR_LENGTH_FIELD (-11)   /* length field does not match the number of bytes received */
#define KVAQ50_ERR_SUM (-12)            /* frame sum mismatch */
#define KVAQ50_ERR_SEQUENCE (-13)       /* data block out of sequence */
#define KVAQ50_ERR_CANCELLED (-15)      /* transfer cancelled */
#define KVAQ50_ERR_NOT_READY (-20)      /* bridge reports that no ready logger is attached */
#define KVAQ50_ERR_BRIDGE_STATUS (-21)  /* bridge status read failed */
#define KVAQ50_ERR_SENSOR (-22)         /* embedded sensor reply failed its check */
#define KVAQ50_ERR_ARGUMENT (-30)       /* invalid argument */
#define KVAQ50_ERR_NO_DATA (-31)        /* no recorded data */
#define KVAQ50_ERR_NO_ENTRY (-32)       /* ID not in the link table, or memory exhausted */
#define KVAQ50_ERR_NO_TRANSFER (-33)    /* no transfer is running */
/* Any other negative result of opening the port is passed on unchanged. */

/* The model code of the AQ-50 (MachineInfo). */
#define KVAQ50_MODEL_CODE 1124
/* Largest number of records a logger holds and a transfer asks for. */
#define KVAQ50_MAX_RECORDS 8000
/* The CO2 code that carries no value (and the fifteen codes after it). */
#define KVAQ50_CO2_NO_VALUE 0xF000

/* ---- Idle hook ----------------------------------------------------------
 * The application's way to keep its event loop running while the library
 * waits (opening a port, the pauses between request and answer, the reads).
 * The hook is remembered together with the thread that sets it and is called
 * about every millisecond of waiting on that thread only; on every other
 * thread (a download worker) the library just waits. Null removes it.
 * The hook may call KvAq50Com_GetRcvStatus and KvAq50Com_CancelDownload; it
 * must not start another exchange. */
typedef void (*KvAq50Com_IdleHook)(void *context);
KVAQ50COM_API void KvAq50Com_SetIdleHook(KvAq50Com_IdleHook hook, void *context);

/* ---- Capture -------------------------------------------------------------
 * Records every byte written to and read from the loggers' ports, with the
 * open, flush, status and close events, into the text file at path (format:
 * docs/capture-format.md), from now until the next call. A regular file there
 * is emptied first; a missing one is created readable by the user alone.
 * Null or empty path: the capture ends (one asked for by the environment
 * variable AQ50_CAPTURE then goes on in its file). A symbolic link or any other kind of
 * file at the path, or a path that cannot be opened: KVAQ50_ERR_ARGUMENT, and
 * a capture running before goes on. The environment variable AQ50_CAPTURE
 * starts one without this call, appending to its file. */
KVAQ50COM_API int32_t KvAq50Com_SetCapture(const char *path);

/* ---- Scan and identification -------------------------------------------- */

/* list[k] stands for port k+1; length at most 256. Sets the entries of the
 * ports on which a logger was found (or which another program holds) to 1,
 * all others to 0, and returns how many. Null list, negative length or length
 * above 256: KVAQ50_ERR_ARGUMENT. */
KVAQ50COM_API int32_t KvAq50Com_IsConnect(uint8_t *list, int32_t length);

/* Identifies the logger on port `port` and records its ID -> port link.
 * name receives the 32-byte logger name, zero after its end and without a
 * terminator when all 32 bytes are used: pass a zeroed 33-byte buffer. */
KVAQ50COM_API int32_t KvAq50Com_GetConctMachInfo(int32_t port, uint32_t *id, uint16_t *modelCode, char *name);
/* KvAq50Com_GetConctMachInfo that also hands back the 192-byte settings table
 * the identification reads (the bytes KvAq50Com_GetRecTbl would return), so a
 * caller that needs both asks the logger once. Same exchanges, same results;
 * a null table192 is KVAQ50_ERR_ARGUMENT. */
KVAQ50COM_API int32_t KvAq50Com_GetConctMachInfoTbl(int32_t port, uint32_t *id, uint16_t *modelCode, char *name,
                                                    uint8_t *table192);

/* ---- Status and settings ------------------------------------------------ */

/* Live readings: ch1 CO2 code, ch2 temperature code, ch3 humidity code. */
KVAQ50COM_API int32_t KvAq50Com_GetCurrent(uint32_t id, uint16_t *ch1, uint16_t *ch2, uint16_t *ch3);
/* voltage in units of 10 mV; second: the logger's second battery word. */
KVAQ50COM_API int32_t KvAq50Com_GetBattery(uint32_t id, uint16_t *voltage, uint16_t *second);
KVAQ50COM_API int32_t KvAq50Com_GetMacCode(uint32_t id, uint16_t *code);
KVAQ50COM_API int32_t KvAq50Com_GetFirmVersion(uint32_t id, uint16_t *version);
/* unit: 0 deg C, 1 deg F. */
KVAQ50COM_API int32_t KvAq50Com_SetUnit(uint32_t id, uint8_t unit);
/* display: 0 temperature and humidity alternately, 1 temperature, 2 humidity. */
KVAQ50COM_API int32_t KvAq50Com_SetDsp(uint32_t id, uint8_t display);
/* lock: 15 locks the logger's buttons, 0 unlocks them. */
KVAQ50COM_API int32_t KvAq50Com_SwitchLock(uint32_t id, uint8_t lock);

/* Channel names: 16 bytes each, without terminator when all 16 are used. */
KVAQ50COM_API int32_t KvAq50Com_GetChName(uint32_t id, char *name1, char *name2, char *name3);
/* Each name is a terminated text of at most 16 bytes (else KVAQ50_ERR_ARGUMENT). */
KVAQ50COM_API int32_t KvAq50Com_SetChName(uint32_t id, const char *name1, const char *name2, const char *name3);
/* Logger name: 32 bytes, without terminator when all 32 are used. */
KVAQ50COM_API int32_t KvAq50Com_GetMacName(uint32_t id, char *name);
/* name: a terminated text of 1 to 32 bytes (else KVAQ50_ERR_ARGUMENT). */
KVAQ50COM_API int32_t KvAq50Com_SetMacName(uint32_t id, const char *name);

/* Infrared communication flags: each output 1 when its byte is non-zero. */
KVAQ50COM_API int32_t KvAq50Com_GetRadioCommSettings(uint32_t id, int32_t *f1, int32_t *f2, int32_t *f3, int32_t *f4);
/* Sends a and b as 1 when they are 1, else 0. */
KVAQ50COM_API int32_t KvAq50Com_SetRadioCommSettings(uint32_t id, int32_t a, int32_t b);

/* Automatic calibration of the CO2 sensor: on 1 or 0. Setting any value other
 * than 1 switches it off. */
KVAQ50COM_API int32_t KvAq50Com_GetAutoCalibSetting(uint32_t id, int32_t *on);
KVAQ50COM_API int32_t KvAq50Com_SetAutoCalibSetting(uint32_t id, int32_t on);
/* Air pressure for the CO2 correction in units of 0.1 kPa (1013 = 101.3 kPa). */
KVAQ50COM_API int32_t KvAq50Com_GetAirPressureSetting(uint32_t id, int32_t *pressure);
KVAQ50COM_API int32_t KvAq50Com_SetAirPressureSetting(uint32_t id, int32_t pressure);

/* Adjustment coefficients: time in seconds since 1970-01-01, slopes in
 * thousandths (1000 = 1.000), intercepts in whole ppm (channel 1) or
 * thousandths of deg C / %RH (channels 2 and 3). */
KVAQ50COM_API int32_t KvAq50Com_GetCalibrationCh1(uint32_t id, int32_t *time, int16_t *slope, int16_t *intercept);
KVAQ50COM_API int32_t KvAq50Com_GetCalibrationCh2Ch3(uint32_t id, int32_t *time, int16_t *slope2, int16_t *intercept2,
                                                     int16_t *slope3, int16_t *intercept3);
KVAQ50COM_API int32_t KvAq50Com_SetCalibrationCh1(uint32_t id, int32_t time, int16_t slope, int16_t intercept);
KVAQ50COM_API int32_t KvAq50Com_SetCalibrationCh2Ch3(uint32_t id, int32_t time, int16_t slope2, int16_t intercept2,
                                                     int16_t slope3, int16_t intercept3);
/* Adjustment history blocks of 80 bytes, moved unchanged. */
KVAQ50COM_API int32_t KvAq50Com_GetHistoryCh1(uint32_t id, uint8_t *block80);
KVAQ50COM_API int32_t KvAq50Com_GetHistoryCh2Ch3(uint32_t id, uint8_t *block80);
KVAQ50COM_API int32_t KvAq50Com_SetHistoryCh1(uint32_t id, const uint8_t *block80);
KVAQ50COM_API int32_t KvAq50Com_SetHistoryCh2Ch3(uint32_t id, const uint8_t *block80);

/* ---- Recording and transfer --------------------------------------------- */

/* The logger's 192-byte settings table. */
KVAQ50COM_API int32_t KvAq50Com_GetRecTbl(uint32_t id, uint8_t *table192);
/* Writes the recording settings and starts recording. Each limit pair comes
 * as (upper, lower). */
KVAQ50COM_API int32_t KvAq50Com_SetRecTblRecStart(uint32_t id, uint16_t interval, uint32_t startLow, uint32_t startHigh,
                                                  uint8_t startMode, uint8_t recordMode, uint32_t delay,
                                                  uint8_t byte164, uint8_t byte16, uint8_t ch1Judge, uint16_t ch1Upper,
                                                  uint16_t ch1Lower, uint8_t ch2Judge, uint16_t ch2Upper,
                                                  uint16_t ch2Lower, uint8_t ch3Judge, uint16_t ch3Upper,
                                                  uint16_t ch3Lower, uint8_t powerSaving);
KVAQ50COM_API int32_t KvAq50Com_RecStop(uint32_t id);
/* Number of records the logger holds. */
KVAQ50COM_API int32_t KvAq50Com_GetRecNum(uint32_t id, uint16_t *count);

/* Downloads recorded data: the 192-byte transfer header and the records as
 * three arrays of 16-bit codes (CO2, temperature, humidity).
 * count: how many of the most recent records to ask for, 1..8000, or 0 for all.
 * Returns the number of records written to each array, or a code.
 *
 * Capacity: the library never writes past the caller's arrays. With count > 0
 * they must hold `count` records; with count 0 they must hold as many records
 * as the last successful KvAq50Com_GetRecNum for this ID reported, or 8000
 * when none was asked since the logger was identified. When the logger sends
 * more records than that, every announced block is still read (the transfer
 * is completed) but only the first `capacity` records are copied, and the
 * result is that number. The header is written as soon as it has arrived,
 * even when a later block fails, and before the transfer counts as running:
 * once KvAq50Com_GetRcvStatus has returned 0 for this transfer, another thread
 * may read header192 (for the records it announces) while the blocks still
 * move. Progress: KvAq50Com_GetRcvStatus; stop: KvAq50Com_CancelDownload
 * (from another thread). */
KVAQ50COM_API int32_t KvAq50Com_GetRecData(uint32_t id, uint16_t *ch1, uint16_t *ch2, uint16_t *ch3,
                                           uint8_t *header192, uint16_t count);
/* Progress of a running transfer in 1024-byte blocks. With no transfer
 * running: KVAQ50_ERR_NO_TRANSFER and both outputs set to 0. */
KVAQ50COM_API int32_t KvAq50Com_GetRcvStatus(uint32_t id, uint16_t *blocksTotal, uint16_t *blocksDone);
/* Asks a running transfer to stop before its next block (it then returns
 * KVAQ50_ERR_CANCELLED). A request made while no transfer runs is cleared
 * when the next transfer starts. */
KVAQ50COM_API int32_t KvAq50Com_CancelDownload(uint32_t id);

/* CO2 code -> ppm (only the low 16 bits count); -1 for the no-value codes
 * 0xF000..0xF00F. Note that the code 0x8FFF also decodes to -1. */
KVAQ50COM_API int32_t KvAq50Com_ConvertCO2ToData(int32_t code);
/* ppm -> CO2 code; a negative value gives 0xF000. Values above 524223 do not
 * fit the code and do not decode back. */
KVAQ50COM_API uint16_t KvAq50Com_NormalizeCO2Data(int32_t ppm);

#ifdef __cplusplus
}
#endif

#endif /* KVAQ50COM_H */
