// The import and insert menus, the parts-file export item, and the export options the
// save dialog shows: they preset the file kind and hand over to the open command or to
// the save dispatcher, reading and writing nothing themselves.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QRadioButton>

#include "app/main/cad_dialog01.h"
#include "app/main/cad_main.h"
#include "app/main/save_dialog_panels.h"
#include "app/main/save_filter.h"
#include "components/controls/radio_group.h"
#include "components/controls/shine_speed_button.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"

namespace {

// One file kind offered by both menus. The two names become the object names of its import and
// insert actions; Tag travels through IN1Click into OpenFileKind.
struct TKindItem {
  const char* ImportName;
  const char* InsertName;
  const char* Caption;
  std::int32_t Tag;  // the browser's file kind
};

// CAD kinds, then picture kinds; the SXF items are never shown.
const TKindItem CadKinds[] = {
    {"KVPIN1", "KVP1", "KVP ﾌｧｲﾙ(&S)", 19},           {"PMK_DXFIN", "DXFD1", "DXF ﾌｧｲﾙ(&D)", 2},
    {"DWGIN1", "DWG1", "DWG ﾌｧｲﾙ(&G)", 3},            {"PMK_SXFp21IN", "SXFp21R1", "SXF(p21) ﾌｧｲﾙ(&P)", 4},
    {"PMK_SXFsfcIN", "SXFsfcR2", "SXF(sfc) ﾌｧｲﾙ(&F)", 5}, {"JWW1", "JWWW1", "JWW ﾌｧｲﾙ(&L)", 6},
    {"JWCIN1", "JWC1", "JWC ﾌｧｲﾙ(&C)", 7},            {"JWKK1", "JWK1", "JWK ﾌｧｲﾙ(&K)", 8},
};
// The menu follows the order of this table, not of the tags: PNG (14) stands before GIF (13).
const TKindItem PictureKinds[] = {
    {"BMP1", "BMP2", "BMP ﾌｧｲﾙ(&B)", 9},   {"JPG1", "JPEGF1", "JPEG ﾌｧｲﾙ(&J)", 10}, {"WMF1", "WMFW1", "WMF ﾌｧｲﾙ(&W)", 11},
    {"EMF1", "EMFE1", "EMF ﾌｧｲﾙ(&E)", 12}, {"PNGN1", "PNGN3", "PNG ﾌｧｲﾙ(&N)", 14},  {"GIF1", "GIFG1", "GIF ﾌｧｲﾙ(&I)", 13},
    {"ICOI1", "ICOI2", "ICO ﾌｧｲﾙ(&O)", 15},
};

// The position in this list is the entry index of the version combo, so 420 is entry 2;
// SetJwwVersion depends on both having the same order.
const std::int32_t JwwVersions[6] = {700, 600, 420, 351, 300, 230};

}  // namespace

void TFCadMain::BuildImportMenus() {
  auto add = [this](QMenu* Menu, const TKindItem& Item, bool Import) {
    QAction* a = Menu->addAction(SjisToQString(Item.Caption));
    a->setObjectName(QString::fromLatin1(Import ? Item.ImportName : Item.InsertName));
    const std::int32_t tag = Item.Tag;
    QObject::connect(a, &QAction::triggered, this, [this, tag] { IN1Click(tag); });
    if (tag == 4 || tag == 5) a->setVisible(false);
    // Kept so that UpdateDwgMenus can show or hide the two DWG items; it is therefore called after
    // the import and the insert menus are filled.
    if (tag == 3) (Import ? DWGIN1 : DWG1) = a;
    return a;
  };
  for (const TKindItem& i : CadKinds) add(PM_Import, i, true);
  PM_Import->addSeparator();
  for (const TKindItem& i : PictureKinds) add(PM_Import, i, true);
  QMenu* cad = PM_Insert->addMenu(SjisToQString("CADデータ(&C)"));
  QMenu* pictures = PM_Insert->addMenu(SjisToQString("画像データ(&P)"));
  for (const TKindItem& i : CadKinds) add(cad, i, false);
  for (const TKindItem& i : PictureKinds) add(pictures, i, false);
  UpdateDwgMenus();
}

// Runs the open command with OpenMode off and the given file kind preset. The flags must be set
// before the button is clicked, since the click starts the command at once.
void TFCadMain::IN1Click(std::int32_t Tag) {
  const bool saved = OpenMode;
  OpenMode = false;
  OpenFileKind = Tag;
  ExternalRefMode = false;
  // Its destructor puts OpenMode back and clears LinkFlag and NewAreaFlag on every way out, also
  // when the open command throws.
  struct TBack {
    TFCadMain& M;
    bool Mode;
    ~TBack() {
      M.OpenMode = Mode;
      M.LinkFlag = M.NewAreaFlag = false;
    }
  } back{*this, saved};
  FileToOpen.clear();
  // Clicking the button shows it pressed as well as starting the command; without a button the
  // command is called directly.
  if (SB_Open) {
    SB_Open->SetDown(true);
    SB_Open->Click();
  } else {
    SB_OpenClick();
  }
}

void TFCadMain::KVPOUTClick() {
  // The parts-save command starts as a press of its operation button would start it,
  // without the save that the button's own click performs.
  SubModePreset = 2;
  // Both presets have to stand before Sel_OpeBtn starts the command.
  OpeSubMode = 0;
  Sel_OpeBtn(SB_Save);
}

std::int32_t TFCadMain::ExportTagToFilterIndex(std::int32_t Tag) const {
  return ExportFilterIndex(Tag, IsDwgConverterReady2());
}

std::int32_t TFCadMain::GetJwwVersion() {
  // Without the panels the answer is the first entry of JwwVersions, the same one SetJwwVersion
  // falls back to.
  if (!SavePanels) return 700;
  return SavePanels->JwwVersion();
}

void TFCadMain::SetJwwVersion(std::int32_t Version) {
  // Called first because SavePanels is used below without a null check.
  SaveDialog();
  QComboBox& box = *SavePanels->CB_JWWVer;
  // An unknown version keeps index 0, which is 700. Version 351 gives index 3, but a box with
  // three entries or fewer falls back to 0.
  int index = 0;
  for (int i = 0; i < 6; ++i)
    if (JwwVersions[i] == Version) index = i;
  box.setCurrentIndex(index < box.count() ? index : 0);
  if (box.currentIndex() < 0) box.setCurrentIndex(0);
  // The picture option belongs to version 700 and up, so it follows the version here and in
  // CB_JWWVerChange.
  SavePanels->Ck_JWWImage->setEnabled(GetJwwVersion() >= 700);
}

void TFCadMain::CB_JWWVerChange() {
  if (SavePanels) SavePanels->Ck_JWWImage->setEnabled(GetJwwVersion() >= 700);
}

std::uint8_t TFCadMain::GetDxfOutVersion() const { return FCadDialog01 ? FCadDialog01->VersionCode() : 0; }

void TFCadMain::SetDxfOutVersion(bool R14) {
  if (FCadDialog01) FCadDialog01->SetOutVersion(R14);
}

bool TFCadMain::GetDxfSplitVertical() const {
  // Without the dialog, its initial choice.
  if (!FCadDialog01) return true;
  // The first choice means splitting; no choice at all (a negative index) counts as the first.
  return FCadDialog01->RG_DXFOUT->ItemIndex() <= 0;
}

void TFCadMain::SetDxfSplitVertical(bool Split) {
  if (FCadDialog01) FCadDialog01->SetSplitVertical(Split);
}

void TFCadMain::UpdateDwgMenus() {
  // Writing needs both checks to pass, reading just the first, so the output item is never shown
  // without the reader.
  const bool reader = IsDwgConverterReady(), writer = reader && IsDwgConverterReady2();
  if (DWGIN1) DWGIN1->setVisible(reader);
  if (DWG1) DWG1->setVisible(reader);
  if (PMK_DWGOUT) PMK_DWGOUT->setVisible(writer);
  SetupFileTypes();
}
