#pragma once
// The installed fonts as the operating system (fontconfig) knows them: the font files,
// and the family names under which a font can be selected. The lists are taken once
// and kept; ResetInstalledFontCache makes the next call take them again.

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "platform/stream.h"

struct TInstalledFontFile {
  std::string Path;      // full path, Shift-JIS
  std::string FileName;  // the name without its folder
};

// The TrueType font files (.ttf, .ttc), each file once (links resolved), sorted by path.
std::vector<TInstalledFontFile> ListInstalledFontFiles();

// The file opened for reading; nullptr when it cannot be opened.
std::unique_ptr<TStream> OpenFontFile(const std::string& Path);

// True when some installed font has Family among its family names (each localized
// name counts), compared without regard to case.
bool IsInstalledFontFamily(const QString& Family);
// True when an installed font of that family covers Japanese, so it can be written
// vertically.
bool InstalledFamilyCoversJapanese(const QString& Family);

void ResetInstalledFontCache();
