#pragma once
// The main window's way into the file browser "ファイルの読込": it hands the browser its
// operation slot and items, the insertion base point, the progress window and the /F
// folder, shows it for the open or the insert mode, and returns what was chosen.

#include <cstdint>
#include <string>
#include <vector>

class TFCadMain;
struct TDrawData;
struct TPaperSize;

// What the browser leaves behind besides the files.
struct TFileOpenAnswer {
  bool TextScale = false;  // "↑文字列に反映する"
  double Scale = 1.0;      // the read scale's numerator
  std::int32_t Denominator = 1;
  bool Link = false;          // "外部ファイル参照 【リンク】"
  bool AbsolutePath = false;  // "絶対パス" rather than "相対パス"
  bool NewArea = true;        // "新規エリアを自動生成して読込"
  std::uint8_t LineWidthMode = 0;
};

// Shows the browser in insert mode (InsertMode) or open mode, starting with file kind
// FileKind (1 native, 2 DXF, … as the browser numbers them). LinkLocked shows the link
// box checked and fixed (the external-reference command). Paper and TargetEnv are the
// target drawing's in insert mode. False when nothing was chosen.
bool ChooseFilesInBrowser(TFCadMain& Main, bool InsertMode, std::int32_t FileKind, bool LinkLocked,
                          const TPaperSize& Paper, const TDrawData* TargetEnv, std::vector<std::string>& Files,
                          TFileOpenAnswer& Answer);
