/*
 * Exercises a flag that is shared by name, first between handles in one process and then with the
 * probe as a second process. A handle is created with a starting state, and any handle of the same
 * name then sees what another one sets or resets.
 */
#include <gtest/gtest.h>

#include "named_flag.h"
#include "platform_test_support.h"

namespace aq50::platform {
namespace {

const QString kName = QStringLiteral("WinCtrlAQ50");

TEST(NamedFlag, HandlesOfOneNameShareTheState) {
  NamedFlag launcher(kName);
  NamedFlag mainProgram(kName);
  ASSERT_TRUE(launcher.Create(false));
  ASSERT_TRUE(mainProgram.Create(false));
  EXPECT_FALSE(mainProgram.IsSet());
  launcher.Set();
  EXPECT_TRUE(mainProgram.IsSet());
  mainProgram.Reset();
  EXPECT_FALSE(launcher.IsSet());
  EXPECT_FALSE(NamedFlag(QStringLiteral("OtherFlag")).IsSet()) << "a flag never created reads as clear";
}

TEST(NamedFlag, NewFlagTakesItsInitialStateAndAnExistingOneKeepsItsOwn) {
  struct Case {
    const char* what;
    bool firstCreate;
    bool secondCreate;
    bool expected;
  };
  const Case cases[] = {
      {"new flag, initially set", true, true, true},
      {"new flag, initially clear", false, false, false},
      {"launcher set it before the main program opens it clear", true, false, true},
      {"opening an existing clear flag as set changes nothing", false, true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The counter rises here and is reused below, so both handles of a case share a name such as
    // Flag1 while the next case starts with an unused one.
    NamedFlag first(QStringLiteral("Flag%1").arg(++n));
    NamedFlag second(QStringLiteral("Flag%1").arg(n));
    ASSERT_TRUE(first.Create(c.firstCreate)) << c.what;
    ASSERT_TRUE(second.Create(c.secondCreate)) << c.what;
    EXPECT_EQ(second.IsSet(), c.expected) << c.what;
  }
}

TEST(NamedFlag, SetByAnotherProcessIsSeenHere) {
  NamedFlag flag(kName);
  ASSERT_TRUE(flag.Create(false));
  // RunProbe returns after the probe has exited, so the state has to outlast the process that set
  // it.
  ASSERT_EQ(test::RunProbe({QStringLiteral("flag-set"), kName}), 0);
  EXPECT_TRUE(flag.IsSet());
}

}  // namespace
}  // namespace aq50::platform
