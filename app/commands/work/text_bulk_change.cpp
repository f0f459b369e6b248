/*
 * Rewrites the selected elements from what the text panel has checked. The button handler decides
 * first whether the edit box's text becomes the new content, leaves the answer in TextReplace and
 * the text in Host.Main.PlacingText, and then runs the rewriting pass, which reads both. Undo,
 * layer grid and clearing of the selection follow the pass. When the pass is called by itself it
 * works with the TextReplace value it finds.
 */
#include "app/commands/work/text_bulk_change.h"

#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/work/selection_services.h"
#include "app/commands/work/text_services.h"
#include "app/panels/panel_values.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "components/controls/shine_speed_button.h"
#include "components/rich_edit/s_rich_edit.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_extents.h"
#include "model/environment/message_box.h"
#include "foundation/geometry2d.h"
#include "model/records/string_pool.h"
#include "model/text/mtext.h"
#include "model/text/mtext_convert.h"
#include "platform/message_box.h"

namespace {
// An id the pool does not know gives an empty string, so callers need no null check.
std::string PoolText(const TStrPool& Pool, std::int32_t Id) {
  const std::string* s = Pool.Find(Id);
  return s ? *s : std::string();
}

// The words of a formatted text, its lines joined again by "\P", every code dropped.
std::string PlainLinesText(const std::string& Text) {
  std::vector<std::uint8_t> flags;
  std::vector<std::string> list;
  MTextToPlainLines(Text, flags, list);
  std::string out;
  bool previousFilled = false, first = true;
  for (const std::string& e : list) {
    // One empty entry behind a filled line is only a separator and is dropped; a further one is a
    // real blank line. So "A", "", "B" gives "A\PB", while "A", "", "", "B" gives "A\P\PB".
    if (e.empty() && previousFilled) {
      previousFilled = false;  // the separator behind a line
      continue;
    }
    if (!first) out += "\\P";
    // The words are plain here and go back into formatted text, so characters that would read as
    // codes are escaped again.
    out += EscapeMTextChars(e);
    first = false;
    previousFilled = !e.empty();
  }
  return out;
}
}  // namespace

void TTextBulkChange::SC_Update_OkClick() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TextReplace = false;
  if (ControlChecked(Host.PanelControl(8, "SC_Update_CHB_Text"))) {
    // Counting stops at the second text, which is enough to ask. A single text is replaced without
    // a question; any answer but yes sets the count to 0, so the content stays while the other
    // checked changes still run.
    int texts = 0;
    for (std::int32_t i : SelectedIndices(d)) {
      if (d.Elements[i].Kind != CadKind::Text) continue;
      if (++texts == 2) {
        if (CadMessageDlg("複数の文字列が選択されています\r\n選択されたすべての文字の内容を変更しますか？", mtWarning,
                          mbYesNo) != mrYes)
          texts = 0;
        break;
      }
    }
    if (texts > 0) {
      RichEditToMText(*Host.MTextBox(), Host.Main.PlacingText);
      TextReplace = true;
    }
  }
  ApplyTextPanelNow();
  d.OpeUndo.Save();
  Host.RefreshLayerGrid();
  // Comes after the rewriting pass, which finds its elements through these selection flags.
  d.ClearSelectFlags();
  if (d.DrawArea) d.DrawArea->Repaint();
}

void TTextBulkChange::ApplyTextPanelNow() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  const bool lineType = ControlChecked(Host.PanelControl(8, "SC_Update_CHB_Syu"));
  const bool pen = ControlChecked(Host.PanelControl(8, "SC_Update_CHB_Pen"));
  const bool layer = ControlChecked(Host.PanelControl(8, "SC_Update_CHB_Lay"));
  const bool width = ControlChecked(Host.PanelControl(8, "SC_Update_CHB_Haba"));
  const bool type = ControlChecked(Host.PanelControl(8, "SC_Update_CHB_SyuMoji"));
  const bool content = ControlChecked(Host.PanelControl(8, "SC_Update_CHB_Text"));
  const auto* textPick = dynamic_cast<TShineSpeedButton*>(Host.PanelControl(0, "SB_Select_Text"));
  const QWidget* font = Host.PanelControl(8, "CB_Font");
  // Lets texts take the panel's font and sizes without the type box being checked, provided the
  // text pick button is down and the font list is enabled.
  const bool freeRestyle = textPick && textPick->Down() && font && font->isEnabled();
  TSRichEdit* box = Host.MTextBox();
  TMTextData caret;
  GetEditorRunStyle(*box, caret);
  const std::uint8_t styles = box->GetCurCellInfo().Styles;
  // A copy, because SelectedIndices returns a reference to the summary's own list and the loop
  // changes the records behind it.
  const std::vector<std::int32_t> selected = SelectedIndices(d);
  for (std::int32_t i : selected) {
    TCadRec& r = d.Elements[i];
    const bool text = r.Kind == CadKind::Text;
    if (lineType && !text) r.Attr.LStyle = std::uint16_t(d.InpData.LStyle);
    if (text && (type || freeRestyle)) {
      r.Attr.LStyle = 1;
      const int t = std::clamp(Host.Main.TextType, 0, 255);
      if (type) {
        const TIni_MojiSyu& s = d.DrawData.TextStyles[std::size_t(t)];
        r.TextIniID = std::uint8_t(t);
        r.Height = s.Height;
        r.Width = s.Width;
        r.Pitch = s.Spacing;
      } else {
        if (!caret.FontName.empty()) StrPoolSet(d.Pool, r.FontId, caret.FontName);
        // Makes the record's own style the current one, so that the face looked up below for the
        // style codes belongs to this text.
        Host.Main.TextType = r.TextIniID;
        r.Height = caret.Height;
        r.Width = caret.Width;
        r.Pitch = caret.Spacing;
      }
      const std::string old = PoolText(d.Pool, r.TextId);
      // A rough end point from the byte count and the height just assigned: 6 bytes at height 4
      // put it 12 along the text's angle.
      PolarPoint(r.MKX, r.MKY, r.Angle, double(old.size()) * r.Height / 2, r.MKX2, r.MKY2);
      if (!content) {
        const TEntryStyles st{(styles & 1) != 0, (styles & 2) != 0, (styles & 4) != 0, (styles & 8) != 0};
        const std::string face = d.DrawData.TextStyles[std::size_t(std::clamp(Host.Main.TextType, 0, 255))].FontName;
        // The old words stay, but their earlier formatting is stripped and replaced by the styles
        // at the box's caret.
        StrPoolSet(d.Pool, r.TextId, StyledEntryText(PlainLinesText(old), st, face));
        // Accepts finite values from 0 up to but not including 10000; otherwise the record keeps
        // its size. With a width of 3, an entry of 12000 leaves 3.
        const auto sane = [](double V, double Else) { return std::isfinite(V) && V >= 0 && V < 1e4 ? V : Else; };
        r.Width = sane(ControlValue(Host.PanelControl(8, "EB_FontW"), r.Width), r.Width);
        r.Height = sane(ControlValue(Host.PanelControl(8, "EB_FontH"), r.Height), r.Height);
        r.Pitch = sane(ControlValue(Host.PanelControl(8, "EB_FontP"), r.Pitch), r.Pitch);
        const std::string faceNow = ControlText(font);
        if (!faceNow.empty()) StrPoolSet(d.Pool, r.FontId, faceNow);
      }
      if (d.DrawArea) UpdateTextExtents(*d.DrawArea, d.Pool, r);
    }
    if (pen) r.Attr.PenNo = d.InpData.PenNo;
    if (layer) r.Attr.Layer = d.InpData.Layer;
    if (width) {
      r.Attr.LineUseWidthSw = d.InpData.LineUseWidthSw;
      r.Attr.LineWidth = d.InpData.LineWidth;
    }
    if (content && TextReplace && text) {
      StrPoolSet(d.Pool, r.TextId, Host.Main.PlacingText);
      if (d.DrawArea) UpdateTextExtents(*d.DrawArea, d.Pool, r);
    }
  }
  // Done once after the loop, since the changed text extents outdate the element index.
  d.InvalidateElementIndex();
}
