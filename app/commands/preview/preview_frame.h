#pragma once
// One drawing of a command's XOR preview: the canvas and view it goes to, the host's
// preview state, the screen colours and switches, and the command values the figures
// depend on, gathered once per call so that the drawing routines need no window and
// can be driven from tests. The frame also collects the pixel box it touched (the
// caller shows only that part of the back buffer) and the errors of its stages.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "app/commands/command_codes.h"
#include "app/commands/preview/preview_state.h"
#include "app/window/render/element_renderer.h"
#include "model/environment/draw_data.h"
#include "model/records/cad_arrays.h"

class TCanvas;
class TPaintBoxView;

// The colours (0x00BBGGRR) and switches of the screen settings the preview reads.
struct TPreviewSettings {
  std::int32_t Background = 0x000000;    // "背景色"
  std::int32_t InputColor = 0xFF0000;    // "入力中要素色"
  std::int32_t SelectedColor = 0x6060FF; // "選択済要素色"
  std::int32_t SelectRectColor = 0x8000FF;  // "選択矩形枠色"
  std::int32_t NumberColor = 0xDDFFFF;   // "入力中数値色"
  std::int32_t SnapMarkColor = 0xDDFFFF; // "スナップマーク色"
  std::int32_t SnapTextColor = 0x0000FF; // "スナップ種類文字列"
  std::int32_t BezierHandleColor = 0x0000FF;  // "ベジェハンドル色"
  bool SnapLabels = true;                // "スナップ種類文字列を表示"
  bool SizeLabel = true;                 // "XorText表示"
  std::int32_t DistanceDigits = 2;       // "距離入力値有効桁数"
  std::int32_t AngleDigits = 4;          // "角度入力値有効桁数"

  // From the program's settings as read at start or after the settings program.
  static TPreviewSettings FromProgramSettings();
};

// What the running command's figures are made of.
struct TPreviewCommand {
  std::uint8_t OpeType = 0, OpeSubMode = 0, MeasureKind = 0;
  std::uint8_t Step = cStepStart;
  // Of the drawing's input settings.
  std::int32_t LineType = 1, CenterLineType = 1;
  std::uint8_t PolygonMode = 1, RectBase = 1, TextBase = 1;
  double DoubleLineWidth = 0;
  // Of the main window.
  double OpeAngle = 0;           // degrees
  bool RectRotate = false;       // the rectangle command turns its rectangles by OpeAngle
  bool ShiftLatch = false;
  bool FixedValueOn = false;
  double PastePosX = 0, PastePosY = 0;  // the rectangle's fixed width and height
  double DoubleLineCore = 0;     // core-to-outside distance of the double line
  const TAry_CadRec* InputPoints = nullptr;
  std::int32_t InputPointCount = 0;
  const TAry_CadRec* CurveRecs = nullptr;  // the curve being entered
  std::int32_t CurveRecCount = 0;
  // Of the write area: sheet millimetres per model unit and its origin on the sheet.
  double AreaRatio = 1;
  double WriteOrgX = 0, WriteOrgY = 0;
  // Of the option panels.
  std::int32_t ArcConstruction = 0;  // the circle panel's construction row
  bool ArcBaseDown = false;          // its base-point button
  std::string AnyR;                  // its multiple-circle count
  bool CoreLineChecked = false;      // the double-line panel's core line switch
  // The text being placed, its style (the entry TextType of the drawing's styles),
  // the text panel's switches, and whether the last placement took its text from the
  // multi-line text box.
  std::string PlacingText;
  TIni_MojiSyu TextStyle;
  bool TextOutline = false, TextFlipH = false, TextFlipV = false;
  bool RepeatPlacement = false;
  bool PlacedFromTextBox = false;
  // The leader text command: the end symbol at the leader's start, the balloon, and
  // the text shown at the shoulder's end or in the balloon (its base point, base-point
  // type, height, width, spacing and face as the command keeps them for the preview).
  std::uint8_t LeaderEndKind = 0;
  double LeaderEndSize = 3;
  bool Balloon = false;
  double BalloonRadius = 5;
  std::string LeaderText;
  TPoint2D LeaderTextAt;
  std::uint8_t LeaderTextBase = 3;
  double LeaderSizes[3] = {3, 3, 0};
  std::string LeaderFont;
  // The print command's range (two corners), when it has one.
  bool PrintRangeValid = false;
  double PrintRange[4] = {0, 0, 0, 0};
  // The drawing: its elements (the trim candidates, the selection commands' line
  // hits) and the tables the element renderer needs.
  const TAry_CadRec* Elements = nullptr;
  TDrawCadSource Source;
};

// The pixel box a drawing touched.
struct TTouchedBox {
  std::int32_t L = std::numeric_limits<std::int32_t>::max(), T = std::numeric_limits<std::int32_t>::max();
  std::int32_t R = std::numeric_limits<std::int32_t>::min(), B = std::numeric_limits<std::int32_t>::min();
  bool Empty() const { return L > R || T > B; }
  void Add(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t Margin) {
    L = std::min({L, X1 - Margin, X2 - Margin});
    R = std::max({R, X1 + Margin, X2 + Margin});
    T = std::min({T, Y1 - Margin, Y2 - Margin});
    B = std::max({B, Y1 + Margin, Y2 + Margin});
  }
  void Everything() { L = T = -(1 << 30), R = B = 1 << 30; }
};

struct TPreviewFrame {
  TCanvas& Canvas;
  TPaintBoxView& Box;
  TPreviewState& State;
  const TPreviewSettings& Settings;
  const TPreviewCommand& Command;
  TTouchedBox Touched;
  std::int32_t ErrorCount = 0;
  std::string FirstError;

  // Notes the world box (X1, Y1)-(X2, Y2) grown by Margin pixels as touched.
  void TouchWorld(double X1, double Y1, double X2, double Y2, std::int32_t Margin = 4);
  void TouchPixels(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t Margin = 4) {
    Touched.Add(X1, Y1, X2, Y2, Margin);
  }
  // Runs one stage; an error is noted and the drawing goes on with the next stage.
  template <class F>
  void Stage(F&& Body) {
    try {
      Body();
    } catch (const std::exception& e) {
      NoteError(e.what());
    } catch (...) {
      NoteError("");
    }
  }
  void NoteError(const std::string& Message) {
    if (ErrorCount++ == 0) FirstError = Message;
  }
  double Px(double Pixels) const;  // pixels to world length
};
