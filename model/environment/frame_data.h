#pragma once
// The drawing frame of a drawing: what its KVF frame file says (the frame's DXF
// border, the switches and the 50 title-block items), the title-block texts handed over
// in "zuwaku.$$$", and the text elements the items become. The border's DXF elements
// are the drawing window's to read; everything here works without a window.

#include <array>
#include <cstdint>
#include <string>

#include "model/environment/draw_data.h"
#include "model/records/cad_arrays.h"

class TPaintBoxView;
class TStrPool;

constexpr int FrameItemCount = 50;

// One title-block item: where and how its text is written.
struct TZuWakuKmk {
  std::uint8_t Enter = 0;        // the item is written
  double X = 0, Y = 0;           // paper millimetres
  std::uint8_t TextStyle = 0;    // 0 none, else the text style whose pen the text takes
  double Height = 0, Width = 0, Spacing = 0;
  std::uint8_t BasePoint = 0;    // 0..8
  std::string FontName;
  double Angle = 0;              // degrees
  std::uint8_t ColorUse = 0;     // 0 Color, 1 pen colour, 2 layer colour
  std::int32_t Color = 0;
  std::uint8_t PenNo = 0;
};

// The frame data of one drawing.
struct TZuwaku {
  std::uint8_t PaperNo = 0;
  std::string DataName;          // frame DXF name without extension
  std::uint8_t DataDrawSw = 0;   // the DXF border is drawn
  std::string DataFullName;      // frame DXF name, with its folder once it was built
  std::uint8_t TextRotate = 0;   // items turn by 270 degrees on a portrait paper
  std::uint8_t ItemsDrawSw = 0;  // the title-block items are written
  std::array<TZuWakuKmk, FrameItemCount + 1> Items{};  // items 1..50; 0 unused
  std::string Title;             // at most 80 bytes
  std::uint8_t TitleByte = 0;
};

// The title-block texts 1..50 (0 unused), at most 255 bytes each.
using TFrameTexts = std::array<std::string, FrameItemCount + 1>;

// Clears Frame, then reads Folder + FileName (an ini file) into it when that file
// exists; false when it does not (Frame then stays cleared: no frame is built).
bool ReadFrameFile(const std::string& Folder, const std::string& FileName, TZuwaku& Frame);
// When Folder holds "zuwaku.$$$": Texts := its items (section "項目"), the file deleted.
// False when there was none (Texts unchanged).
bool ReadTitleBlockTexts(const std::string& Folder, TFrameTexts& Texts);

// The base angle of the item texts: 270 degrees on a paper whose orientation byte is 0
// when the frame turns its texts, else 0.
double FrameTextBaseAngle(const TZuwaku& Frame, std::uint8_t PaperDirection);

// The current text options the item texts are written with.
struct TFrameTextOptions {
  std::uint8_t Dire = 0;
  std::uint8_t LineGapMode = 0;
  double LineGap1 = 0, LineGap2 = 0, TextExtra = 0;
  bool OutLine = false, Horizontal = false, Vertical = false;
};

// Appends the text element of every entered item 1..50 (role code 10 + n, layer
// FrameLayer, in area 0) to Recs; nothing unless Force or the items switch is on.
// Returns the number appended.
std::int32_t BuildFrameTexts(TPaintBoxView& Box, const TZuwaku& Frame, const TFrameTexts& Texts, bool Force,
                             double BaseAngle, const TFrameTextOptions& Options, std::uint8_t FrameLayer,
                             const TTextStyleTable& Styles, std::uint32_t& NextId, TAry_CadRec& Recs,
                             TStrPool& Pool, const TAry_CadCutArea& Areas);

// Role codes of the attribute block (`GeAttr1`): the frame's DXF elements and the
// title-block texts 11..60.
constexpr std::uint8_t FrameRoleBorder = 10;
constexpr std::uint8_t FrameRoleFirstItem = 11;
constexpr std::uint8_t FrameRoleLastItem = 60;
// True for the elements a frame rebuild replaces.
bool IsFrameRec(const TCadRec& Rec);
