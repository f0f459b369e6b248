// Editing a text's content in place: the select command's double click opens the
// multi-line text box over the text, the next click writes the edit back.
//
// The formatted text goes through an editor model of its own (MTextToEditor,
// RichEditToMText), whose lines the box shows and takes back.
#include "app/commands/select/select_command.h"

#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/work/selection_services.h"
#include "app/commands/work/selection_steps.h"
#include "app/panels/panel_values.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/rich_edit/s_rich_edit.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_extents.h"
#include "model/environment/binary_settings.h"
#include "model/records/string_pool.h"
#include "model/text/mtext_convert.h"
#include "model/text/rich_edit.h"
#include "model/text/vertical_text.h"
#include "platform/beep.h"
#include "platform/codepage.h"

namespace {
constexpr double ParkedMark = -333333.0;

// Gives null when the panel control is not a TSRichEdit, so callers test the result before using
// it.
TSRichEdit* TextBox(const TFCadSub& H) { return dynamic_cast<TSRichEdit*>(H.PanelControl(0, "CB_MTextBox")); }

// Puts LF between lines only, never after the last: "a" and "b" become "a\nb". Lines count from 0
// here, unlike the drawing's elements, which count from 1.
std::string EditorLines(const TCustomSRichEdit& E) {
  std::string s;
  for (std::int32_t i = 0; i < E.Lines.Count(); ++i) {
    if (i > 0) s += '\n';
    s += E.Lines[i];
  }
  return s;
}

// The box's lines end in CR LF; the lines here are joined by LF alone.
void ShowLines(TSRichEdit& Box, const std::string& Lines) {
  std::string text;
  for (char c : Lines) {
    if (c == '\n') text += '\r';
    text += c;
  }
  Box.SetText(text);
}

std::string PoolText(const TStrPool& Pool, std::int32_t Id) {
  const std::string* s = Pool.Find(Id);
  return s ? *s : std::string();
}

// Undoes ShowLines by dropping each CR, so the result can be compared directly with
// TextEditLoaded.
std::string BoxLines(const TSRichEdit& Box) {
  std::string lines;
  for (char c : Box.GetText())
    if (c != '\r') lines += c;
  return lines;
}

// The result has at least one entry: an empty string gives one empty line, and "a\n" gives "a" and
// an empty line.
std::vector<std::string> SplitLines(const std::string& S) {
  std::vector<std::string> out(1);
  for (char c : S) {
    if (c == '\n') out.emplace_back();
    else if (c != '\r') out.back() += c;
  }
  return out;
}
}  // namespace

// Opens the box on the first hit, provided the command is in its pick step and the hit is a text.
// What is stored here (the snap, PendingText and TextEditLoaded) is what CommitPendingTextEdit
// later uses to find the element and detect a change.
void TSelectCommand::OpenTextEditor(const TCommandSnap& Snap) {
  TFCadMDI& d = *Host.CurrentDrawing;
  const std::int32_t i = Snap.HitList[0];
  if (Host.Step != SelectStep::Pick || !d.SelSingleBox || i < 1 || i > d.Elements.Count() || d.Elements[i].Kind != CadKind::Text)
    return;
  TSRichEdit* box = TextBox(Host);
  if (!box) return;
  d.SetXorPreview(1, XorMode::Hide);
  Host.CursorShape.V1 = Host.CursorShape.V2 = Host.CursorShape.V3 = Host.CursorShape.V4 = ParkedMark;
  Host.Sel.Stored = Snap;
  Host.SnapKind = Snap.Kind;
  const TCadRec& r = d.Elements[i];
  Host.Sel.PendingTextType = r.TextIniID;
  // This is the raw pool text, and it also marks an edit as pending: CommitPendingTextEdit returns
  // at once while it is empty.
  Host.Sel.PendingText = PoolText(d.Pool, r.TextId);
  TMTextData style;
  TextRecToMTextData(r, d.Pool, style);
  // The model is created on the first edit and reused afterwards, so each opening has to load its
  // text, direction and colours again.
  if (!TextEditModel) TextEditModel = std::make_shared<TCustomSRichEdit>();
  TCustomSRichEdit& model = *TextEditModel;
  model.SetVerticalRotate(r.Dire == 1);
  MTextToEditor(model, Host.Sel.PendingText, r.Dire == 1, style);
  // Kept as the editor shows it, not as the pool stores it, because the box can only be compared
  // with what was put into it.
  TextEditLoaded = EditorLines(model);
  ShowLines(*box, TextEditLoaded);
  // Colours: the caret format's colour mode from the element's, the pen and layer colours.
  const int mode = CaretColourMode(r.Attr.LineUseColSw, int(model.CaretFormat.ColorMode));
  model.CaretFormat.ColorMode = std::uint8_t(mode);
  model.PenColor = d.DrawData.Pens[r.Attr.PenNo].Color;
  model.LayerColor = d.DrawData.Layers[r.Attr.Layer].Color;
  box->setProperty("ColourMode", mode);
  box->setProperty("PenColor", model.PenColor);
  box->setProperty("LayerColor", model.LayerColor);
  TPoint2D o;
  AreaOrigin(r.Attr.ParentNo, o.X, o.Y, d.Areas);
  // The element's base point is relative to its area, so the area's origin is added: 100 in an
  // area starting at 20 gives 120.
  Host.Sel.TextBoxPos = {r.MKX + o.X, r.MKY + o.Y};
  const bool vertical = IsVerticalFontName(PoolText(d.Pool, r.FontId));
  model.SetVertical(vertical);
  box->setProperty("Vertical", vertical);
  box->setProperty("Angle", TextBoxAngle(r.Angle));
  box->setProperty("BasePoint", int(r.Posi));
  // Over the drawing area, the box's corner on the text's base point.
  QWidget* base = d.DrawArea->parentWidget() ? d.DrawArea->parentWidget() : d.Pnl_MDIBase;
  if (base && box->parentWidget() != base) box->setParent(base);
  // setGeometry works in the parent's coordinates, so the point goes from world to drawing area
  // and then to the parent.
  const QPoint at = d.DrawArea->mapTo(base, QPoint(d.DrawArea->WorldToLocalX(Host.Sel.TextBoxPos.X),
                                                   d.DrawArea->WorldToLocalY(Host.Sel.TextBoxPos.Y)));
  // The top edge lies 40 pixels above the mapped point: a point at y 300 gives a box from 260 to
  // 360 less 40, that is to 320. A box narrower than 200 is widened, a wider one keeps its width.
  box->setGeometry(at.x(), at.y() - 40, std::max(box->width(), 200), 60);
  box->setEnabled(true);
  // Qt hides a widget when its parent changes, so the box has to be shown again after setParent.
  box->show();
  box->raise();
  box->setFocus();
}

// Writes the box's content back to the element if it changed, then clears the pending state and
// puts the box away, whether or not anything was written.
void TSelectCommand::CommitPendingTextEdit() {
  if (Host.Sel.PendingText.empty() || Host.Main.OpeType == OpeSlot::Change || !Host.CurrentDrawing) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TSRichEdit* box = TextBox(Host);
  if (box && TextEditModel) {
    const std::string lines = BoxLines(*box);
    // Lines equal to those loaded mean nothing was typed, so no undo generation is saved.
    if (lines != TextEditLoaded) {
      TCustomSRichEdit& model = *TextEditModel;
      std::string text;
      // Equality means the raw text and its editor lines were identical when loaded, so there is
      // no markup to rebuild. Otherwise the lines go through the model, which turns them back into
      // formatted text.
      if (TextEditLoaded == Host.Sel.PendingText) {
        // A text without formatting stays one: the typed characters as they are.
        text = lines;
      } else {
        model.Lines.Assign(SplitLines(lines));
        RichEditToMText(model, text);
      }
      const std::int32_t i = Host.Sel.Stored.HitList[0];
      // The element number dates from the opening of the box, so its range and kind are tested
      // again before anything is written.
      if (text != Host.Sel.PendingText && i >= 1 && i <= d.Elements.Count() && d.Elements[i].Kind == CadKind::Text) {
        TCadRec& r = d.Elements[i];
        StrPoolSet(d.Pool, r.TextId, text);
        TMTextData style;
        TextRecToMTextData(r, d.Pool, style);
        // The style starts from the record's values, and the editor's run style is then laid over
        // it.
        GetEditorRunStyle(model, style);
        // A width or height that is not positive leaves the record's value alone, while the pitch
        // is copied without a test.
        if (style.Width > 0) r.Width = style.Width;
        if (style.Height > 0) r.Height = style.Height;
        r.Pitch = style.Spacing;
        if (!style.FontName.empty()) StrPoolSet(d.Pool, r.FontId, style.FontName);
        // Extents are updated once text, size and font are in place, and before the undo save so
        // that the saved generation includes them.
        UpdateTextExtents(*d.DrawArea, d.Pool, r);
        d.InvalidateElementIndex();
        d.OpeUndo.Save();
        Host.RefreshLayerGrid();
        d.DrawArea->Repaint();
      }
    }
  }
  // With PendingText empty, a further call returns at the top until another text is opened.
  Host.Sel.PendingText.clear();
  TextEditLoaded.clear();
  if (box) {
    ShowLines(*box, "");
    box->hide();
    // OpenTextEditor may have moved the box onto the drawing's parent widget; this returns it to
    // the command bar.
    if (Host.Main.pnl_SubMText && box->parentWidget() != Host.Main.pnl_SubMText) Host.Main.AddToCommandBar(Host.Main.pnl_SubMText, box);
  }
}
