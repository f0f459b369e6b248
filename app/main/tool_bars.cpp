// The seventeen tool bars: their wide, simple and hidden layouts read from the layout
// files of the settings folder, the visibility flags, the tool-bar dialog and the
// close buttons of floating tool bars.
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QToolBar>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/commands/dialog_launchers.h"
#include "app/main/attribute_combos.h"
#include "app/main/cad_main.h"
#include "app/main/main_window_parts.h"
#include "app/main/main_controls.h"
#include "app/main/main_look.h"
#include "app/window/cad_mdi.h"
#include "model/environment/paper_sizes.h"
#include "app/main/mode_palettes.h"
#include "app/main/settings_programs.h"
#include "app/main/toolbar_layout.h"
#include "components/controls/shine_speed_button.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/named_child.h"

namespace {

QString Q(const std::string& S) { return SjisToQString(S); }

// The tool bars that no other part of the main window builds.
struct TOwnBar {
  int Tag;
  const char* Name;
  const char* Title;
};
const TOwnBar OwnBars[] = {{15, "TB_15", "図面配置呼出"}, {16, "TB_16", "表示ツール"}, {17, "TB_17", "数値入力バー"}};

// A floating tool bar closed by its close button: the tool bar hides itself, the main
// window clears its flag.
class TToolBarCloseWatch : public QObject {
public:
  TToolBarCloseWatch(TMainWindowParts& P, TFCadMain& M) : QObject(&M), Main(P) {}
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Close)
      if (auto* bar = qobject_cast<QToolBar*>(Watched)) {
        bar->hide();
        Main.TB_1Close(bar);
      }
    return QObject::eventFilter(Watched, Event);
  }

private:
  TMainWindowParts& Main;
};

// Button widths of the two layouts (wide, simple), by button name.
struct TWidthRow {
  std::vector<std::string> Buttons;
  int Wide, Simple;
};
const std::vector<TWidthRow>& WidthRows() {
  static const std::vector<TWidthRow> rows = [] {
    std::vector<TWidthRow> r(4);
    std::vector<std::string>& mode = r[0].Buttons;
    for (int n : {1, 2, 3, 4, 5, 6, 7, 10, 11, 20, 21, 22, 23, 30, 31, 40, 41, 42, 43, 44, 45, 46, 50, 51, 52, 53, 54,
                  55, 56, 99}) {
      char name[16];
      std::snprintf(name, sizeof name, "SB_Mode%02d", n);
      mode.push_back(name);
    }
    for (const char* b : {"SB_Select_Any", "SB_Select_Line", "SB_Select_Text", "SB_Select_Sun", "SB_Poly_Rect",
                          "SB_Poly_Polygon", "SB_Ts_End", "SB_Ts_Kjn", "SB_OffsMove", "SB_OffsCopy"})
      mode.push_back(b);
    for (int i = 1; i <= 6; ++i) mode.push_back("SB_ARC" + std::to_string(i));
    for (int i = 1; i <= 6; ++i) mode.push_back("SB_Line_" + std::to_string(i));
    for (int i = 1; i <= 4; ++i) mode.push_back("SB_Curve_" + std::to_string(i));
    for (int i = 1; i <= 8; ++i) mode.push_back("SB_Sun" + std::to_string(i));
    for (int i = 1; i <= 4; ++i) mode.push_back("SB_Measure" + std::to_string(i));
    r[0].Wide = 86;
    r[0].Simple = 31;
    r[1] = {{"SB_New", "SB_Open", "SB_Save", "SB_ins", "SB_Print", "SB_AnyPlot"}, 50, 24};
    r[2] = {{"SB_Haichi"}, 81, 31};
    r[3] = {{"SB_Mode98"}, 82, 26};
    return r;
  }();
  return rows;
}
constexpr int PaletteWide = 89, PaletteSimple = 34;

// The simple layout shows no captions; a button without a picture of its own shows the
// first character of its caption instead, so that it stays recognisable.
QImage CaptionGlyph(const std::string& Caption) {
  QString text = Q(Caption).trimmed();
  // The button takes its glyph's bottom-left colour as transparent and paints the rest
  // opaque: the ground is a colour the text never has, and the text is drawn without
  // smoothing, so no pixel between the two shows.
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(QColor(255, 0, 255));
  if (text.isEmpty()) return image;
  QPainter p(&image);
  QFont f = p.font();
  f.setPixelSize(14);
  f.setStyleStrategy(QFont::NoAntialias);
  p.setFont(f);
  p.setPen(Qt::black);
  p.drawText(image.rect(), Qt::AlignCenter, text.left(1));
  return image;
}

std::string ToolBarKey(int N) { return "ツールバー表示" + std::to_string(N); }

}  // namespace

void TMainWindowParts::RegisterToolBars(QMenu* View) {
  // The buttons of the companion programs: the layout program and the settings.
  for (const TOwnBar& own : OwnBars) {
    if (FindNamedChild<QToolBar>(Main, own.Name)) continue;  // built at an earlier call
    // Along the bottom edge, so that the top rows keep the window's width.
    auto* bar = new QToolBar(Q(own.Title), &Main);
    Main.addToolBar(Qt::BottomToolBarArea, bar);
    bar->setObjectName(QString::fromLatin1(own.Name));
    if (own.Tag == 15) {
      SB_Haichi = MakeButton(bar, "図面配置", "専用CAD図面配置画面の呼び出し", 81);
      SB_Haichi->setObjectName(QStringLiteral("SB_Haichi"));
      SB_Haichi->OnClick = [this](TShineSpeedButton&) { SB_HaichiClick(); };
      bar->addWidget(SB_Haichi);
    } else if (own.Tag == 16) {
      SB_IniSet = MakeButton(bar, "環境設定", "環境設定", 64);
      SB_IniSet->setObjectName(QStringLiteral("SB_IniSet"));
      SB_IniSet->OnClick = [this](TShineSpeedButton&) { SB_IniSetClick(); };
      bar->addWidget(SB_IniSet);
      BtnCol = MakeButton(bar, "表示色", "画面表示色切り換え", 52);
      BtnCol->setObjectName(QStringLiteral("BtnCol"));
      BtnCol->OnClick = [this](TShineSpeedButton&) { BtnColClick(); };
      bar->addWidget(BtnCol);
    } else {
      // The numeric input bar is always there, but holds nothing of its own: the values of
      // a command are typed in the command's bars. No handle either, so it takes no room.
      bar->setMovable(false);
    }
    // As tall as the text bar beside them: the bottom row keeps its height when a text
    // command shows that bar or hides it, so the drawing does not jump.
    if (QToolBar* text = NamedChild<QToolBar>(Main, "TB_SubMText"))
      bar->setMinimumHeight(text->sizeHint().height());
  }
  auto* watch = new TToolBarCloseWatch(*this, Main);
  for (int n = 1; n <= 17; ++n) {
    auto* bar = NamedChild<QToolBar>(Main, "TB_" + std::to_string(n));
    bar->setProperty("Tag", n);
    bar->installEventFilter(watch);
    ToolBars[std::size_t(n)] = bar;
    ToolBarVisible[std::size_t(n)] = true;
  }

  QMenu* tools = View->addMenu(Q("ツールバー(&B)"));
  PMK_ToolWide = tools->addAction(Q("ワイド(&W)"));
  PMK_ToolSimple = tools->addAction(Q("シンプル(&S)"));
  PMK_ToolHide = tools->addAction(Q("非表示(&H)"));
  for (QAction* a : {PMK_ToolWide, PMK_ToolSimple, PMK_ToolHide}) a->setCheckable(true);
  PMK_ToolWide->setChecked(true);
  tools->addSeparator();
  PMK_ToolCustom = tools->addAction(Q("表示切替(&E)"));
  PMK_Scale = View->addAction(Q("図面縮尺設定"));
  QObject::connect(PMK_ToolWide, &QAction::triggered, this, [this] { PMK_ToolWideClick(); });
  QObject::connect(PMK_ToolSimple, &QAction::triggered, this, [this] { PMK_ToolSimpleClick(); });
  QObject::connect(PMK_ToolHide, &QAction::triggered, this, [this] { PMK_ToolHideClick(); });
  QObject::connect(PMK_ToolCustom, &QAction::triggered, this, [this] { PMK_ToolCustomClick(); });
  QObject::connect(PMK_Scale, &QAction::triggered, this, [this] { PMK_ScaleClick(); });
  // The paper of the current drawing, on the paper and print-scale bar.
  if (!Main.CBox1 && ToolBars[2]) {
    Main.CBox1 = new QComboBox(ToolBars[2]);
    Main.CBox1->setObjectName(QStringLiteral("CBox1"));
    Main.CBox1->setToolTip(Q("用紙サイズ設定"));
    QAction* first = ToolBars[2]->actions().isEmpty() ? nullptr : ToolBars[2]->actions().first();
    ToolBars[2]->insertWidget(first, Main.CBox1);
    // The last entry is the custom paper: choosing it takes the drawing's custom paper,
    // then offers its sizes for editing.
    QObject::connect(Main.CBox1, QOverload<int>::of(&QComboBox::activated), this, [this](int Index) {
      TMainAttributes::Of(Main).CBox1Change(Index);
      if (Index == Main.CBox1->count() - 1) Main.CBox1CustomClick();
    });
  }
  // Every menu of the menu bar is drawn by the program.
  auto* style = new TMenuItemStyle();
  style->setParent(&Main);
  for (QMenu* m : Main.menuBar()->findChildren<QMenu*>()) m->setStyle(style);
  for (QMenu* m : Main.findChildren<QMenu*>()) m->setStyle(style);
  ApplyButtonLayout(1);
}

void TMainWindowParts::ApplyButtonLayout(std::uint8_t Layout) {
  const bool wide = Layout == 1;
  // The palettes first: their buttons that the table names take the table's width after.
  for (int n = 1; n <= 10; ++n) {
    TFCad_DDForm* form = Main.DDForms[std::size_t(n)];
    if (!form || !form->Panel) continue;
    const int w = wide ? PaletteWide : PaletteSimple;
    form->Panel->setFixedWidth(w);
    for (TShineSpeedButton* b : form->Buttons) b->setFixedWidth(w - 5);
    form->setFixedWidth(w);
  }
  // One walk over the window's widgets: a search by name walked all of them for every name.
  std::unordered_map<std::string, std::vector<TShineSpeedButton*>> byName;
  for (QWidget* w : Main.findChildren<QWidget*>())
    if (auto* b = dynamic_cast<TShineSpeedButton*>(w)) byName[w->objectName().toStdString()].push_back(b);
  for (const TWidthRow& row : WidthRows())
    for (const std::string& name : row.Buttons) {
      const auto found = byName.find(name);
      if (found == byName.end()) continue;
      for (TShineSpeedButton* b : found->second) {
        b->setFixedWidth(wide ? row.Wide : row.Simple);
        b->SetShowCaption(wide);
        if (!wide && b->Glyph().isNull()) {
          const QImage glyph = CaptionGlyph(b->Caption());
          b->SetGlyph(&glyph);
          b->setProperty("CaptionGlyph", true);
        } else if (wide && b->property("CaptionGlyph").toBool()) {
          b->SetGlyph(nullptr);
          b->setProperty("CaptionGlyph", false);
        }
      }
    }
}

void TMainWindowParts::ShowToolBarsByFlags() {
  for (int n = 1; n <= 17; ++n)
    if (QToolBar* bar = ToolBars[std::size_t(n)]) bar->setVisible(ToolBarVisible[std::size_t(n)]);
}

namespace {
void ApplyLayoutFile(TMainWindowParts& M, std::uint8_t Layout, const char* File) {
  M.ToolBarLayout = Layout;
  QPoint monitor(0, 0);
  if (const QScreen* s = M.Main.screen()) monitor = s->geometry().topLeft();
  M.PMK_ToolWide->setChecked(Layout == 1);
  M.PMK_ToolSimple->setChecked(Layout == 2);
  M.PMK_ToolHide->setChecked(Layout == 3);
  // Not repainted while the tool bars move, so that the window is rearranged once.
  M.Main.setUpdatesEnabled(false);
  TIniFile ini(SettingsDir + File, TIniMode::InMemory);
  M.ApplyButtonLayout(Layout);
  for (int n = 1; n <= 17; ++n) M.ToolBarVisible[std::size_t(n)] = ini.ReadBool("MainWindow", ToolBarKey(n), true);
  // The numeric input bar is always there.
  M.ToolBarVisible[17] = true;
  M.ShowToolBarsByFlags();
  LoadToolbarLayout(M.Main, ini, "ToolWindow", monitor.y(), monitor.x());
  M.Main.setUpdatesEnabled(true);
}
}  // namespace

void TMainWindowParts::PMK_ToolWideClick() { ApplyLayoutFile(*this, 1, "ToolWide.ini"); }
void TMainWindowParts::PMK_ToolSimpleClick() { ApplyLayoutFile(*this, 2, "ToolSimple.ini"); }

void TMainWindowParts::PMK_ToolHideClick() {
  ToolBarLayout = 3;
  PMK_ToolWide->setChecked(false);
  PMK_ToolSimple->setChecked(false);
  PMK_ToolHide->setChecked(true);
  for (int n = 1; n <= 17; ++n) ToolBarVisible[std::size_t(n)] = false;
  ShowToolBarsByFlags();
}

void TMainWindowParts::PMK_ToolCustomClick() {
  // Without the drawing-defaults program its tool bar has nothing to call.
  if (CompanionProgram("KVE_EX").empty()) ToolBarVisible[15] = false;
  TToolBarFlags flags{};
  for (int n = 1; n <= 17; ++n) flags[std::size_t(n - 1)] = ToolBarVisible[std::size_t(n)];
  bool remember = ToolBarRemember;
  if (!ExecToolCustomDialog(flags, remember)) return;
  for (int n = 1; n <= 17; ++n) ToolBarVisible[std::size_t(n)] = flags[std::size_t(n - 1)];
  ShowToolBarsByFlags();
  ToolBarRemember = remember;
}

void TMainWindowParts::TB_1Close(QToolBar* Sender) {
  const int n = Sender ? Sender->property("Tag").toInt() : 0;
  if (n >= 1 && n <= 17) ToolBarVisible[std::size_t(n)] = false;
}

void TMainWindowParts::PMK_ScaleClick() {
  ToolBarVisible[13] = true;
  if (ToolBars[13]) ToolBars[13]->show();
}
