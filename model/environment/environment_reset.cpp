/*
 * Calls each module's own reset in turn and holds no state itself, so a settings module that gains
 * program-wide state needs its reset added to this list.
 */
#include "model/environment/environment_reset.h"

#include "model/environment/binary_settings.h"
#include "model/environment/draw_data.h"
#include "model/environment/env_backup.h"
#include "model/environment/line_patterns.h"
#include "model/environment/main_settings.h"
#include "model/environment/paper_sizes.h"
#include "model/environment/scale_list.h"
#include "model/environment/settings_folder.h"
#include "model/records/string_pool.h"

void ResetEnvironmentState() {
  ResetSettingsFolder();
  ResetMainSettings();
  ResetBinarySettings();
  ResetLinePatterns();
  ResetPaperSizes();
  ResetScaleList();
  ResetPointBuffer();
  ResetStrPool();
  ResetEnvRestore();
}
