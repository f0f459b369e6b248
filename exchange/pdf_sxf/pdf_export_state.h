#pragma once
// Inside the drawing export: the snapshot one export works on (copies of the drawing's
// tables, the page mapping, the renderer's point buffers and dash state, the hatch
// pattern numbers) and the routines of the element renderer that share it.

#include <QImage>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "exchange/pdf_sxf/pdf_drawing_export.h"
#include "foundation/geometry_types.h"
#include "model/entities/block_explode.h"
#include "model/geometry/paint_box_view.h"
#include "model/text/mtext.h"
#include "platform/canvas.h"

class TPDFContents;
class TPDFMaker;

// The print paint box: a mapping from drawing millimetres to page points that is never
// shown, with a small canvas that lends its font metrics to the text output.
class TPdfPrintBox : public TPaintBoxView {
public:
  TPdfPrintBox();
  TCanvas& GetCanvas() override { return Canvas; }
  const TViewMapping& Mapping() const override { return View; }
  bool IsPrinter() const override { return true; }
  // One pixel one point over the page of Wpt x Hpt points showing PaperW x PaperH mm.
  void SetPage(std::int32_t Wpt, std::int32_t Hpt, double PaperW, double PaperH);

  QImage Image;
  TCanvas Canvas;
  TViewMapping View;
};

struct TPdfExport {
  TPDFMaker* Maker = nullptr;
  TPdfPrintBox Box;
  TPdfExportOptions Options;

  // The snapshot of the drawing.
  TDrawData Env;
  TAry_BlockG Blocks;
  TAry_CadRec BlockRecs;
  TAry_PicRec Pictures;
  TStrPool Pool;
  TAry_CadCutArea Areas;
  TAry_AreaPoly AreaPolys;

  // Hatch type 0..10 to the number of its tiling pattern in this document, 0 none.
  std::array<std::int32_t, 11> PatternCache{};

  // The polyline run being collected: vertices (A) and the same run as a Bezier chain
  // (B); the counts are the index of the last point stored.
  std::vector<TPoint2D> PointsA, PointsB;
  std::int32_t PointCapacity = 0, PointCountA = 0, PointCountB = 0;
  bool RunIsCurve = false;

  // The custom dash pattern of the element being drawn, millimetres.
  std::array<double, 100> DashLengths{};
  double DashTotal = 0;

  // Content records still allowed to be placed by inserts.
  std::int64_t CopyBudget = MaxPdfInsertCopies;

  // Page coordinates of drawing millimetres.
  double PdfX(double X) const { return (X - Box.View.World[0]) / Box.View.Scale; }
  double PdfY(double Y) const { return (Y - Box.View.World[1]) / Box.View.Scale + Box.View.Local[1]; }
  double PdfLen(double L) const { return L / Box.View.Scale; }

  void ResetPointBuffers();
  void EnsurePointCapacity(std::int32_t N);
};

// Writes one element; Chain holds the blocks of the enclosing inserts (outermost
// first), Placements their placements (Depth entries).
void PdfDrawElement(TPdfExport& X, const TCadRec& Rec, std::int32_t Depth, const TAry_InsertBase& Placements,
                    const std::vector<std::uint32_t>& Chain);

// The line end shape Kind (1..13) at (PX, PY), drawing millimetres, pointing along
// Angle; Colour fills the filled kinds.
void PdfDrawEndShape(TPdfExport& X, double PX, double PY, double Angle, double Size, std::int32_t Colour,
                     std::uint8_t Kind);

// The pattern number of hatch type 2..7 in this document (built on first use), 0 for
// other types.
std::int32_t GetHatchPattern(TPdfExport& X, std::uint8_t HatchType);

// A closed or open shape with its fill: a circle or arc, or a run of page points.
struct TPdfShape {
  bool IsArc = false;
  double CX = 0, CY = 0, RX = 0, RY = 0, Rotation = 0, SA = 0, EA = 0;  // page points, radians
  const std::vector<float>* PX = nullptr;
  const std::vector<float>* PY = nullptr;
  std::int32_t Count = 0;
  bool Bezier = false;
  bool Closed = false;
  // The fill box in page points.
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
struct TPdfFillState {
  std::uint8_t FillType = 0;
  std::int32_t A = 0, B = 0;
  bool Background = false;
  float Width = 0;            // the line width in force (points)
  bool CustomDash = false;    // the element's custom dash pattern is in force
  std::int32_t LineType = 1;  // the resolved line type
};
void PdfPaintShape(TPdfExport& X, const TPdfShape& Shape, const TPdfFillState& Fill);

// A formatted text element's runs (sizes in points) written around the base point
// (page points).
struct TPdfTextValues {
  bool Vertical = false;       // the element is set in vertical writing
  std::uint8_t FillType = 0;
  double Height = 0, Width = 0;  // points
  double Angle = 0;
  std::int32_t FillColor = 0;
  bool Outline = false;
  std::uint8_t BasePoint = 1;
  double X = 0, Y = 0;
  double ElementWidth = 0, ElementSpacing = 0;  // points
};
void PdfDrawFormattedText(TPdfExport& X, const TPdfTextValues& V, const TAry_MTextData& Runs,
                          std::int32_t RunCount);
