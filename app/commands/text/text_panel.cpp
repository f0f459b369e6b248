// The text form's controls and the handlers that keep the text commands' state: the
// style buttons and sizes go to the typing format of the multi-line box (and, for the
// free size, to the drawing's text type 0), the display switches and the angle to the
// main window, the text type list to the current text type.
#include "app/commands/text/text_panel.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "app/commands/cad_sub.h"
#include "app/commands/text/mtext_command.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/text_bulk_change.h"
#include "app/dialogs/text_types/env_moji_syu.h"
#include "app/panels/panel_controls.h"
#include "app/panels/panel_values.h"
#include "app/panels/sub_panel_table.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/combos/font_name_combo_box.h"
#include "components/controls/rx_calc_edit.h"
#include "components/controls/s_check_box.h"
#include "components/controls/shine_speed_button.h"
#include "components/rich_edit/s_rich_edit.h"
#include "model/text/rich_edit_cells.h"
#include "platform/codepage.h"
#include "platform/named_child.h"

namespace {

// X is the running left edge of a bar: the line is 4 wide and X moves on by 6, which leaves a gap
// of 2 before the next control.
QFrame* Bevel(QWidget* Parent, const char* Name, int& X) {
  auto* f = new QFrame(Parent);
  f->setObjectName(QString::fromLatin1(Name));
  f->setFrameShape(QFrame::VLine);
  f->setGeometry(X, 0, 4, PanelRowHeight);
  X += 6;
  return f;
}

// Moves X past the button and a gap of 2, so a button 50 wide placed at 154 leaves X at 206.
QRadioButton* Radio(QWidget* Parent, const char* Name, const char* Caption, int& X, int Width) {
  auto* r = new QRadioButton(SjisToQString(Caption), Parent);
  r->setObjectName(QString::fromLatin1(Name));
  r->setGeometry(X, 0, Width, PanelRowHeight);
  X += Width + 2;
  return r;
}

// Gives null when the panel's host is not a TFCadSub, so callers test the result before they use
// it.
TFCadSub* HostOf(TPanelHost& Host) { return dynamic_cast<TFCadSub*>(&Host.HostWidget()); }

TSRichEdit* BoxOf(TPanelHost& Host) { return dynamic_cast<TSRichEdit*>(Host.PanelControl(0, "CB_MTextBox")); }

// Runs Change with the preview of the drawing off; a preview that was on the screen is
// drawn again with the changed values.
template <class F>
void WithPreviewOff(TPanelHost& Host, TFCadMDI& D, F Change) {
  TFCadSub* host = HostOf(Host);
  // Noted before the hide, because the closing step must know whether the preview was up when the
  // call began. Without a host the change still runs, but nothing is shown again.
  const bool shown = host && host->XorShown;
  D.SetXorPreview(1, 0);
  Change();
  if (shown) D.SetXorPreview(1, 1);
}

// A size typed into the panel, kept within what a text can have.
bool SaneSize(double V) { return std::isfinite(V) && V >= 0 && V < 1e4; }
}  // namespace

// Builds the bars from left to right. x is the left edge of the next control, moved on by the
// helpers and set back to 2 where a new bar starts. Object names matter here, because the handlers
// find their controls by them. Each control gets its starting value before its change signal is
// connected, so building the form does not run the handlers.
TFCadSubS08::TFCadSubS08(TPanelHost& Owner) : TFCadSubPanel(Owner, 8, "文字列") {
  WallpaperPanels = {"PnlCom_Text", "PnlCom_Text1", "PnlCom_Text2", "PnlCom_Text3", "PnlCom_Text4"};
  int x = 2;
  QWidget* p4 = MakePanelBox(this, "PnlCom_Text4", 520);
  TShineSpeedButton* update = MakeToolButton(p4, "SC_Update_Ok", "選択データ変更", x, 96);
  const struct {
    const char *Name, *Caption, *Hint;
  } updates[] = {{"SC_Update_CHB_Syu", "線種変更", "選択要素の線種を書き込み線種に変更します。"},
                 {"SC_Update_CHB_Pen", "ペン変更", "選択要素のペン番号を書き込みペン番号に変更します。"},
                 {"SC_Update_CHB_Lay", "レイヤ変更", "選択要素のレイヤを書き込みレイヤに変更します。"},
                 {"SC_Update_CHB_Haba", "線幅変更", "選択要素の線幅を書き込み線幅に変更します。"},
                 {"SC_Update_CHB_SyuMoji", "文字種変更", "選択要素の文字種を変更します。"},
                 {"SC_Update_CHB_Text", "文字列変更", "選択要素の文字列を変更します。"}};
  for (const auto& u : updates) SetHint(MakeCheckBox(p4, u.Name, u.Caption, x, 74), u.Hint);

  x = 2;
  QWidget* p1 = MakePanelBox(this, "PnlCom_Text1", 420);
  TShineSpeedButton* ok = MakeToolButton(p1, "SC_Text_SB_Ok", "確定", x, 40);
  Bevel(p1, "SC_Text_BV_1", x);
  MakeCheckBox(p1, "SI_Text_CHB_AddBox", "文字囲", x, 60);
  SetHint(MakeCheckBox(p1, "CHB_FontOutLine", "中抜き", x, 60), "文字列をアウトライン表示する");
  SetHint(MakeCheckBox(p1, "CHB_FontHorizontal", "左右反転", x, 70), "文字列を左右反転表示する");
  SetHint(MakeCheckBox(p1, "CHB_FontVertical", "上下反転", x, 70), "文字列を上下反転表示する");
  // This line and the continuous placing box belong to the form itself, not to PnlCom_Text1,
  // though x runs on from that bar. Showing or hiding the bar therefore does not carry them along.
  Bevel(this, "BV_TEXT3", x);
  SetHint(MakeCheckBox(this, "CHB_Renzoku", "連続コピー配置", x, 110), "文字列を連続で配置する");

  x = 2;
  QWidget* p2 = MakePanelBox(this, "PnlCom_Text2", 520);
  MakePanelLabel(p2, "SI_Text_LB_1", "文字種", x, 40);
  Bevel(p2, "SI_Text_BV_1", x);
  // The free size is the first entry, so its index 0 matches text type 0, which the handlers treat
  // as the editable type.
  QComboBox* types = MakeCombo(p2, "SI_Text_CB_TextType", x, 170, false, {"フリーサイズ"});
  TShineSpeedButton* master = MakeToolButton(p2, "SI_Text_CB_TextMaster", "…", x, 20);
  SetHint(master, "文字種設定");
  master->OnClick = [this](TShineSpeedButton&) { SI_Text_CB_TextMasterClick(); };
  Bevel(p2, "SI_Text_BV_2", x);
  MakePanelLabel(p2, "SI_Text_LB_2", "角度", x, 28);
  TRxCalcEdit* angle = MakeNumEdit(p2, "SI_Text_CB_TKkdFix", x, 50);
  angle->SetValue(0);
  MakePanelLabel(p2, "SI_Text_LB_3", "度", x, 14);
  MakeHistoryButton(p2, "PMH_MKkd", x, 8);
  Bevel(p2, "SI_Text_BV_3", x);
  MakeToolButton(p2, "SI_Text_SB_Kiten", "基点 [左下]", x, 80);
  Bevel(p2, "SI_Text_BV_4", x);

  // The leader group goes into the same bar as the text type group: it starts where that
  // group ends, so that the two keep their order side by side.
  QWidget* p3 = MakePanelBox(this, "PnlCom_Text3", 520);
  Bevel(p3, "BV_TEXT2", x);
  MakePanelLabel(p3, "LB_Text2", "端部", x, 30);
  QComboBox* end = MakeCombo(p3, "CB_Text2_End1", x, 50, false, {});
  // Adds the entries 0 to 13 in order, so that the list index can be stored directly as
  // LeaderEndKind.
  for (int i = 0; i < 14; ++i) end->addItem(QString::asprintf("%3d.", i));
  SetHint(end, "端部記号種類");
  QComboBox* endSize = MakeCombo(p3, "CB_Text2_EndSize1", x, 50, true,
                                 {"0.25", "0.5", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "15", "20", "25",
                                  "30", "50", "100"});
  // Index 4 is the entry "3", counted from "0.25" at index 0.
  endSize->setCurrentIndex(4);
  SetHint(endSize, "端部記号大きさ");
  Bevel(p3, "BV_Text2r", x);
  TSCheckBox* balloon = MakeCheckBox(p3, "CHB_Text2r", "バルーン", x, 70);
  SetHint(balloon, "チェックを入れるとバルーンを記入します");
  MakePanelLabel(p3, "LB_Text2r", "半径", x, 28);
  TRxCalcEdit* radius = MakeNumEdit(p3, "EB_Text2r", x, 40);
  radius->SetValue(10);
  SetHint(radius, "バルーン半径");
  MakeHistoryButton(p3, "PMH_Text2r", x, 0);
  MakePanelLabel(p3, "LB_Text2rmm", "mm", x, 20);

  x = 2;
  QWidget* font = MakePanelBox(this, "PnlCom_Text", 640);
  auto* faces = new TFontNameComboBox(font);
  faces->setObjectName(QStringLiteral("CB_Font"));
  faces->setGeometry(x, 0, 150, PanelRowHeight);
  x += 152;
  faces->SetValue("ＭＳ Ｐゴシック");
  QRadioButton* yoko = Radio(font, "RB_FontYoko", "横書", x, 50);
  QRadioButton* tate = Radio(font, "RB_FontTate", "縦書", x, 50);
  yoko->setChecked(true);
  const struct {
    const char *Label, *LabelName, *Edit, *History;
    double Initial;
  } sizes[] = {{"高さ", "LB_FontH", "EB_FontH", "PMH_FontH", 3},
               {"幅", "LB_FontW", "EB_FontW", "PMH_FontW", 3},
               {"ﾋﾟｯﾁ", "LB_FontP", "EB_FontP", "PMH_FontP", 0}};
  // The tags 1, 2 and 3 stand for height, width and pitch, and EB_FontHWPChange picks its edit by
  // them. The order of the sizes table must therefore match the order of the names there.
  int tag = 1;
  for (const auto& s : sizes) {
    MakePanelLabel(font, s.LabelName, s.Label, x, 28);
    TRxCalcEdit* edit = MakeNumEdit(font, s.Edit, x, 44, tag);
    edit->SetValue(s.Initial);
    MakeHistoryButton(font, s.History, x, tag);
    // The handler captures its own copy, because tag has moved on by the time the signal arrives.
    const int t = tag++;
    QObject::connect(edit, &QLineEdit::textChanged, this, [this, t] { EB_FontHWPChange(t); });
    Host.Main.WatchEditShortCuts(edit);
    if (t == 1) SetHint(MakeToolButton(font, "SB_FontChain", "連", x, 20, 0, 60),
                        "幅数値を入力すると自動で幅の１／２の\r\n数値を中芯～外に代入する。");
  }
  const char* styles[][2] = {{"btnBold", "B"}, {"btnItalic", "I"}, {"btnUnderline", "U"}, {"btnStrikeOut", "－"}};
  // Button i reports as i + 1, and btnClick turns that number into a name and a style bit; the
  // order here has to agree with the name list there.
  for (int i = 0; i < 4; ++i) {
    TShineSpeedButton* b = MakeToolButton(font, styles[i][0], styles[i][1], x, 22, i + 1, 61 + i);
    b->OnClick = [this, i](TShineSpeedButton&) { btnClick(i + 1); };
  }

  // The form indexes its controls only once built: they are found by their object names.
  const auto box = [this](const char* Name) { return NamedChild<TSCheckBox>(*this, Name); };
  // The index handed to CHB_DisplayClick is also the position in TextOutline, so both name lists
  // must keep the same order.
  for (int i = 0; i < 3; ++i) {
    static const char* const names[] = {"CHB_FontOutLine", "CHB_FontHorizontal", "CHB_FontVertical"};
    if (auto* c = box(names[i])) c->OnClick = [this, i](TPictureCheckControl&) { CHB_DisplayClick(i); };
  }
  if (auto* c = box("CHB_Renzoku")) c->OnClick = [this](TPictureCheckControl&) { CHB_RenzokuClick(); };
  ok->OnClick = [this](TShineSpeedButton&) { SC_Text_SB_OkClick(); };
  update->OnClick = [this](TShineSpeedButton&) {
    if (TFCadSub* host = HostOf(Host)) host->TextChange().SC_Update_OkClick();
  };
  QObject::connect(faces, &QComboBox::currentIndexChanged, this, [this] { CB_FontChange(); });
  // Qt sends clicked for a user's click but not for setChecked, so code that sets these buttons
  // does not turn the text direction by itself.
  QObject::connect(yoko, &QRadioButton::clicked, this, [this] { RB_FontYokoClick(false); });
  QObject::connect(tate, &QRadioButton::clicked, this, [this] { RB_FontYokoClick(true); });
  QObject::connect(end, &QComboBox::currentIndexChanged, this, [this] { CB_Text2_End1Change(); });
  QObject::connect(endSize, &QComboBox::currentTextChanged, this, [this] { CB_Text2_EndSize1Click(); });
  QObject::connect(radius, &QLineEdit::textChanged, this, [this] { EB_Text2rChange(); });
  balloon->OnClick = [this](TPictureCheckControl&) { CHB_Text2rClick(); };
  Host.Main.WatchEditShortCuts(radius);
  QObject::connect(angle, &QLineEdit::textChanged, this, [this] { SI_Text_CB_TKkdFixChange(); });
  QObject::connect(types, &QComboBox::currentIndexChanged, this, [this] { SI_Text_CB_TextTypeChange(); });
  Host.Main.WatchEditShortCuts(angle);
}

// While the single-line command runs, the style is kept in the entry's font, which
// AddTextFromEntry reads at each placement. Otherwise it goes into the typing format of the
// multi-line box, if there is one. Tags outside 1 to 4 are ignored.
void TFCadSubS08::btnClick(int Tag) {
  if (IsNoDrawing() || Tag < 1 || Tag > 4) return;
  auto* b = Get<TShineSpeedButton>(std::array<const char*, 4>{"btnBold", "btnItalic", "btnUnderline",
                                                               "btnStrikeOut"}[std::size_t(Tag - 1)]);
  const bool down = b && b->Down();
  // The tags 1 to 4 give the bits 1, 2, 4 and 8. With bold already set, pressing italic turns
  // Styles from 1 into 3, and releasing it gives 1 again.
  const std::uint8_t bit = std::uint8_t(1u << (Tag - 1));
  if (Host.Main.OpeType == OpeSlot::SingleText) {
    // The single-line entry carries the styles in its font.
    if (QWidget* entry = Host.PanelControl(0, "CB_TextBox")) {
      QFont f = entry->font();
      if (Tag == 1) f.setBold(down);
      if (Tag == 2) f.setItalic(down);
      if (Tag == 3) f.setUnderline(down);
      if (Tag == 4) f.setStrikeOut(down);
      entry->setFont(f);
    }
    return;
  }
  if (TSRichEdit* box = BoxOf(Host)) {
    TCellInfo& typing = box->GetCurCellInfo();
    typing.SetStyles(down ? std::uint8_t(typing.Styles | bit) : std::uint8_t(typing.Styles & ~bit));
  }
}

void TFCadSubS08::CB_FontChange() {
  // Both guards are needed: Loading covers changes this form makes to its own controls,
  // TextLoadGuard those the host makes while it loads a type. Without them loaded values would be
  // written back as if the user had chosen them.
  if (Loading || IsNoDrawing()) return;
  TFCadSub* host = HostOf(Host);
  if (host && host->TextLoadGuard) return;
  const std::string face = ControlText(Find("CB_Font"));
  if (face.empty()) return;
  if (TSRichEdit* box = BoxOf(Host)) box->GetCurCellInfo().SetFontName(face);
  // Only the free size is changed from the panel; under another type the new face reaches the box
  // and leaves the drawing's type table alone.
  if (Host.Main.TextType == 0) CachedDrawing->DrawData.TextStyles[0].FontName = face;
}

// Tag must be 1, 2 or 3, as it indexes the edit names unchecked. A valid number goes to the typing
// format of the box and, for the free size, to the drawing's type 0.
void TFCadSubS08::EB_FontHWPChange(int Tag) {
  if (Loading || IsNoDrawing()) return;
  TFCadSub* host = HostOf(Host);
  if (host && host->TextLoadGuard) return;
  static const char* const edits[] = {"EB_FontH", "EB_FontW", "EB_FontP"};
  const std::string text = ControlText(Find(edits[Tag - 1]));
  if (text.empty()) return;  // an emptied edit leaves everything as it was
  // Only a number typed in full counts; anything else leaves the sizes as they are.
  std::string plain;
  // Commas and spaces are dropped before parsing, so "1,200" is read as 1200.
  for (char c : text)
    if (c != ',' && c != ' ') plain += c;
  char* end = nullptr;
  const double v = std::strtod(plain.c_str(), &end);
  // strtod must have used up the whole text: "12a" stops at the "a" and is refused, and so is a
  // lone "-". A number too large for a double becomes infinity and fails SaneSize.
  if (plain.empty() || !end || *end != '\0' || !SaneSize(v)) return;
  // Linked height and width: the height typed sets the width too.
  if (Tag == 1) {
    auto* chain = Get<TShineSpeedButton>("SB_FontChain");
    // The link holds while the button is up; pressed down, it lets height and width differ.
    if (chain && !chain->Down()) {
      // Loading stops the width edit's own change signal from entering this method again. The
      // width is stored by the last line instead.
      Loading = true;
      SetControlValue(Find("EB_FontW"), v);
      Loading = false;
    }
  }
  // A null pointer here means a type other than the free size, and the writes below then reach
  // only the box.
  TIni_MojiSyu* free = Host.Main.TextType == 0 ? &CachedDrawing->DrawData.TextStyles[0] : nullptr;
  TSRichEdit* box = BoxOf(Host);
  TCellInfo* typing = box ? &box->GetCurCellInfo() : nullptr;
  const auto both = [&](int T, double V) {
    if (T == 1) { if (typing) typing->SetHeight(V); if (free) free->Height = V; }
    if (T == 2) { if (typing) typing->SetWidth(V); if (free) free->Width = V; }
    if (T == 3) { if (typing) typing->SetSpace(V); if (free) free->Spacing = V; }
  };
  both(Tag, v);
  // A new height always stores the width as well, as it stands in its edit. Typing 5 while linked
  // stores 5 and 5; unlinked with a width of 3 it stores 5 and 3.
  if (Tag == 1) both(2, ControlValue(Find("EB_FontW"), v));
}

void TFCadSubS08::SI_Text_CB_TKkdFixChange() {
  if (Loading || IsNoDrawing()) return;
  const double a = TypedValue(Find("SI_Text_CB_TKkdFix"));
  // Text that gives no finite number, such as a half-typed entry, leaves the last angle in force.
  if (!std::isfinite(a)) return;
  Host.Main.InputConstraints.FixedAngle = a;
  const int ope = Host.Main.OpeType;
  // FixedAngle keeps the typed fraction, but the box gets whole degrees, halves rounded up: 12.5
  // becomes 13 and -12.5 becomes -12. The range test relies on the text commands' slot numbers
  // lying between MultiText and SingleText.
  if (ope == OpeSlot::Select || (ope >= OpeSlot::MultiText && ope <= OpeSlot::SingleText))
    if (TSRichEdit* box = BoxOf(Host)) box->SetAngle(std::floor(a + 0.5));
}

void TFCadSubS08::SI_Text_CB_TextTypeChange() {
  if (Loading || IsNoDrawing()) return;
  TFCadSub* host = HostOf(Host);
  if (host && host->TextLoadGuard) return;
  auto* types = Get<QComboBox>("SI_Text_CB_TextType");
  // A combo box reports index -1 when nothing is selected, for instance while its list is emptied,
  // and that must not change the type.
  if (!types || types->currentIndex() < 0) return;
  Host.Main.TextType = std::clamp(types->currentIndex(), 0, 255);
  if (host) {
    // The style is loaded first because the next step spreads the box's current typing format over
    // its whole text; in the other order the text would take the previous type's format.
    host->Panels().LoadTextStyleToPanel();
    // Every character of the open box takes the type's face and sizes.
    if (TSRichEdit* box = BoxOf(Host); box && box->isVisible() && !box->GetText().empty())
      box->ApplyCellInfo(box->GetCurCellInfo());
    // The pen can be chosen only with the free size. QoiText3Final enables the list again when the
    // single-line command ends.
    if (QWidget* pen = Host.Main.CB_Pen)
      pen->setEnabled(Host.Main.TextType == 0);
  }
}

// Index must be 0 to 2. Only the main window's switches are set, so it needs no drawing; texts
// placed by the single-line command pick them up from there.
void TFCadSubS08::CHB_DisplayClick(int Index) {
  static const char* const names[] = {"CHB_FontOutLine", "CHB_FontHorizontal", "CHB_FontVertical"};
  Host.Main.TextOutline[std::size_t(Index)] = ControlChecked(Find(names[Index]));
}

void TFCadSubS08::CHB_RenzokuClick() {
  Host.Main.ContinuousText = ControlChecked(Find("CHB_Renzoku"));
  // Switching in either direction drops the preview text, so nothing held from before the click is
  // carried into the new mode.
  if (TFCadSub* host = HostOf(Host)) host->PreviewText.clear();
}

// The button has two uses: with typed text in a visible box it commits that text, and in all other
// cases it acts like a click on the drawing.
void TFCadSubS08::SC_Text_SB_OkClick() {
  if (IsNoDrawing()) return;
  TFCadSub* host = HostOf(Host);
  if (!host) return;
  TSRichEdit* box = BoxOf(Host);
  if (box && box->isVisible() && !box->GetText().empty()) host->CommitTextBox();
  else host->Command<TMTextCommand>().PlaceText(TCommandSnap{});  // a box at (0, 0)
}

// Switches the angle, the box and the face list together: vertical writing means 270 degrees and
// "@" faces, horizontal 0 degrees and plain faces. The preview is taken off first and put back
// only if it was up before.
void TFCadSubS08::RB_FontYokoClick(bool Vertical) {
  if (IsNoDrawing()) return;
  auto* faces = Get<TFontNameComboBox>("CB_Font");
  TSRichEdit* box = BoxOf(Host);
  const int ope = Host.Main.OpeType;
  const bool previewed = ope == OpeSlot::Select || (ope >= OpeSlot::MultiText && ope <= OpeSlot::SingleText);
  TFCadSub* host = HostOf(Host);
  const bool shown = previewed && host && host->XorShown;
  if (previewed) CachedDrawing->SetXorPreview(1, 0);
  const double angle = Vertical ? 270 : 0;
  // With Loading set, the new edit text does not run SI_Text_CB_TKkdFixChange. The angle is passed
  // on by the lines below, which also treat the Change operation differently.
  Loading = true;
  SetControlText(Find("SI_Text_CB_TKkdFix"), Vertical ? "270" : "0");
  Loading = false;
  Host.Main.InputConstraints.FixedAngle = angle;
  if (box) {
    box->SetVertical(Vertical);
    // In the Change operation a switch to vertical leaves the box's angle as it was, while a
    // switch to horizontal still sets it to 0.
    if (!(Vertical && ope == OpeSlot::Change)) box->SetAngle(angle);
  }
  if (faces) {
    // Rebuilding the list can move its current index several times. The signals are blocked so
    // that CB_FontChange does not run on passing values, and it is called once at the end with the
    // final face.
    const QSignalBlocker quiet(faces);
    // The list keeps the kinds it collects and only adds or drops the "@" faces: the
    // faces the drawings name ("ＭＳ ゴシック" …) are this platform's mapped faces, which
    // a TrueType-only list would drop.
    TFontNameFilters collect = faces->CollectFilters();
    if (Vertical) collect.Include(fnfLyingFont);
    else collect.Exclude(fnfLyingFont);
    faces->SetCollectFilters(collect);
    faces->SetExclusiveFilters(Vertical ? TFontNameFilters{fnfLyingFont} : TFontNameFilters{});
    std::string face = ControlText(faces);
    // An "@" already there is removed before one is added, so a repeated click on vertical does
    // not give "@@".
    if (!face.empty() && face[0] == '@') face.erase(0, 1);
    if (Vertical) face.insert(0, "@");
    bool listed = false;
    for (int i = 0; i < faces->count() && !listed; ++i) listed = QStringToSjis(faces->itemText(i)) == face;
    // A face without a counterpart in the new direction falls back to the default one, with "@"
    // when vertical, so the list does not name a face it lacks.
    faces->SetValue(listed ? face : std::string(Vertical ? "@ＭＳ ゴシック" : "ＭＳ ゴシック"));
  }
  if (shown) CachedDrawing->SetXorPreview(1, 1);
  // The box's caret face follows the list as a font change would.
  CB_FontChange();
}

// The leader's end symbol is part of its preview: changed between a hide and a show.
void TFCadSubS08::CB_Text2_End1Change() {
  auto* end = Get<QComboBox>("CB_Text2_End1");
  if (!end || end->currentIndex() < 0) return;
  const auto take = [&] { Host.Main.LeaderEndKind = std::uint8_t(end->currentIndex()); };
  // Without a drawing there is no preview to hide, but the choice is still kept for later.
  if (IsNoDrawing()) return take();
  WithPreviewOff(Host, *CachedDrawing, take);
}

void TFCadSubS08::CB_Text2_EndSize1Click() {
  const double v = TypedValue(Find("CB_Text2_EndSize1"));
  // The list can be typed into, so this runs on unfinished numbers too: "0." is refused because it
  // is zero, and "0.5" is taken.
  if (!std::isfinite(v) || !(v > 0) || v >= 1e4) return;
  const auto take = [&] { Host.Main.LeaderEndSize = v; };
  if (IsNoDrawing()) return take();
  WithPreviewOff(Host, *CachedDrawing, take);
}

void TFCadSubS08::CHB_Text2rClick() {
  if (IsNoDrawing()) return;
  TFCadMDI& d = *CachedDrawing;
  WithPreviewOff(Host, d, [&] {
    // This tests the option as it was before the click, so it must stay above the line that sets
    // the new value. The placing point is reset only when the balloon had been on.
    if (TFCadSub* host = HostOf(Host); host && d.InpData.TextOption != 0) host->PlacePoint = {0, 0};
    const bool on = ControlChecked(Find("CHB_Text2r"));
    d.InpData.TextOption = on ? 1 : 0;
    // The radius edit, its labels and its history button are usable only while the balloon is
    // ticked.
    for (const char* name : {"EB_Text2r", "LB_Text2r", "PMH_Text2r", "LB_Text2rmm"})
      if (QWidget* w = Find(name)) w->setEnabled(on);
    SetEditEnabledLook(Find("EB_Text2r"), on);
  });
}

void TFCadSubS08::EB_Text2rChange() {
  if (Loading || IsNoDrawing()) return;
  const double v = TypedValue(Find("EB_Text2r"));
  // A radius that is no size leaves the balloon as it is.
  if (!std::isfinite(v) || !(v > 0) || v >= 1e4) return;
  // The radius is changed between a hide and a show, so that a preview drawn with the old radius
  // is removed before the new value applies.
  WithPreviewOff(Host, *CachedDrawing, [&] { Host.Main.BalloonRadius = v; });
}

void TFCadSubS08::SI_Text_CB_TextMasterClick() {
  if (IsNoDrawing()) return;
  // A QPointer turns null when its object is deleted. exec() runs its own event loop, so the
  // drawing can be closed meanwhile, and the copy back must go to the drawing the dialog was
  // opened for.
  QPointer<TFCadMDI> d = CachedDrawing;
  std::unique_ptr<TFCadEnvMojiSyu> dialog = std::make_unique<TFCadEnvMojiSyu>(this);
  // The dialog works on a copy of the type table, so cancelling leaves the drawing's types
  // untouched.
  CopyIniMojiSyu(d->DrawData.TextStyles, dialog->MojiSyu);
  dialog->Pens = d->DrawData.Pens;
  const int result = dialog->exec();
  // The drawing may have gone while the dialog was up.
  if (result != QDialog::Accepted || !d) return;
  CopyIniMojiSyu(dialog->MojiSyu, d->DrawData.TextStyles);
  // The current type may be among those just edited, so the panel loads its values again.
  if (TFCadSub* host = HostOf(Host)) host->Panels().LoadTextStyleToPanel();
}

// The number must match the 8 given to the base class and used in the SubPanel and PanelControl
// calls. Registration has to happen before the panel is first requested.
void RegisterTextPanel() {
  RegisterSubPanelFactory(8, [](TPanelHost& Host) -> TFCadSubPanel* { return new TFCadSubS08(Host); });
}
