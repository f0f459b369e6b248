/*
 * Puts the model's shared settings and buffers back by calling each unit's own reset in turn; it
 * takes no arguments and reports no result.
 */
#include "model/environment_reset.h"

#include "model/binary_settings.h"
#include "model/draw_data.h"
#include "model/line_patterns.h"
#include "model/main_settings.h"
#include "model/paper_sizes.h"
#include "model/scale_list.h"
#include "model/settings_folder.h"
#include "model/string_pool.h"

void ResetEnvironmentState() {
  ResetSettingsFolder();
  ResetMainSettings();
  ResetBinarySettings();
  ResetLinePatterns();
  ResetPaperSizes();
  ResetScaleList();
  ResetPointBuffer();
  ResetStrPool();
}
