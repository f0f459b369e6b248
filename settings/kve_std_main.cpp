// KVE_STD: the settings program the drawing program starts with its window handle,
// "QCOMM" and "Kivado".
#include "settings/common/settings_program.h"
#include "settings/std/env_std.h"

int main(int argc, char** argv) {
  return RunSettingsProgram<TFEnv_Std>(argc, argv, "KVE_STD", "start or end of the settings program");
}
