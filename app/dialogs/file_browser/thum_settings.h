#pragma once
// What the file browser "ファイルの読込" shares with the main window for the whole run of
// the program (the mode it opens in, the file kind it starts with, the read-in options
// it leaves behind), and the plain rules of its filters, accepted files and read-scale
// texts, kept apart from the window so that they can be checked without one.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TFCadProgress;
class TMainLink;
class TPaintBoxView;
class TQopeItem;

extern bool ThumInsertMode;          // the browser runs in insert mode
extern std::int32_t ThumFileKind;    // index into ThumFileKinds; -1 until set
extern bool ThumLinkFile;            // "外部ファイル参照 【リンク】"
extern bool ThumRelativeLink;        // "相対パス" rather than "絶対パス"
extern bool ThumNewArea;             // "新規エリアを自動生成して読込"
extern std::uint8_t ThumLineWidthMode;  // 0 "個別要素", 1 "ペン幅", 2 "レイヤ幅", 3 "ブロック幅"
extern std::string ThumCurrentFolder;   // the folder last shown in the tree
// The list is repainted on resize while it shows thumbnails: always, as every platform
// here draws its thumbnails like the newer shells did.
extern bool ThumRepaintOnResize;

// The file kinds, 1-based (entry 0 unused): "kvd", "dxf", "dwg", "p21", "sfc", "jww",
// "jwc", "jwk", "bmp", "jpg", "wmf", "emf", "gif", "png", "ico", three empty, "kvp".
extern const std::array<const char*, 20> ThumFileKinds;

// What the browser needs of the main window, set by the main window before it shows the
// browser. Every part may be missing (a browser shown on its own, in tests): the browser
// then keeps the state itself.
struct TThumHost {
  TMainLink* Main = nullptr;                 // operation slot and items, edits, status panels
  double* InsertBase = nullptr;              // the insertion base point (two doubles)
  TQopeItem* ThumSelect = nullptr;           // the command host's base-point item
  TFCadProgress** Progress = nullptr;        // the progress window the program shares
  std::string CommandLineFolder;             // the folder given with /F
  std::function<void(TPaintBoxView& Box)> DrawBasePointMark;
  std::function<void()> AfterInputStep;
  std::function<void()> EnsureSnapBuffer;    // the snap point buffer holds 40 points
  std::function<bool()> ClipLock;            // the main window's area clipping button is down
};
extern TThumHost ThumHost;

// Forgets everything above (tests).
void ResetThumSettings();

// The items of the file-kind filter in their order, for open or insert mode, with or
// without a ready DWG converter.
std::vector<std::string> ThumFilterItems(bool InsertMode, bool DwgReady);
// The item a file kind selects: the first that holds "*." and the kind's extension, 0
// when none does (an empty table entry, a kind the list does not offer).
int ThumFilterIndexOfKind(const std::vector<std::string>& Items, std::int32_t Kind);
// The file mask of an item: "*.*" for one ending in "(*.*)", else the five characters
// before the closing parenthesis ("*.dxf").
std::string ThumFilterMask(const std::string& Item);
// The masks the list shows for a filter mask: "*.jpg" in any case lists ".jpeg" too.
std::vector<std::string> ThumListMasks(const std::string& Mask);
// The kind of a mask as the options see it: from its third character, upper-cased
// ("DXF", "*" for all files).
std::string ThumKindOfMask(const std::string& Mask);
// The three characters inside the parentheses at the end of an item ("kvd", "*.*" → ".*").
std::string ThumKindOfItem(const std::string& Item);

bool IsThumPictureKind(const std::string& Kind);
// Whether a chosen file is taken: a drawing kind (".dxf", ".jwc", ".jww", ".jwk",
// ".kvp", ".dwg" with a converter, and in open mode ".p21", ".sfc", ".kvd"), in insert
// mode also a picture. Extensions in any case.
bool ThumAcceptsFile(const std::string& FileName, bool InsertMode, bool DwgReady);

// The read-scale text as the box keeps it: numerator "/" denominator by the scale-text
// rules, the numerator in its shortest decimal form ("1/50" stays, "3" gives "3/1").
std::string NormaliseThumScaleText(const std::string& Text);

// A folder with a trailing backslash (one at a single-byte position; a 0x5C trail byte
// of a double-byte character does not count).
std::string WithTrailingBackslash(const std::string& Folder);
// The path box shows folders in this system's form ("/"); what is typed or chosen there
// is taken back into the program's form ("\\": a "/" is never a trail byte).
std::string ShownFolder(const std::string& Folder);
std::string FolderFromShown(const std::string& Shown);
std::vector<std::string> ShownFolders(const std::vector<std::string>& Folders);
// The existing data folders as the path box's fixed items: the native, DXF, JWC, DWG and
// SXF folders of the settings, each with a trailing backslash.
std::vector<std::string> ThumDataFolderItems();
