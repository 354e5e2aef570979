#include <gtest/gtest.h>
#include "support/GameHarness.h"
TEST(Smoke, Builds) { test::GameHarness h; h.platform.close(1500); h.runUntilExit(); EXPECT_TRUE(h.platform.shown()); }
