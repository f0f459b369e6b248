/*
 * Checks that two beeps are recorded in order, between resets of the shared record.
 */
#include "platform/beep.h"

#include <gtest/gtest.h>

#include "platform/message_box.h"

TEST(Beep, EachRefusalSoundsTheDefaultBeepOnce) {
  ResetMessageBoxTestState();
  Beep();
  Beep();
  EXPECT_EQ(SoundedBeeps(), (std::vector<TBeepSound>{TBeepSound::Default, TBeepSound::Default}));
  ResetMessageBoxTestState();
}
