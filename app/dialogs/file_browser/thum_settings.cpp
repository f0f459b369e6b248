/*
 * Holds the file browser's run-wide settings and the string rules that turn a filter choice into
 * what the list shows. ThumFilterItems builds the items for the mode, ThumFilterMask cuts the mask
 * out of an item's text, and ThumListMasks and ThumKindOfMask work on from that mask. The item
 * texts are therefore parsed as data: each has to end in a parenthesised mask with a three-letter
 * extension, or "*.*". The settings are plain globals without a lock.
 */
#include "app/dialogs/file_browser/thum_settings.h"

#include "model/environment/number_text.h"
#include "model/environment/settings_folder.h"
#include "platform/file_system.h"
#include "platform/float_text.h"
#include "platform/program_path.h"

bool ThumInsertMode = false;
std::int32_t ThumFileKind = -1;
bool ThumLinkFile = false;
bool ThumRelativeLink = false;
bool ThumNewArea = true;
std::uint8_t ThumLineWidthMode = 0;
std::string ThumCurrentFolder;
bool ThumRepaintOnResize = true;
TThumHost ThumHost;

// A position in this table is the value kept in ThumFileKind, so reordering entries changes what a
// stored kind selects.
const std::array<const char*, 20> ThumFileKinds = {"",    "kvd", "dxf", "dwg", "p21", "sfc", "jww",
                                                   "jwc", "jwk", "bmp", "jpg", "wmf", "emf", "gif",
                                                   "png", "ico", "",    "",    "",    "kvp"};

// Repeats the initial values given at the definitions above, so a changed default has to be
// changed in both places.
void ResetThumSettings() {
  ThumInsertMode = false;
  ThumFileKind = -1;
  ThumLinkFile = false;
  ThumRelativeLink = false;
  ThumNewArea = true;
  ThumLineWidthMode = 0;
  ThumCurrentFolder.clear();
  ThumRepaintOnResize = true;
  ThumHost = TThumHost{};
}

std::vector<std::string> ThumFilterItems(bool InsertMode, bool DwgReady) {
  std::vector<std::string> items;
  items.push_back(InsertMode ? "Kivado perts ファイル (*.kvp)" : "Kivado ファイル (*.kvd)");
  items.push_back("Autodesk Drawing Interchange (*.dxf)");
  if (DwgReady) items.push_back("Autocad Drawing (*.dwg)");
  if (!InsertMode) {
    items.push_back("SXFﾌｧｲﾙ (*.p21)");
    items.push_back("SXFﾌｧｲﾙ (*.sfc)");
  }
  items.push_back("JW_CAD Win (*.jww)");
  items.push_back("JW_CAD Dos (*.jwc)");
  if (InsertMode) {
    for (const char* s : {"JW_CAD Dos 図形ファイル (*.jwk)", "Windows OS/2 ビットマップファイル (*.bmp)",
                          "JPEGファイル (*.jpg)", "Windows メタファイル (*.wmf)",
                          "Windows エンハンスドメタファイル (*.emf)", "CompuServe Graphics Interchange (*.gif)",
                          "Portable Network Graphics (*.png)", "アイコンファイル (*.ico)"})
      items.push_back(s);
  }
  items.push_back("すべてのファイル (*.*)");
  return items;
}

// The position is searched by extension because it shifts with the mode and the converter: kind 6
// ("jww") is item 4 in open mode without DWG and item 5 with it. Kind 19 ("kvp") is not offered in
// open mode and falls back to 0.
int ThumFilterIndexOfKind(const std::vector<std::string>& Items, std::int32_t Kind) {
  if (Kind < 1 || Kind >= static_cast<std::int32_t>(ThumFileKinds.size())) return 0;
  const std::string ext = ThumFileKinds[static_cast<std::size_t>(Kind)];
  if (ext.empty()) return 0;
  const std::string wanted = "*." + ext;
  for (std::size_t i = 0; i < Items.size(); ++i)
    if (Items[i].find(wanted) != std::string::npos) return static_cast<int>(i);
  return 0;
}

std::string ThumFilterMask(const std::string& Item) {
  // Tested first because the five-character cut below would give " (*.*" for the all-files item.
  const std::string all = "(*.*)";
  if (Item.size() >= all.size() && Item.compare(Item.size() - all.size(), all.size(), all) == 0) return "*.*";
  const std::size_t close = Item.rfind(')');
  if (close == std::string::npos || close < 5) return "*.*";
  return Item.substr(close - 5, 5);
}

std::vector<std::string> ThumListMasks(const std::string& Mask) {
  std::vector<std::string> masks{Mask};
  if (SameTextAscii(Mask, "*.JPG")) masks.push_back("*.jpeg");
  return masks;
}

std::string ThumKindOfMask(const std::string& Mask) { return Mask.size() > 2 ? UpperCaseAscii(Mask.substr(2)) : ""; }

// Cuts without a special case for all files, so an item ending in "(*.*)" gives "*.*", while
// ThumKindOfMask gives "*" for that mask.
std::string ThumKindOfItem(const std::string& Item) {
  const std::size_t close = Item.rfind(')');
  if (close == std::string::npos || close < 3) return "";
  return Item.substr(close - 3, 3);
}

bool IsThumPictureKind(const std::string& Kind) {
  for (const char* k : {"BMP", "GIF", "EMF", "WMF", "JPG", "JPEG", "PNG", "ICO"})
    if (SameTextAscii(Kind, k)) return true;
  return false;
}

bool ThumAcceptsFile(const std::string& FileName, bool InsertMode, bool DwgReady) {
  const std::string ext = ExtractFileExt(FileName);
  auto is = [&](const char* E) { return SameTextAscii(ext, E); };
  if (is(".dxf") || is(".jwc") || is(".jww") || is(".jwk") || is(".kvp")) return true;
  if (is(".dwg")) return DwgReady;
  // In insert mode ".kvd", ".p21" and ".sfc" fall through to the picture test and are refused
  // there.
  if (!InsertMode) return is(".p21") || is(".sfc") || is(".kvd");
  return ext.size() > 1 && IsThumPictureKind(ext.substr(1));
}

std::string NormaliseThumScaleText(const std::string& Text) {
  const Extended numer = ScaleTextToNumer(Text);
  // Text without a slash gets denominator 1, and a denominator below 1 is raised to 1, so the kept
  // text never divides by zero.
  const std::int32_t denom = Text.find('/') == std::string::npos ? 1 : ScaleTextToDenom(Text);
  return FloatToStrGeneral(numer) + "/" + std::to_string(denom < 1 ? 1 : denom);
}

std::string ShownFolder(const std::string& Folder) { return ShownPathText(Folder); }

std::string FolderFromShown(const std::string& Shown) {
  std::string out = Shown;
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}

std::vector<std::string> ShownFolders(const std::vector<std::string>& Folders) {
  std::vector<std::string> out;
  for (const std::string& f : Folders) out.push_back(ShownFolder(f));
  return out;
}

std::string WithTrailingBackslash(const std::string& Folder) {
  // An empty folder stays empty, since adding a backslash would turn "not set" into a root path.
  if (Folder.empty() || EndsWithPathDelimiter(Folder)) return Folder;
  return Folder + "\\";
}

// Folders that are unset or do not exist are left out, but two settings naming the same folder
// give two items.
std::vector<std::string> ThumDataFolderItems() {
  std::vector<std::string> items;
  for (const std::string* f : {&DataFolders.Kvd, &DataFolders.Dxf, &DataFolders.Jwc, &DataFolders.Dwg, &DataFolders.Sxf})
    if (!f->empty() && DirectoryExists(*f)) items.push_back(WithTrailingBackslash(*f));
  return items;
}
