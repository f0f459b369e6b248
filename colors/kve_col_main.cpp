// KVE_COL: the colour settings program the drawing program starts with its window
// handle, "QCOMM" and "Kivado".
#include "colors/col/env_col.h"
#include "settings/common/settings_program.h"

int main(int argc, char** argv) {
  return RunSettingsProgram<TFEnv_Col>(argc, argv, "KVE_COL", "start or end of the colour settings program");
}
