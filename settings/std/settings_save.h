#pragma once
// The files the settings program's "保存終了" saves together (settings_commit.h).

#include <string>
#include <vector>

#include "settings/common/settings_commit.h"

// The files "保存終了" writes, made from the settings globals: Kivad.ini (its other
// sections and keys kept), Kivad.inb, ScaleList.inb, paper.ini and LPat.Ini (its other
// content kept) of the settings folder. Throws EInOutError naming the file when one cannot be made (a settings file
// too large to be one).
std::vector<TPendingSettingsFile> BuildSettingsFiles();
