// The command host's own controls: created on the host, then moved into the main
// window's sub-input and sub-command bars (and the text bar), where the commands show
// the ones they need. The host keeps them hidden until a command asks for them.
#include "app/commands/work/command_panels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolBar>
#include <cstring>

#include "app/commands/cad_sub.h"
#include "app/panels/sub_panel_form.h"
#include "app/window/main_link.h"
#include "components/combos/q_his_combo.h"
#include "components/controls/radio_grid.h"
#include "components/controls/shine_speed_button.h"
#include "model/environment/main_settings.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/named_child.h"
#include "platform/program_check.h"

namespace {
enum class TBar : std::uint8_t { SubInput, SubCommand, Text };

struct THostControl {
  const char* Name;
  TBar Bar;
};

// In the order the host moves them.
const THostControl HostControls[] = {
    {"EB_FocusDumy", TBar::SubInput},         {"SI_Select_CHB_SelRevRange", TBar::SubInput},
    {"SI_Select_SB_SelAll", TBar::SubInput},  {"SI_Select_SB_SelOff", TBar::SubInput},
    {"SI_Select_SB_SelRev", TBar::SubInput},  {"SI_Select_SB_KitenSel", TBar::SubInput},
    {"SI_Select_SB_Rev", TBar::SubInput},     {"SI_Select_SB_Overlap", TBar::SubInput},
    {"SI_Select_Pnl_1", TBar::SubInput},      {"SI_Select2_CB_MMode", TBar::SubInput},
    {"SI_Select2_LB_1", TBar::SubInput},      {"SI_Select2_LB_2", TBar::SubInput},
    {"SI_Select2_LB_3", TBar::SubInput},      {"SI_Select2_LB_4", TBar::SubInput},
    {"SI_Select2_LB_5", TBar::SubInput},      {"SI_Select2_BV_1", TBar::SubInput},
    {"SI_Select2_BV_2", TBar::SubInput},      {"SI_Select2_BV_3", TBar::SubInput},
    {"CHB_WRay", TBar::SubInput},             {"CHB_WStyle", TBar::SubInput},
    {"GE_Pnl_PosXY", TBar::SubInput},         {"SI_Select2_CB_Ratio", TBar::SubInput},
    {"SI_Select2_CB_Angle", TBar::SubInput},  {"SB_PMH_RotKkd", TBar::SubInput},
    {"CB_FillColor", TBar::SubInput},         {"CB_FillColor2", TBar::SubInput},
    {"SC_Offs_SG_Mode", TBar::SubInput},      {"Pnl_Sel_Snap", TBar::SubCommand},
    {"SC_Select_SB_SelOk", TBar::SubCommand}, {"SC_Select_SB_Del", TBar::SubCommand},
    {"SC_Select_SB_DelNon", TBar::SubCommand}, {"SB_Rep", TBar::SubCommand},
    {"GE_Pnl_Select", TBar::SubCommand},      {"SB_Mode101", TBar::SubCommand},
    {"SC_Select_BV_1", TBar::SubCommand},     {"SC_Select_BV_2", TBar::SubCommand},
    {"SC_Select_SB_Copy", TBar::SubCommand},  {"SC_Select_SB_Cut", TBar::SubCommand},
    {"SC_Select_SB_Delete", TBar::SubCommand}, {"SC_All_BV", TBar::SubCommand},
    {"SG_Ts", TBar::SubCommand},              {"SC_Houraku_Ok", TBar::SubCommand},
    {"SC_Overlap_SB_Ok", TBar::SubCommand},   {"SC_Overlap_CHB_Joint", TBar::SubCommand},
    {"SC_Overlap_CHB_Attr", TBar::SubCommand}, {"SC_Param_Ok", TBar::SubCommand},
    {"SC_Param_ReSel", TBar::SubCommand},     {"SI_Select_BV_1", TBar::SubInput},
    {"SI_Select_BV_2", TBar::SubInput},       {"SI_Select_BV_3", TBar::SubInput},
    {"SI_Select_BV_4", TBar::SubInput},       {"SI_Select_BV_5", TBar::SubInput},
    {"SI_Select_BV_6", TBar::SubInput},       {"CB_TextBox", TBar::Text},
};

struct THostCaption {
  const char* Name;
  const char* Caption;
  const char* Hint;
};
const THostCaption HostCaptions[] = {
    {"SI_Select_CHB_SelRevRange", "範囲外選択", "矩形の範囲外の要素の選択状態を切り替えます。"},
    {"SI_Select_SB_SelAll", "すべて選択", nullptr},
    {"SI_Select_SB_SelOff", "選択解除", nullptr},
    {"SI_Select_SB_SelRev", "選択反転", nullptr},
    {"SI_Select_SB_KitenSel", "移動基点指示", nullptr},
    {"SI_Select_SB_Rev", "反転基準線指示", nullptr},
    {"SI_Select_SB_Overlap", "重複線処理実行", "重複線要素を除去"},
    {"SC_Select_SB_SelOk", "確定", nullptr},
    {"SC_Select_SB_Del", "選択データ削除", nullptr},
    {"SC_Select_SB_DelNon", "非選択データ削除", nullptr},
    {"SC_Select_SB_Copy", "コピー", nullptr},
    {"SC_Select_SB_Cut", "切り取り", nullptr},
    {"SC_Select_SB_Delete", "削除", nullptr},
    {"SB_Rep", "連続複写", "連続複写処理実行 [Enterキー]"},
    {"CHB_WRay", "記入レイヤに貼付", nullptr},
    {"CHB_WStyle", "記入線種で貼付", nullptr},
    {"SC_Houraku_Ok", "確定", nullptr},
    {"SC_Overlap_SB_Ok", "確定", nullptr},
    {"SC_Overlap_CHB_Joint", "連結処理", nullptr},
    {"SC_Overlap_CHB_Attr", "属性検索", nullptr},
    {"SC_Param_Ok", "変形範囲確定", "パラメトリック選択範囲の確定"},
    {"SC_Param_ReSel", "再選択", "選択範囲を再選択"},
};

bool Has(const char* Name, const char* Part) { return std::strstr(Name, Part) != nullptr; }

// A control of the kind its name prefix says.
QWidget* MakeControl(const char* Name, QWidget* Parent) {
  QWidget* w = nullptr;
  if (Has(Name, "SG_")) {
    w = new TRadioGrid(Parent);
  } else if (Has(Name, "CHB_")) {
    w = new QCheckBox(Parent);
  } else if (Has(Name, "_LB_")) {
    w = new QLabel(Parent);
  } else if (Has(Name, "BV")) {
    auto* f = new QFrame(Parent);
    f->setFrameShape(QFrame::VLine);
    f->setFrameShadow(QFrame::Sunken);
    w = f;
  } else if (std::strcmp(Name, "CB_TextBox") == 0) {
    auto* entry = new TQHisCombo(Parent);  // keeps the typed texts as a history
    entry->SetHint("文字列入力：　[Enterｷｰ]で文字列確定");
    entry->SetShowHint(true);
    // A self-painted combo has no width of its own in a row: give it room for a line
    // of text, as wide as the text bar it sits in.
    entry->setMinimumWidth(330);
    w = entry;
  } else if (Has(Name, "CB_")) {
    w = new QComboBox(Parent);
  } else if (Has(Name, "EB_")) {
    w = new QLineEdit(Parent);
  } else if (Has(Name, "SB_") || std::strncmp(Name, "SC_", 3) == 0) {
    w = new TShineSpeedButton(Parent);
  } else {
    w = new QWidget(Parent);
  }
  w->setObjectName(QString::fromLatin1(Name));
  return w;
}

// The focus dummy only holds the keyboard focus while a lent control is moved or a
// command wants the focus off its edits: it stays a shown, enabled edit (a hidden one
// cannot take the focus) but outside the bar's row, without size or frame, so it takes
// no room and shows nothing.
void HideFocusDummy(QWidget& Dummy) {
  if (QWidget* bar = Dummy.parentWidget(); bar && bar->layout()) bar->layout()->removeWidget(&Dummy);
  if (auto* edit = qobject_cast<QLineEdit*>(&Dummy)) edit->setFrame(false);
  Dummy.setFixedSize(0, 0);
  Dummy.move(0, 0);
  Dummy.setFocusPolicy(Qt::ClickFocus);
}

}  // namespace

void TCommandPanels::BuildControls() {
  SubCmd_Arc = new QWidget(&Host);
  SubCmd_Arc->setObjectName(QStringLiteral("SubCmd_Arc"));
  for (const THostControl& c : HostControls) {
    if (std::strcmp(c.Name, "SB_Mode101") == 0) continue;  // the main window's own button
    QWidget* w = MakeControl(c.Name, c.Name == std::string("SC_Offs_SG_Mode") ? SubCmd_Arc.data() : &Host);
    OwnControls.push_back(w);
  }
  // The captions of the host's buttons and check boxes (the commands change some while
  // they run), so that each shows what it does and takes the room its caption needs.
  for (const THostCaption& c : HostCaptions) {
    QWidget* w = NamedChild<QWidget>(Host, c.Name);
    if (auto* b = dynamic_cast<TShineSpeedButton*>(w)) b->SetCaption(c.Caption);
    else if (auto* box = qobject_cast<QCheckBox*>(w)) box->setText(SjisToQString(c.Caption));
    if (w && c.Hint) w->setToolTip(SjisToQString(c.Hint));
  }
  SC_Offs_SG_Mode = NamedChild<QTableWidget>(Host, "SC_Offs_SG_Mode");
  SG_Ts = NamedChild<QTableWidget>(Host, "SG_Ts");
  CB_TextBox = NamedChild<QWidget>(Host, "CB_TextBox");
}

void TCommandPanels::FillModeGrids() {
  static_cast<TRadioGrid*>(SC_Offs_SG_Mode.data())->SetRows({" 移動モード ", " コピーモード"});
  static_cast<TRadioGrid*>(SG_Ts.data())->SetRows({" 端点自由伸縮  ", " 指定基準線まで伸縮 "});
}

QWidget* TCommandPanels::Control(const std::string& Name) const {
  for (const QPointer<QWidget>& w : MovedControls)
    if (w && w->objectName() == QString::fromStdString(Name)) return w;
  ProgramCheckFailed("no moved control \"" + Name + "\" on the command host");
}

void TCommandPanels::LoadButtonWallpaper() {
  QImage picture;
  if (!LoadButtonWallpaperPicture(picture)) return;
  for (const char* name : {"Pnl_Sel_Snap", "GE_Pnl_PosXY", "GE_Pnl_Select", "SG_Ts", "SC_Offs_SG_Mode"})
    SetWallpaper(NamedChild<QWidget>(Host, name), picture);
}

void TCommandPanels::MoveControlsIntoBars() {
  for (const THostControl& c : HostControls) {
    QWidget* w = std::strcmp(c.Name, "SB_Mode101") == 0 ? static_cast<QWidget*>(Main.SB_Mode101)
                                                         : NamedChild<QWidget>(Host, c.Name);
    if (!w) continue;
    QWidget* bar = c.Bar == TBar::SubInput ? Main.pnl_SubInp : c.Bar == TBar::SubCommand ? Main.Pnl_SubCmd : Main.pnl_SubMText;
    Main.AddToCommandBar(bar, w);
    if (std::strcmp(c.Name, "EB_FocusDumy") == 0) HideFocusDummy(*w);
    MovedControls.emplace_back(w);
  }
  if (Main.TB_SubMText) Main.TB_SubMText->hide();
}
