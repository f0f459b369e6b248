// The multi-line text command: a click on the drawing opens the rich-text box over that
// pixel, the next click (or "確定", or the command's end) commits what was typed as one
// formatted text element; a click inside an existing text opens it in the box and the
// commit writes back what changed. With continuous placing every further click drops a
// copy of the held text. "文字囲" adds four frame lines in the text's undo generation.
#include "app/commands/text/mtext_command.h"

#include <QComboBox>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/text/text_panel.h"
#include "app/commands/work/command_angle.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/numeric_point_entry.h"
#include "app/commands/work/text_services.h"
#include "app/panels/panel_values.h"
#include "app/panels/sub_panel_form.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/rich_edit/s_rich_edit.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"
#include "model/records/string_pool.h"
#include "model/text/mtext_convert.h"
#include "model/text/text_layout.h"
#include "model/text/vertical_text.h"
#include "platform/cursors.h"

namespace {
constexpr int MTextTag = 5;  // the Tag of the multi-line text's item and mode button
constexpr int AngleForm = 2, PointEntryForm = 4, TextForm = 8, FillForm = 13;
constexpr std::uint8_t FramedSubMode = 11;  // the variant that frames each text ("文字囲")
constexpr int TextCursor = 11;
constexpr double DegToRad = M_PI / 180.0;
constexpr double ParkedMark = -333333.0;

// An unknown id reads as an empty string, so callers can compare texts without a null test.
std::string PoolText(const TStrPool& Pool, std::int32_t Id) {
  const std::string* s = Pool.Find(Id);
  return s ? *s : std::string();
}

// Base points count from 1 to 9 in the records and from 0 in the box, so 5 becomes 4. Values out
// of range are treated like base 3.
TSRichPos BoxBasePoint(std::uint8_t TextBase) {
  return TSRichPos(TextBase >= 1 && TextBase <= 9 ? TextBase - 1 : 2);
}

// The same swap serves both directions: opening the box applies it to the drawing's code, and the
// commit applies it to the box's code.
std::uint8_t RecordColourMode(std::uint8_t BoxMode) { return std::uint8_t(SwapColorModeCode(BoxMode)); }

// The caret colour of the edited text right after it was loaded into the box.
std::int32_t LoadedCaretColour = 0;
}  // namespace

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const TPromptRows& MTextPrompts() {
  static const TPromptRows rows = {
      {OpeSlot::MultiText, TPromptVariant::None, 0, "文字入力",
       {{MTextStep::Place, "文字記入位置をマウスで指示してください。"},
        {MTextStep::AngleReference, "角度基準線をマウスで指示してください"},
        {kAnyStep, "文字列を入力してください。"}}},
  };
  return rows;
}

// Connects the command to its operation slot and to the host's hooks. The functions stored there
// capture this, so the command object must live as long as they can be called.
void TMTextCommand::Bind() {
  if (TQopeItem* item = Host.Item(OpeSlot::MultiText)) {
    item->OnInit = [this](TQopeItem&) { QoiTextInit(); };
    item->OnInput = [this](TQopeItem&) { QoiTextInput(); };
    item->OnFinal = [this](TQopeItem&) { QoiTextFinal(); };
  }
  // A start point typed on the point-entry rows does what a click there does: the
  // multi-line box opens there (or a held copy is placed).
  auto other = std::move(Host.PointEntry().TypedTextPointHook);
  // The hook that was there before is kept and still gets the points of other commands and all end
  // points. Replacing it without the forwarding would cut those off.
  Host.PointEntry().TypedTextPointHook = [this, other](int Ope, const TPoint2D& P, bool EndPoint) {
    if (Ope != OpeSlot::MultiText || EndPoint) {
      if (other) other(Ope, P, EndPoint);
      return;
    }
    // Only X and Y are filled in; the snap kind and the hit list keep their default values.
    TCommandSnap at;
    at.X = P.X;
    at.Y = P.Y;
    PlaceText(at);
  };
  // Lets other code end the typing without knowing this class; QoiTextFinal commits through the
  // same hook.
  Host.CommitTextBox = [this] { CommitTextBoxNow(); };
}

// Returns false for another tag without touching the panels, so the caller can tell that the
// button is not this command's.
bool TMTextCommand::ShowPanels(int Tag, int& BarWidth) {
  if (Tag != MTextTag) return false;
  ShowTextBars(Host, false);
  ShowPlacingTextControls(Host, BarWidth, true);
  EndTextBars(Host);
  return true;
}

void TMTextCommand::QoiTextInit() {
  if (Host.NoActiveDrawing()) return;
  PrepareTextCommand(Host);
  TMainLink& main = Host.Main;
  if (auto* ptn = qobject_cast<QComboBox*>(Host.PanelControl(FillForm, "CB_Ptn"))) ptn->setCurrentIndex(0);
  TextCmd = TTextCommandState();
  SetControlText(Host.PanelControl(TextForm, "SI_Text_CB_TKkdFix"), "0");
  ResetTextBox(Host);
  if (QWidget* yoko = Host.PanelControl(TextForm, "RB_FontYoko")) SetControlChecked(yoko, true);
  main.PlacingText.clear();
  // Sub mode 11 ticks the frame box and 0 clears it; with another sub mode the user's last choice
  // stays.
  if (main.OpeSubMode == FramedSubMode) SetControlChecked(Host.PanelControl(TextForm, "SI_Text_CHB_AddBox"), true);
  else if (main.OpeSubMode == 0) SetControlChecked(Host.PanelControl(TextForm, "SI_Text_CHB_AddBox"), false);
  Host.Preview().SetDrawCursor(TextCursor);
  Host.StartDrawingCommand(OpeSlot::MultiText, MTextStep::Place);
  // The pen list can be used only with text type 0; QoiTextFinal enables it again for the commands
  // that follow.
  if (QWidget* pen = main.CB_Pen) pen->setEnabled(main.TextType == 0);
  TFCadMDI& d = *Host.CurrentDrawing;
  if (d.DrawArea) d.DrawArea->setFocus(Qt::OtherFocusReason);
}

void TMTextCommand::QoiTextFinal() {
  if (Host.NoActiveDrawing()) return;
  TMainLink& main = Host.Main;
  if (QWidget* pen = main.CB_Pen) pen->setEnabled(true);
  // An open box is committed before anything is taken down, because the commit still reads the
  // fixed angle and the check boxes on the text panel, which the lines below clear or detach.
  if (QWidget* box = Host.PanelControl(0, "CB_MTextBox"); box && box->isVisible()) Host.CommitTextBox();
  ClearCommandAngle(main);
  main.PlacingText.clear();
  main.OpeType = 0;
  KeepPanelFreeTextType(Host);
  Host.Panels().ReturnControls(AngleForm, {"GE_Pnl_Angle"});
  Host.Panels().ReturnControls(PointEntryForm, {"GE_pnl_Zz1", "GE_pnl_Zz2"});
  Host.Panels().DetachTextPanel();
  Host.Panels().DetachFillPanel();
}

void TMTextCommand::QoiTextInput() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  if (d.Input.View != 1) return;
  // Text areas are added to the user's snap mask, so that a click inside an existing text finds it
  // even when the mask leaves them out.
  const TCommandSnap snap = Host.SnapSearch(Host.Main.SnapMask | SnapBit(cStFillText), true);
  switch (d.Input.Event) {
    case 0:
    case OpeEvent::Shift:
      // The cursor mark is not drawn while the box is open.
      if (!Host.MTextBox()->isVisible())
        Host.Preview().PreviewCursorMark(Host.Preview().CursorCircleAt(snap.X, snap.Y), snap);
      Host.ShowPrompt();
      return;
    case OpeEvent::Left:
    case OpeEvent::Left | OpeEvent::Shift:
      if (Host.Step == MTextStep::Place || Host.Step == MTextStep::Typing) PlaceText(snap);
      return;
    case OpeEvent::Right:
    // Cancel throws the typed text away without a commit. With EditedIndex back at 0, a text that
    // was open for editing stays as it was in the drawing.
    case OpeEvent::Key + 27: {
      if (Host.Step != MTextStep::Place && Host.Step != MTextStep::Typing) return;
      TSRichEdit* box = Host.MTextBox();
      Host.PreviewText.clear();
      Host.Main.PlacingText.clear();
      box->SetText("");
      // PlaceText disables the box after a continuous commit, so it has to be enabled again here.
      box->setEnabled(true);
      box->hide();
      TextCmd.EditedIndex = 0;
      Host.Step = MTextStep::Place;
      if (QWidget* add = Host.PanelControl(TextForm, "SI_Text_CHB_AddBox")) add->show();
      if (d.DrawArea) d.DrawArea->setFocus(Qt::OtherFocusReason);
      Host.ShowPrompt();
      return;
    }
    default: return;
  }
}

// Decides what a click means from the continuous switch, the state of the box and the element hit.
// In continuous mode the first click opens the box, the second commits the text at the first
// click's point, and the third and later ones each drop a copy at their own point.
void TMTextCommand::PlaceText(const TCommandSnap& Snap) {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TSRichEdit* box = Host.MTextBox();
  const bool continuous = ControlChecked(Host.PanelControl(TextForm, "CHB_Renzoku"));
  const bool boxOpen = box->isVisible() && box->isEnabled();
  std::string typed;
  RichEditToMText(*box, typed);
  // Tells a text still being typed from one that is only held: after the first continuous commit
  // the box is hidden and disabled, so boxOpen is false although the text is still in it.
  TextCmd.BoxHadText = Host.Main.OpeType == OpeSlot::MultiText && boxOpen && continuous && !typed.empty();
  if (continuous) {
    if (typed.empty()) return OpenNewTextBox(Snap.X, Snap.Y);
    if (TextCmd.BoxHadText) {
      // The click ends the typing: the text goes where the box was opened.
      TextCmd.BoxHadText = false;
      CommitTextBoxNow();
      // The box keeps its text but is disabled, which sends the next click on to PlaceTextCopy.
      box->setEnabled(false);
      Host.Preview().SetDrawCursor(0);
      return;
    }
    return PlaceTextCopy(Snap.X, Snap.Y);
  }
  // The hit counts only if it is a valid index from 1 and names a text. A click on the text
  // already being edited is left out, so that it ends the editing instead of loading the text
  // again.
  const std::int32_t hit = Snap.HitList[0];
  if (Snap.Kind == cStFillText && hit >= 1 && hit <= d.Elements.Count() && d.Elements[hit].Kind == CadKind::Text &&
      hit != TextCmd.EditedIndex) {
    // What is in the open box is committed first, since OpenTextForEdit replaces its content and
    // EditedIndex.
    if (box->isVisible()) CommitTextBoxNow();
    return OpenTextForEdit(hit);
  }
  // With text in the open box the click only ends the typing; it takes another click to open a new
  // box. An empty box falls through and simply moves to the new point.
  if (box->isVisible() && !box->GetText().empty()) {
    CommitTextBoxNow();
    return;
  }
  OpenNewTextBox(Snap.X, Snap.Y);
}

// Opens the box for a new text at (X, Y). The point is kept in BoxX and BoxY in sheet coordinates,
// and the commit places the element from those, so the pixel position of the box matters for
// display only.
void TMTextCommand::OpenNewTextBox(double X, double Y) {
  TFCadMDI& d = *Host.CurrentDrawing;
  TSRichEdit* box = Host.MTextBox();
  Host.Step = MTextStep::Typing;
  if (QWidget* add = Host.PanelControl(TextForm, "SI_Text_CHB_AddBox")) add->show();
  // 0 means that the box holds a new text; CommitTextBoxNow then adds an element instead of
  // writing one back.
  TextCmd.EditedIndex = 0;
  TextCmd.EditedLoaded.clear();
  Host.Main.PlacingText.clear();
  d.SetXorPreview(1, XorMode::Hide);
  Host.CursorShape.V1 = Host.CursorShape.V2 = Host.CursorShape.V3 = Host.CursorShape.V4 = ParkedMark;
  TextCmd.BoxX = X;
  TextCmd.BoxY = Y;
  TCellInfo& typing = box->GetCurCellInfo();
  typing.SetColorMode(std::uint8_t(SwapColorModeCode(d.InpData.TextUseColSw)));
  typing.SetColor(d.InpData.TextCol);
  if (d.DrawArea) box->SetScale(d.DrawArea->GetScale());
  box->SetKitenPos(BoxBasePoint(d.InpData.TextBase));
  // The box turns by whole degrees, so 44.6 shows as 45, while the committed element gets the
  // angle unrounded.
  box->SetAngle(std::floor(Host.Main.InputConstraints.FixedAngle + 0.5));
  QWidget* base = box->parentWidget();
  if (d.DrawArea && base) {
    // Through the screen: the box's parent need not hold the drawing surface (a point
    // typed on the rows can open the box before it was moved into this window).
    const QPoint local(d.DrawArea->WorldToLocalX(X), d.DrawArea->WorldToLocalY(Y));
    const QPoint at = base->mapFromGlobal(d.DrawArea->mapToGlobal(local));
    box->SetPosition(at.x(), at.y());
  }
  box->setEnabled(true);
  box->show();
  box->raise();
  box->setFocus(Qt::OtherFocusReason);
  Host.ShowPrompt();
}

// Drops a copy by lending CommitTextBoxNow another position and an EditedIndex of 0, which makes
// it add a new element. The box's own point and index are put back afterwards.
void TMTextCommand::PlaceTextCopy(double X, double Y) {
  TFCadMDI& d = *Host.CurrentDrawing;
  TSRichEdit* box = Host.MTextBox();
  const double bx = TextCmd.BoxX, by = TextCmd.BoxY;
  const std::int32_t edited = TextCmd.EditedIndex;
  TextCmd.BoxX = X;
  TextCmd.BoxY = Y;
  TextCmd.EditedIndex = 0;
  const std::int32_t before = d.Elements.Count();
  CommitTextBoxNow();
  TextCmd.BoxX = bx;
  TextCmd.BoxY = by;
  TextCmd.EditedIndex = edited;
  box->hide();
  Host.Step = MTextStep::Place;
  (void)before;
}

// Ends the typing in one of two ways: a non-zero EditedIndex writes the box back into that
// element, and 0 adds a new one. Both take the text and the caret style from the box, and the
// type, outline flags and angle from Main, so Main must be up to date before the call.
void TMTextCommand::CommitTextBoxNow() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TSRichEdit* box = Host.MTextBox();
  if (TextCmd.EditedIndex != 0) {
    // Writing back an edited text: only what changed, one generation when anything did.
    const std::int32_t i = TextCmd.EditedIndex;
    // Cleared before any return, so that the same edit cannot be written back twice.
    TextCmd.EditedIndex = 0;
    // The element may have been removed or replaced since the box was opened, so the index and the
    // kind are tested again.
    if (i < 1 || i > d.Elements.Count() || d.Elements[i].Kind != CadKind::Text) return box->hide();
    TCadRec& r = d.Elements[i];
    std::string text;
    RichEditToMText(*box, text);
    TMTextData caret;
    // The style starts from the record's own values and is then updated from the box.
    TextRecToMTextData(r, d.Pool, caret);
    GetEditorRunStyle(*box, caret);
    bool changed = false;
    // Assigns only on a difference and notes it in changed, which later decides whether an undo
    // generation is saved.
    const auto set = [&changed](auto& Field, auto Value) {
      if (Field != Value) {
        Field = Value;
        changed = true;
      }
    };
    set(r.Attr.LineUseColSw, RecordColourMode(caret.ColorMode));
    set(r.Attr.LStyle, std::uint16_t(d.InpData.LStyle));
    // The caret shows the element's colour as the box measures it; only a colour the
    // user chose in the box is written.
    if (caret.ColorMode == 0 && caret.Color != LoadedCaretColour) set(r.Attr.LineCol, caret.Color);
    // Has to be worked out before the next line overwrites TextIniID.
    const bool typeChanged = r.TextIniID != std::uint8_t(Host.Main.TextType);
    set(r.TextIniID, std::uint8_t(std::clamp(Host.Main.TextType, 0, 255)));
    // A width or height of 0 or less is not a usable size, and the record keeps its own.
    if (caret.Width > 0) set(r.Width, caret.Width);
    if (caret.Height > 0) set(r.Height, caret.Height);
    set(r.Pitch, caret.Spacing);
    set(r.OutLine, Host.Main.TextOutline[0]);
    set(r.Horizontal, Host.Main.TextOutline[1]);
    set(r.Vertical, Host.Main.TextOutline[2]);
    if (!caret.FontName.empty() && PoolText(d.Pool, r.FontId) != caret.FontName) {
      StrPoolSet(d.Pool, r.FontId, caret.FontName);
      changed = true;
    }
    // An emptied box does not clear the element; its old text stays.
    if (!text.empty() && PoolText(d.Pool, r.TextId) != text) {
      StrPoolSet(d.Pool, r.TextId, text);
      changed = true;
    }
    // A newly chosen type other than 0 overrides the font and sizes just taken from the caret.
    // Type 0 has no fixed style, so there the caret's values stand.
    if (typeChanged && r.TextIniID != 0) {
      const TIni_MojiSyu& s = d.DrawData.TextStyles[r.TextIniID];
      StrPoolSet(d.Pool, r.FontId, s.FontName);
      r.Height = s.Height;
      r.Width = s.Width;
      r.Pitch = s.Spacing;
    }
    const double angle = Host.Main.InputConstraints.FixedAngle * DegToRad;
    if (r.Angle != angle) set(r.Angle, angle);
    double ox = 0, oy = 0;
    AreaOrigin(r.Attr.ParentNo, ox, oy, d.Areas);
    // Records are stored relative to their area and the box point is on the sheet: with the area
    // origin at 100 and the box at 130, MKX is 30. The tolerance absorbs the rounding from adding
    // and subtracting the origin, which would otherwise count as a move.
    if (std::fabs(r.MKX - (TextCmd.BoxX - ox)) > 1e-9 || std::fabs(r.MKY - (TextCmd.BoxY - oy)) > 1e-9) {
      r.MKX = TextCmd.BoxX - ox;
      r.MKY = TextCmd.BoxY - oy;
      changed = true;
    }
    box->hide();
    Host.Step = MTextStep::Place;
    if (QWidget* add = Host.PanelControl(TextForm, "SI_Text_CHB_AddBox")) add->show();
    if (changed) {
      // The extents are brought up to date before the save, so that the undo generation holds the
      // box that fits the new text.
      UpdateTextExtents(*d.DrawArea, d.Pool, r);
      d.InvalidateElementIndex();
      d.OpeUndo.Save();
      Host.RefreshLayerGrid();
    }
    // In continuous mode the text stays in the box, where the next click takes it for a copy.
    if (!ControlChecked(Host.PanelControl(TextForm, "CHB_Renzoku"))) box->SetText("");
    if (d.DrawArea) d.DrawArea->Repaint();
    return;
  }
  std::string text;
  RichEditToMText(*box, text);
  // An empty box is just hidden; no element and no undo generation come from it.
  if (text.empty()) {
    box->hide();
    return;
  }
  Host.Main.PlacingText = text;
  TMTextData caret;
  caret.FontName = box->GetCurCellInfo().FontName;
  GetEditorRunStyle(*box, caret);
  TCadAttr attr = Host.InputAttrBlock();
  attr.LineCol = caret.Color;
  attr.LineUseColSw = RecordColourMode(caret.ColorMode);
  std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
  const std::int32_t first = d.Elements.Count() + 1;
  const std::int32_t at =
      AddTextRec(*d.DrawArea, true, id, TextCmd.BoxX, TextCmd.BoxY, Host.Main.InputConstraints.FixedAngle * DegToRad,
                 d.InpData.TextBase >= 1 && d.InpData.TextBase <= 9 ? d.InpData.TextBase : 1,
                 std::uint8_t(std::clamp(Host.Main.TextType, 0, 255)), caret.Height, caret.Width, caret.Spacing,
                 caret.FontName, text, box->VerticalRotate ? 1 : 0, 1, 1.0, 1.0, 1.0, Host.Main.TextOutline[0],
                 Host.Main.TextOutline[1], Host.Main.TextOutline[2], attr, d.Elements, d.Pool, d.Areas);
  // Stored before the frame lines are added, because AddTextFrameLines is given no id of its own.
  d.Ids.LastEntityId = std::int32_t(id);
  // The frame has to be added before CommitDrawnElement, so that it is committed together with its
  // text.
  if (at > 0 && ControlChecked(Host.PanelControl(TextForm, "SI_Text_CHB_AddBox"))) AddTextFrameLines(Host, at);
  Host.CommitDrawnElement(first);
  Host.Step = MTextStep::Place;
  if (!ControlChecked(Host.PanelControl(TextForm, "CHB_Renzoku"))) {
    Host.Main.PlacingText.clear();
    box->SetText("");
  }
  box->hide();
  Host.ShowPrompt();
}

// Loads an element into the box and the panel. Since CommitTextBoxNow writes the type, outline
// flags, angle and position back from Main and TextCmd, each of them must be set from the record
// here, or closing the box would change a text the user never touched.
void TMTextCommand::OpenTextForEdit(std::int32_t Index) {
  TFCadMDI& d = *Host.CurrentDrawing;
  TSRichEdit* box = Host.MTextBox();
  const TCadRec& r = d.Elements[Index];
  Host.Step = MTextStep::Typing;
  d.SetXorPreview(1, XorMode::Hide);
  TextCmd.EditedIndex = Index;
  Host.Main.TextOutline = {r.OutLine, r.Horizontal, r.Vertical};

  SetControlChecked(Host.PanelControl(TextForm, "CHB_FontOutLine"), r.OutLine);
  SetControlChecked(Host.PanelControl(TextForm, "CHB_FontHorizontal"), r.Horizontal);
  SetControlChecked(Host.PanelControl(TextForm, "CHB_FontVertical"), r.Vertical);
  Host.Main.TextType = r.TextIniID;
  const std::string text = PoolText(d.Pool, r.TextId);
  TextCmd.EditedLoaded = text;
  TMTextData style;
  TextRecToMTextData(r, d.Pool, style);
  box->SetAngle(0);
  if (d.DrawArea) box->SetScale(d.DrawArea->GetScale());
  MTextToEditor(*box, text, r.Dire == 1, style);
  box->GetCurCellInfo().SetColorMode(std::uint8_t(SwapColorModeCode(r.Attr.LineUseColSw)));
  box->GetCurCellInfo().SetColor(r.Attr.LineCol);
  {
    TMTextData loaded = style;
    GetEditorRunStyle(*box, loaded);
    // The colour is read back from the box and not from the record, so the commit compares two
    // values the box itself reported.
    LoadedCaretColour = loaded.Color;
  }
  // Type 0 keeps its style in entry 0 of the table, which is overwritten with this element's font
  // and sizes so that the table describes the text being edited.
  if (r.TextIniID == 0) {
    TIni_MojiSyu& free = d.DrawData.TextStyles[0];
    free.FontName = PoolText(d.Pool, r.FontId);
    free.Height = r.Height;
    free.Width = r.Width;
    free.Spacing = r.Pitch;
  }
  double ox = 0, oy = 0;
  AreaOrigin(r.Attr.ParentNo, ox, oy, d.Areas);
  // The area origin is added to get the sheet position; the commit subtracts it again.
  TextCmd.BoxX = r.MKX + ox;
  TextCmd.BoxY = r.MKY + oy;
  if (r.Posi >= 1 && r.Posi <= 9) d.InpData.TextBase = r.Posi;
  const bool vertical = IsVerticalFontName(PoolText(d.Pool, r.FontId));
  SetControlChecked(Host.PanelControl(TextForm, vertical ? "RB_FontTate" : "RB_FontYoko"), true);
  // The angle is stored in radians and shown in whole degrees: 0.5236 gives 30.
  const double degrees = std::floor(r.Angle / DegToRad + 0.5);
  box->SetAngle(degrees);
  Host.Main.InputConstraints.FixedAngle = degrees;
  {
    TFCadSubPanel* panel = Host.SubPanel(8);
    auto* s08 = dynamic_cast<TFCadSubS08*>(panel);
    // Qt signals a change of the list from code just as it does one by the user, so the flag is up
    // while the controls are filled.
    if (s08) s08->Loading = true;
    if (auto* types = qobject_cast<QComboBox*>(Host.PanelControl(TextForm, "SI_Text_CB_TextType")))
      if (Host.Main.TextType < types->count()) types->setCurrentIndex(Host.Main.TextType);
    SetControlText(Host.PanelControl(TextForm, "SI_Text_CB_TKkdFix"), std::to_string(int(degrees)));
    if (s08) s08->Loading = false;
  }
  // The font can be changed freely only with type 0; the other types bring their own.
  Host.Panels().EnableFontControls(r.TextIniID == 0);
  box->SetKitenPos(BoxBasePoint(r.Posi));
  QWidget* base = box->parentWidget();
  if (d.DrawArea && base) {
    const QPoint at = d.DrawArea->mapTo(
        base, QPoint(d.DrawArea->WorldToLocalX(TextCmd.BoxX), d.DrawArea->WorldToLocalY(TextCmd.BoxY)));
    box->SetPosition(at.x(), at.y());
  }
  if (QWidget* pen = Host.Main.CB_Pen) pen->setEnabled(r.TextIniID == 0);
  box->setEnabled(true);
  box->show();
  box->raise();
  box->setFocus(Qt::OtherFocusReason);
  if (d.DrawArea) d.DrawArea->update();
  Host.ShowPrompt();
}
