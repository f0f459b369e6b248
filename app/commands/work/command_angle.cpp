/*
 * Switches off the command angle and the fixed angle, zeroing both values.
 */
#include "app/commands/work/command_angle.h"

#include "app/window/main_link.h"

void ClearCommandAngle(TMainLink& Main) {
  Main.OpeAngleSet = false;
  Main.OpeAngle = 0.0;
  Main.InputConstraints.FixedAngleOn = false;
  Main.InputConstraints.FixedAngle = 0.0;
}
