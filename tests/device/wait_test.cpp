// Waits keep the application's events flowing: the program's own pauses and,
// once the hook is installed, the link library's waits for a logger.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <thread>

#include "KvAq50Com.h"
#include "sim_logger.h"
#include "wait.h"

namespace aq50::device {
namespace {

void PostMark(bool* flag) {
  QTimer::singleShot(0, QCoreApplication::instance(), [flag] { *flag = true; });
}

TEST(Wait, DeliversEventsAndLastsAtLeastTheGivenTime) {
  bool delivered = false;
  PostMark(&delivered);
  const auto start = std::chrono::steady_clock::now();
  Wait(30);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
  EXPECT_TRUE(delivered);
}

TEST(Wait, ZeroReturnsWithoutDeliveringAnything) {
  bool delivered = false;
  PostMark(&delivered);
  Wait(0);
  Wait(-5);
  EXPECT_FALSE(delivered);
  QCoreApplication::processEvents();
  EXPECT_TRUE(delivered);
}

TEST(Wait, OnAnotherThreadOnlyWaits) {
  // A download worker pauses too; the application's events stay on their thread.
  bool delivered = false;
  PostMark(&delivered);
  std::chrono::steady_clock::duration took{};
  std::thread worker([&took] {
    const auto start = std::chrono::steady_clock::now();
    Wait(20);
    took = std::chrono::steady_clock::now() - start;
  });
  worker.join();
  EXPECT_GE(took, std::chrono::milliseconds(20));
  EXPECT_FALSE(delivered);
  QCoreApplication::processEvents();
}

TEST(LinkIdleHook, KeepsEventsFlowingWhileTheLibraryWaitsForALogger) {
  test::PortDir dir;
  test::SimLogger sim(dir.path(), {});
  uint32_t id = 0;
  uint16_t model = 0;
  char name[33] = {};
  ASSERT_EQ(KvAq50Com_GetConctMachInfo(sim.com(), &id, &model, name), KVAQ50_OK);
  sim.ControlOk("fault kind=no-answer,cmd=0x33,count=0");
  uint16_t a = 0, b = 0, c = 0;

  bool delivered = false;
  PostMark(&delivered);
  ASSERT_EQ(KvAq50Com_GetCurrent(id, &a, &b, &c), KVAQ50_ERR_NO_START);
  EXPECT_FALSE(delivered) << "without the hook the library does not deliver events";

  InstallLinkIdleHook();
  ASSERT_EQ(KvAq50Com_GetCurrent(id, &a, &b, &c), KVAQ50_ERR_NO_START);
  EXPECT_TRUE(delivered);

  RemoveLinkIdleHook();
  delivered = false;
  PostMark(&delivered);
  ASSERT_EQ(KvAq50Com_GetCurrent(id, &a, &b, &c), KVAQ50_ERR_NO_START);
  EXPECT_FALSE(delivered);
  QCoreApplication::processEvents();
}

}  // namespace
}  // namespace aq50::device
