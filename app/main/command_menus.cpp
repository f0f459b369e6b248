// Menu items that start a command in a chosen variant, and the handlers that prepare the
// edit menu, the selection popup and the drawing tabs' popup before they open.
#include <QAction>
#include <QMenu>

#include "app/main/cad_main.h"
#include "app/main/main_controls.h"
#include "app/main/selected_curves.h"
#include "app/window/cad_mdi.h"
#include "components/controls/shine_speed_button.h"
#include "platform/clipboard_formats.h"
#include "platform/codepage.h"

namespace {
struct TVariantItem {
  const char* Caption;
  const char* Button;
  std::uint8_t SubMode;
};

// The draw menu's variant items, by the submenu they sit in.
struct TVariantMenu {
  const char* Title;
  std::vector<TVariantItem> Items;
};

const std::vector<TVariantMenu>& VariantMenus() {
  static const std::vector<TVariantMenu> menus = {
      {"曲線(&C)",
       {{"ベジェ曲線(&B)", "SB_Mode04", 38},
        {"自由スプライン曲線(&S)", "SB_Mode04", 39},
        {"Ｂ-スプライン曲線(&T)", "SB_Mode04", 40},
        {"手書き線(&F)", "SB_Mode04", 41}}},
      {"図形(&G)", {{"接円(&J)", "SB_Mode03", 10}, {"多角形(&W)", "SB_Mode02", 23}}},
      {"線編集(&L)",
       {{"中心線(&T)", "SB_Mode31", 0},
        {"面取り(&S)", "SB_Mode42", 0},
        {"パラメトリック変形(&P)", "SB_Mode55", 0},
        {"包絡変形(&H)", "SB_Mode56", 0},
        {"輪郭トレース(&O)", "SB_Mode80", 0}}},
  };
  return menus;
}
}  // namespace

void TFCadMain::StartCommandVariant(TShineSpeedButton* ModeButton, std::uint8_t Variant) {
  if (!ModeButton) return;
  SubModePreset = 2;
  OpeSubMode = Variant;
  ModeButton->SetDown(true);
  ModeButton->Click();
}

void TFCadMain::BuildCommandMenus(QMenu* Edit, QMenu* Draw) {
  // The clipboard commands: their keys work everywhere but in an option panel's edit.
  PMK_ComCopy = new QAction(SjisToQString("コピー(&C)"), this);
  PMK_ComCut = new QAction(SjisToQString("切り取り(&X)"), this);
  PMK_ComPaste = new QAction(SjisToQString("貼り付け(&V)"), this);
  for (QAction* a : {PMK_ComCopy, PMK_ComCut, PMK_ComPaste}) addAction(a);
  QObject::connect(PMK_ComPaste, &QAction::triggered, this, [this] { StartPasteMode(); });
  SetEditShortCuts(true);

  Edit->addSeparator();
  PMK_ComGraPaste = AddMenuAction(Edit, "クリップボードから貼り付け", [] {});
  QObject::connect(Edit, &QMenu::aboutToShow, this, [this] { PMK_HenClick(); });

  Draw->addSeparator();
  for (const TVariantMenu& m : VariantMenus()) {
    QMenu* sub = Draw->addMenu(SjisToQString(m.Title));
    for (const TVariantItem& item : m.Items) {
      const std::string button = item.Button;
      const std::uint8_t variant = item.SubMode;
      QAction* a = AddMenuAction(sub, item.Caption, [this, button, variant] {
        StartCommandVariant(FindModeButton(button), variant);
      });
      if (variant == 23) PMK_PolyPolygon = a;
    }
  }
  PMK_PolyBun = AddMenuAction(Draw, "分解 【線分化】(&B)", [this] { PMK_PolyBunClick(); });
  PMK_PolyBun->setToolTip(SjisToQString("多角形の線分解"));

  PM_Sel = new QMenu(this);
  PMK_Sel_GraPaste = AddMenuAction(PM_Sel, "クリップボードから貼り付け", [] {});
  PM_Sel->addSeparator();
  PMK_Sel_BlockOk = AddMenuAction(PM_Sel, "ブロック化(&B)", [] {});
  PMK_Sel_GroupOk = AddMenuAction(PM_Sel, "グループ化(&G)", [] {});
  PMK_Sel_GroupRelease = AddMenuAction(PM_Sel, "グループ解除(&U)", [] {});
  PMK_Sel_BlockRelease = AddMenuAction(PM_Sel, "ブロック展開(&U)", [] {});
  PMK_Sel_BlockAllRelease = AddMenuAction(PM_Sel, "ブロック全ての階層を展開", [] {});
  PM_Sel->addSeparator();
  PMK_Sel_SelProp = AddMenuAction(PM_Sel, "プロパティ(&R)", [] {});
  QObject::connect(PM_Sel, &QMenu::aboutToShow, this, [this] { PM_SelPopup(); });

  PM_MDITab = new QMenu(this);
  QObject::connect(PM_MDITab, &QMenu::aboutToShow, this, [this] { PM_MDITabPopup(); });
}

void TFCadMain::PMK_HenClick() { PMK_ComGraPaste->setEnabled(ClipboardHasPictureOrText()); }

void TFCadMain::PM_SelPopup() {
  PMK_Sel_GraPaste->setEnabled(ClipboardHasPictureOrText());
  TSelectedInserts found;
  if (!NoActiveDrawing()) found = ScanSelectedInserts(CurrentDrawing->Elements, CurrentDrawing->Blocks);
  PMK_Sel_BlockOk->setEnabled(found.AnySelected);
  PMK_Sel_GroupOk->setEnabled(found.AnySelected);
  PMK_Sel_GroupRelease->setEnabled(found.GroupFound);
  PMK_Sel_BlockRelease->setEnabled(found.BlockFound);
  PMK_Sel_BlockAllRelease->setEnabled(found.BlockFound);
  PMK_Sel_SelProp->setEnabled(SelectionInOneArea());
}

bool TFCadMain::SelectionInOneArea() {
  if (NoActiveDrawing()) return true;
  int area = -1;
  for (const TCadRec& r : CurrentDrawing->Elements) {
    if (r.Attr.Tag == 0) continue;
    if (area >= 0 && r.Attr.ParentNo != area) return false;
    area = r.Attr.ParentNo;
  }
  return true;
}

void TFCadMain::PM_MDITabPopup() {
  // The side bar names the drawing the menu acts on; a plain menu shows it as its title.
  PM_MDITab->setTitle(CurrentDrawing ? CurrentDrawing->windowTitle() : QString());
}

TShineSpeedButton* TFCadMain::FindModeButton(const std::string& Name) const {
  for (TShineSpeedButton* b : OpeButtons)
    if (b && b->objectName() == QString::fromStdString(Name)) return b;
  return findChild<TShineSpeedButton*>(QString::fromStdString(Name));
}
