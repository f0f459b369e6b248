// The drawing frame of a drawing window: reading its frame file, replacing the frame's
// elements, switching the paper and fitting the drawing to the paper.
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "app/window/cad_mdi.h"
#include "app/window/drawing_extents.h"
#include "app/window/main_link.h"
#include "components/view/qpaint_box.h"
#include "exchange/dxf/dxf_entity_reader.h"
#include "exchange/dxf/dxf_import_state.h"
#include "foundation/sjis_string.h"
#include "model/entities/entity_transform.h"
#include "model/environment/main_settings.h"
#include "model/environment/number_text.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/program_path.h"

namespace {

void StartDxfOnce() {
  // The static's initialiser runs on the first call and is skipped afterwards, so StartDxfUnit is
  // put off until a DXF frame is actually read.
  static const bool started = (StartDxfUnit(), true);
  (void)started;
}

// The paper's frame file: its per-paper frame name followed by ".kvf".
std::string FrameFileOf(const TPaperSize& Paper) {
  // Index 0 is refused like a negative one, and so is an index past the name table. The empty
  // result tells FrameSource that there is no file to stamp.
  const std::int32_t i = FindPaperSizeIndex(Paper);
  if (i <= 0 || i >= static_cast<std::int32_t>(PaperSizeSettings.FrameDataName.size())) return std::string();
  return PaperSizeSettings.FrameDataName[std::size_t(i)] + ".kvf";
}

// Follows the index rule of FrameFileOf: a paper outside the table counts as switched off, which
// makes BuildFrame(false) return without adding anything.
bool FrameSwitchOn(const TPaperSize& Paper) {
  const std::int32_t i = FindPaperSizeIndex(Paper);
  return i > 0 && i < static_cast<std::int32_t>(PaperSizeSettings.FrameShown.size()) && PaperSizeSettings.FrameShown[std::size_t(i)];
}

bool HasPathDelimiter(const std::string& Name) {
  return Name.find('\\') != std::string::npos || Name.find('/') != std::string::npos;
}

}  // namespace

// The leading :: reaches the free function, which this member's own name would otherwise hide. The
// result lands in Zuwaku, where BuildFrame picks it up.
bool TFCadMDI::ReadFrameFile(const std::string& FileName) { return ::ReadFrameFile(FrameDir, FileName, Zuwaku); }

bool TFCadMDI::ReadTitleBlockTexts() { return ::ReadTitleBlockTexts(FrameDir, FrameTexts); }

// Writes State into the tag of frame elements and leaves other tags alone, so a caller that wants
// the frame alone selected has to clear the selection first.
void TFCadMDI::SelectFrameRecs(std::int32_t State) {
  for (TCadRec& r : Elements)
    if (IsFrameRec(r)) r.Attr.Tag = State;
}

// Force skips the frame switch, the title refresh and the DataDrawSw test. Without it, a paper
// whose frame is off or whose frame has no DataName gets nothing new. Old frame elements are not
// removed here; RebuildFrame does that beforehand.
void TFCadMDI::BuildFrame(bool Force) {
  if (!Force && !(FrameSwitchOn(Paper) && !Zuwaku.DataName.empty())) return;
  if (!Force) {
    const std::string caption = QStringToSjis(Main.MainWidget().windowTitle());
    // A window still captioned as a new drawing gets an empty title; other captions are cut to 80.
    Zuwaku.Title = caption == "新規図面" ? std::string() : LeftBytesMB(caption, 80);
    Zuwaku.TitleByte = 0;
  }
  const double baseAngle = FrameTextBaseAngle(Zuwaku, Paper.Direction);
  // One running id serves both the texts and the DXF reader. It is stored back after each of them,
  // because the DXF part may be skipped and later elements must not reuse an id.
  std::uint32_t nextId = static_cast<std::uint32_t>(Ids.LastEntityId);
  TFrameTextOptions options;
  options.OutLine = Main.TextOutline[0];
  options.Horizontal = Main.TextOutline[1];
  options.Vertical = Main.TextOutline[2];
  BuildFrameTexts(*DrawArea, Zuwaku, FrameTexts, Force, baseAngle, options, DrawingSettings.FrameLayer,
                  DrawData.TextStyles, nextId, Elements, Pool, Areas);
  Ids.LastEntityId = static_cast<std::int32_t>(nextId);

  if ((Force || Zuwaku.DataDrawSw != 0) && !Zuwaku.DataFullName.empty()) {
    // A bare name is looked up in FrameDir, while a name with either kind of delimiter is kept as
    // it is. The joined path is stored back into Zuwaku.
    if (!HasPathDelimiter(Zuwaku.DataFullName)) Zuwaku.DataFullName = FrameDir + Zuwaku.DataFullName;
    if (UpperCaseAscii(RightBytes(Zuwaku.DataFullName, 4)) == ".DXF") {
      StartDxfOnce();
      // A copy, so that the frame's layer and role do not spill into the drawing's own defaults.
      // The target keeps a pointer to it, so it must live until the read is over.
      TCadAttr attr = DefaultAttr;
      attr.Layer = DrawingSettings.FrameLayer;
      attr.GeAttr1 = FrameRoleBorder;
      std::uint32_t pic = static_cast<std::uint32_t>(Ids.LastPictureId);
      std::uint32_t block = static_cast<std::uint32_t>(Ids.LastBlockId);
      std::int32_t group = Ids.LastGroupId;
      TDxfEntityTarget t;
      t.Surface = DrawArea;
      t.DefaultAttr = &attr;
      t.DrawRecs = &Elements;
      t.Pics = &Pictures;
      t.BlockDefs = &Blocks;
      t.BlockRecs = &BlockRecs;
      t.Pool = &Pool;
      t.NextEntityId = &nextId;
      t.NextPictureId = &pic;
      t.NextBlockId = &block;
      t.NextGroupId = &group;
      t.KeepBlocks = true;
      // Elements counts from 1 here. With 120 elements before the read and 30 added by it, the
      // loop below covers 121 to 150 and leaves the frame texts built above untouched.
      const std::int32_t first = Elements.Count() + 1;
      const std::uint8_t blockMode = DrawingSettings.InputBlockMode;
      // The block mode is a shared setting: it is 2 for this read only and then put back, or later
      // imports would run with the frame's mode.
      DrawingSettings.InputBlockMode = 2;
      bool failed = false;
      ReadDxfEntities(failed, Zuwaku.DataFullName, t);
      DrawingSettings.InputBlockMode = blockMode;
      Ids.LastEntityId = static_cast<std::int32_t>(nextId);
      Ids.LastPictureId = static_cast<std::int32_t>(pic);
      Ids.LastBlockId = static_cast<std::int32_t>(block);
      Ids.LastGroupId = group;
      for (std::int32_t i = first; i <= Elements.Count(); ++i) {
        TCadAttr& a = Elements[i].Attr;
        a.GeAttr1 = FrameRoleBorder;
        if (DrawingSettings.FrameUsesLayer) a.Layer = DrawingSettings.FrameLayer;
        if (DrawingSettings.FrameUsesPen) {
          // With the pen option both colour and width follow the pen. Without it only the colour
          // is switched to the layer, and the width source stays as read.
          a.PenNo = DrawingSettings.FramePen;
          a.LineUseColSw = UseSw::Pen;
          a.LineUseWidthSw = UseSw::Pen;
        } else {
          a.LineUseColSw = UseSw::Layer;
        }
      }
    }
  }
  // Comes before the DrawArea test because the elements have changed even when there is no view to
  // refresh.
  InvalidateElementIndex();
  if (!DrawArea) return;
  TViewRecord& v = Views[1];
  const TRect2D e = CalcDrawingExtents(*DrawArea, true, Paper.Width, Paper.Height, KindMask, LayerMask, Elements, Pool, Areas);
  if (e.MinX <= e.MaxX && e.MinY <= e.MaxY) {
    v.X1 = e.MinX, v.Y1 = e.MinY, v.X2 = e.MaxX, v.Y2 = e.MaxY;
    // InflateByBorderSpace works from the view as well as the rectangle, so the view is fitted to
    // the bare extents first and then again to the widened ones.
    DrawArea->ZoomArea(v.X1, v.Y1, v.X2, v.Y2);
    InflateByBorderSpace(*DrawArea, v.X1, v.Y1, v.X2, v.Y2);
    DrawArea->ZoomArea(v.X1, v.Y1, v.X2, v.Y2);
  }
  DrawArea->Invalidate();
}

// The order matters: the user's selection is cleared before the frame is tagged, otherwise
// DeleteSelection would take the user's elements too. The old frame goes even if the new paper has
// none.
void TFCadMDI::RebuildFrame(bool ReadTexts) {
  ReadFrameFile(FrameFileOf(Paper));
  ClearAllSelection();
  if (ReadTexts) ReadTitleBlockTexts();
  SelectFrameRecs(1);
  DeleteSelection();
  ClearAllSelection();
  BuildFrame(false);
}

// Joins the frame's inputs into one string, so that comparing two strings shows whether they
// differ. Layer 3, pen 2 and both options on end it in "|3|2|11". A size of -1 stands for no file
// or one that could not be stamped.
std::string TFCadMDI::FrameSource() const {
  const std::string file = FrameFileOf(Paper);
  std::int64_t size = -1, modified = 0;
  if (!file.empty() && !RegularFileStamp(FrameDir + file, size, modified)) size = -1;
  const TDrawingSettings& d = DrawingSettings;
  return FrameDir + file + "|" + std::to_string(size) + "|" + std::to_string(modified) + "|" +
         (FrameSwitchOn(Paper) ? "1" : "0") + "|" + std::to_string(d.FrameLayer) + "|" + std::to_string(d.FramePen) +
         "|" + (d.FrameUsesLayer ? "1" : "0") + (d.FrameUsesPen ? "1" : "0");
}

void TFCadMDI::ChangePaper(const TPaperSize& NewPaper) {
  const TPaperSize old = Paper;
  // Stored before the comparison, so that changed margins take effect even when name, size and
  // direction are equal and no rebuild follows.
  Paper = NewPaper;
  Main.MainPaper = NewPaper;
  if (SameTextAscii(old.Name, NewPaper.Name) && old.Width == NewPaper.Width && old.Height == NewPaper.Height &&
      old.Direction == NewPaper.Direction)
    return;
  RebuildFrame(false);
  // BuildFrame measured with the old masks, so after showing every layer and kind the extents are
  // taken again below.
  LayerMask.fill(1);
  KindMask.fill(1);
  if (!DrawArea) return;
  TViewRecord& v = Views[1];
  const TRect2D e = CalcDrawingExtents(*DrawArea, true, Paper.Width, Paper.Height, KindMask, LayerMask, Elements, Pool, Areas);
  if (e.MinX <= e.MaxX && e.MinY <= e.MaxY) {
    v.X1 = e.MinX, v.Y1 = e.MinY, v.X2 = e.MaxX, v.Y2 = e.MaxY;
    DrawArea->ZoomArea(v.X1, v.Y1, v.X2, v.Y2);
    InflateByBorderSpace(*DrawArea, v.X1, v.Y1, v.X2, v.Y2);
    DrawArea->ZoomArea(v.X1, v.Y1, v.X2, v.Y2);
  }
  DrawArea->Invalidate();
}

void TFCadMDI::FitDrawingToPaper() {
  if (Elements.Count() == 0 || !DrawArea) return;
  const TRect2D e = CalcDrawingExtents(*DrawArea, false, 0, 0, KindMask, LayerMask, Elements, Pool, Areas);
  if (e.MinX >= 2147483647.0 || e.MinX > e.MaxX || e.MinY > e.MaxY) return;
  const double w = Paper.Width - Paper.LeftMargin - Paper.RightMargin;
  const double h = Paper.Height - Paper.TopMargin - Paper.BottomMargin;
  // An axis the drawing has no extent along (a single horizontal line, a point) sets
  // no factor: dividing by its zero size would scale by infinity.
  const double dx = e.MaxX - e.MinX, dy = e.MaxY - e.MinY;
  double factor = 0;
  // The tighter axis decides: 400 by 277 of usable paper and a drawing of 800 by 277 give min(0.5,
  // 1) = 0.5.
  if (dx > 0 && dy > 0) factor = std::min(w / dx, h / dy);
  else if (dx > 0) factor = w / dx;
  else if (dy > 0) factor = h / dy;
  // Written as a negation so that NaN is refused too; margins wider than the paper give a negative
  // factor and also end here.
  if (!(factor > 0) || !std::isfinite(factor)) return;
  if (Areas.empty()) Areas.resize(1);
  TCadCutArea& base = Areas[0];
  // The base area's present scale, taken as 1 when either part is zero.
  const double k = base.ScaleDen != 0 && base.Scale != 0 ? base.Scale / base.ScaleDen : 1.0;
  double n = 1;
  std::int32_t d = 1;
  std::string text;
  try {
    ScaleToText(n, d, 1, k * factor, 3, text);
  } catch (const std::exception&) {
    return;  // a scale no ratio of 32-bit numbers holds: the drawing stays as it is
  }
  // Recomputed from the ratio, so that the elements match the scale that gets stored. With k =
  // 0.01 and a ratio of 1/250 it is 0.004 / 0.01 = 0.4.
  factor = (n / d) / k;
  const bool change = DrawingSettings.AreaScaleChange;
  DrawingSettings.AreaScaleChange = true;
  const bool scaled = Main.ApplyAreaScale(base.ScaleDen, d, 0, n, base.Scale);
  DrawingSettings.AreaScaleChange = change;
  if (scaled) {
    // Areas is indexed anew instead of going through base, which stays valid even if the call
    // above reallocated the list.
    Areas[0].Scale = n;
    Areas[0].ScaleDen = d;
  }
  const double x1 = e.MinX * factor, y1 = e.MinY * factor, x2 = e.MaxX * factor, y2 = e.MaxY * factor;
  // Centres on the whole sheet, not on the area inside the margins. For a width of 420 and x from
  // 100 to 500, sx is 100 - 10 = 90, and the drawing ends up from 10 to 410.
  const double sx = x1 - (Paper.Width - (x2 - x1)) / 2, sy = y1 - (Paper.Height - (y2 - y1)) / 2;
  for (TCadRec& r : Elements) MoveRecWithBox(r, -sx, -sy);
  // Area 0 keeps its origin; the others move with their elements and need their polygons made
  // again.
  for (std::size_t i = 1; i < Areas.size(); ++i) {
    Areas[i].OrgX -= sx;
    Areas[i].OrgY -= sy;
    Areas[i].Left -= sx;
    Areas[i].Bottom -= sy;
    MakeAreaPoly(static_cast<std::int32_t>(i), Areas, AreaPolys);
  }
  OpeUndo.Save();
  double b1 = 0, b2 = 0, b3 = 0, b4 = 0;
  InflateByBorderSpace(*DrawArea, b1, b2, b3, b4);
  // Inflating an empty rectangle yields the border alone: -5 to 5 gives b = 5, and a 420 wide
  // paper is shown from -5 to 425.
  const double b = std::fabs(b3 - b1) / 2;
  TViewRecord& v = Views[1];
  v.X1 = -b, v.Y1 = -b, v.X2 = Paper.Width + b, v.Y2 = Paper.Height + b;
  DrawArea->ZoomArea(v.X1, v.Y1, v.X2, v.Y2);
  DrawArea->Invalidate();
}
