#pragma once
// The frame data files as the frame dialogs handle them: the item names of zuwaku.ini,
// frame data names in full-width characters, the list of a frame folder's KVF files,
// and the deletion of one listed file.
//
// Folders are program paths ending in a delimiter.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/environment/frame_data.h"

// The frame editor's reader and writer of one KVF file (program path), on the same key
// list as the drawing window's ReadFrameFile: every key is read, a missing key (or file)
// as its default; every key is written, the file created or updated in one atomic save.
// False when the file could not be saved (it is then as it was) or a text could not be
// stored (one holding a line break). TZuwaku.DataName holds the frame data name and
// DataFullName the frame DXF file (a bare name lies in the frame folder).
void ReadFrameData(const std::string& FileName, TZuwaku& Frame);
bool WriteFrameData(const std::string& FileName, const TZuwaku& Frame);

constexpr const char* ZuwakuIniName = "zuwaku.ini";
constexpr std::int32_t DefaultZuwakuItemCount = 14;

// The title-block item names common to all frames (zuwaku.ini of the settings folder).
struct TZuwakuItemNames {
  std::int32_t Count = DefaultZuwakuItemCount;              // rows the editor shows, 1..50
  std::array<std::string, FrameItemCount + 1> Names{};      // 1..50; 0 unused
};

// The default name of item 1..50 ("工事名称" ... "縮尺", then "未使用").
const char* DefaultZuwakuItemName(int Item);
// Reads SettingsFolder + "zuwaku.ini"; missing keys (or file) give the defaults, a count
// outside 1..50 is brought inside.
TZuwakuItemNames ReadZuwakuItemNames(const std::string& SettingsFolder);
// Writes every key in one atomic save; false when it could not be saved.
bool WriteZuwakuItemNames(const std::string& SettingsFolder, const TZuwakuItemNames& Names);

// Text with every half-width character that has a JIS X 0208 counterpart replaced by it
// ("\" becomes "￥", '"' "”", "'" "’", "~" "～"); double-byte characters and other bytes
// stay, and a half-width kana keeps its voiced mark as a character of its own.
std::string ToFullWidthText(const std::string& Text);

// A frame data name that can only name a file inside the frame folder: not empty, no
// separator, drive colon, wildcard, control byte, nor a name of "." or "..".
bool IsPlainFrameName(const std::string& Name);

// One KVF file of a frame folder as the selection lists it.
struct TFrameListEntry {
  std::string FileName;   // the file's own name in the folder ("x.kvf")
  std::uint8_t PaperNo = 1;
  std::string Name;       // the frame data name the file holds
  std::string DxfFile;
};
TFrameListEntry ReadFrameListEntry(const std::string& Folder, const std::string& FileName);
// Sorts by paper size number, ascending (a Shell sort with gaps n/2, n/4 ... 1).
void ShellSortBytes(std::vector<TFrameListEntry>& Entries);
// The frame folder's files "*.kvf" whose extension is spelt in small letters, read and
// sorted by paper size number.
std::vector<TFrameListEntry> ListFrameFiles(const std::string& Folder);
// The listed file's own name without ".kvf": what a choice hands on, so that the file
// read afterwards is the one that was listed, whatever name it holds inside.
std::string FrameFileStem(const TFrameListEntry& Entry);
// Deletes exactly the listed file Folder + Entry.FileName (no pattern, no shell); false
// when its name is not a plain "*.kvf" name of the folder or the file could not go.
bool DeleteFrameFile(const std::string& Folder, const TFrameListEntry& Entry);
