#pragma once
// How large a drawing text is and where its frame lies, in world units: the width and
// height of the text block and the five corner points of its turned frame, placed by
// the base-point code 1..9 (column by column: 1 left-top, 2 left-middle, 3 left-bottom,
// 4 centre-top ... 9 right-bottom). Also the widths of single runs of formatted text
// for the text painters.
//
// Widths of faces that must be measured are measured with the face made at the fixed
// measuring height and scaled to the text, so that a frame never depends on the zoom
// of the view that lends its canvas.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/geometry_types.h"
#include "model/text/mtext.h"
#include "model/environment/settings_folder.h"  // TextMeasureHeight, the height widths are measured at

class TCanvas;
class TPaintBoxView;
class TStrPool;
struct TCadRec;

// The frame: 0 base point, 1 end of the base line, 2 the far corner, 3 the top of the
// base point's side, 4 point 0 again (closes the outline); then all moved by the code.
using TTextFramePoints = std::array<TPoint2D, 5>;

// The frame of a formatted text given by its values; returns the frame width. Mode 0
// measures on the view's canvas, any other on the printer's. An empty FontName is
// "ＭＳ ゴシック". LineMode, LineGap, LineRatio and Extra do not enter formatted frames.
double CalcTextFrame(std::uint8_t Mode, TPaintBoxView& Box, std::uint8_t Code, double BaseX, double BaseY,
                     double Angle, double Width, double Height, double Spacing, bool Uniform,
                     const std::string& Text, const std::string& FontName, std::uint8_t LineMode, double LineGap,
                     double LineRatio, double Extra, bool Vertical, TTextFramePoints& Pts);
// The frame sizes measured while one drawing is read and shown: a reader measures every
// text of the file, and the zoom-all that shows the drawing measures the same texts
// again (after the drawing has been moved into place). While a memo is in use on this
// thread, CalcTextFrame on a view's canvas keeps the width and height of every frame it
// measures by all the values they come from (the view, its canvas and scale, the text
// and face, the sizes, angle, spacing, base-point code, uniform style and direction;
// the base point only places the frame) and gives the kept size back for the same
// values, bit for bit, placing the frame as it always does. A memo is in use only for
// one read and the zoom-all after it, run without a pause: fonts and settings stay as
// they are meanwhile. A memo used while another is in use leaves the first in use.
class TTextFrameMemo {
public:
  TTextFrameMemo();
  ~TTextFrameMemo();
  TTextFrameMemo(const TTextFrameMemo&) = delete;
  TTextFrameMemo& operator=(const TTextFrameMemo&) = delete;
  // How many frames were measured and how many given back from the memo.
  std::int64_t Measured() const;
  std::int64_t Reused() const;

  struct TData;

private:
  friend class TTextFrameMemoUse;
  std::unique_ptr<TData> Data;
};

// Puts Memo in use on this thread for the scope, unless one is in use already.
class TTextFrameMemoUse {
public:
  explicit TTextFrameMemoUse(TTextFrameMemo& Memo);
  ~TTextFrameMemoUse();
  TTextFrameMemoUse(const TTextFrameMemoUse&) = delete;
  TTextFrameMemoUse& operator=(const TTextFrameMemoUse&) = delete;

private:
  bool Own = false;
};

// The frame of a text record with the width stored in its box; no canvas is touched.
double CalcTextRecFrame(const TCadRec& Rec, const TStrPool& Pool, bool Uniform, TTextFramePoints& Pts);
// The same for the record's text taken as plain lines with its line gaps.
double CalcPlainTextRecFrame(const TCadRec& Rec, const TStrPool& Pool, TTextFramePoints& Pts);

// Width of the widest line of the first Count runs, at angle 0.
double MTextRunsWidth(TPaintBoxView& Box, std::int32_t Count, const TAry_MTextData& Runs, bool Vertical);

// Width of one run in the face and style selected on the canvas, and the offset from
// the base point to the run's top-left corner in device orientation (y downwards).
// Measured (Width 0 or Missing) at the measuring height, else counted per byte.
void MeasureTextRun(std::uint8_t Mode, bool VerticalAt, TPaintBoxView& Box, TPoint2D& Offset, double& RunWidth,
                    bool Missing, const std::string& Text, double Spacing, double Width, double Height,
                    double Angle, const std::vector<std::uint8_t>& Classes, std::uint8_t Code);
// MeasureTextRun for a run of a formatted text: its text, face and measured-face flag
// come from the run. With TrailSpacing the spacing after the last character stays.
void MeasureMTextRun(const TMTextData& Run, TCanvas& Canvas, bool TrailSpacing, bool Vertical, std::uint8_t Code,
                     double Angle, double Height, double Width, double Spacing, TPoint2D& Offset,
                     double& RunWidth);
// All lines of the first Count runs together: the block width (widest line), the
// block height and the offset of the block's top-left corner.
void MeasureMTextBlock(const TAry_MTextData& Runs, std::int32_t Count, TPaintBoxView& Box, bool Vertical,
                       std::uint8_t Code, double Angle, double Height, double Width, TPoint2D& Offset,
                       double& BlockWidth, double& BlockHeight);

// Width in device units of a Shift-JIS text in the canvas font.
std::int32_t CanvasTextWidthMB(TCanvas& Canvas, const std::string& Text);
