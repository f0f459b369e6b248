// The scanner items of the import menu: choosing the source and scanning one page,
// which is saved as SCANTEMP.BMP in the work folder and handed to the paste command as
// an image element that the user places with the mouse.
#include <QInputDialog>
#include <algorithm>
#include <memory>

#include "app/commands/cad_sub.h"
#include "app/main/cad_main.h"
#include "app/main/hourglass.h"
#include "app/main/main_tools.h"
#include "app/window/cad_mdi.h"
#include "app/window/clipboard/paste_preparation.h"
#include "components/controls/shine_speed_button.h"
#include "model/environment/message_box.h"
#include "model/environment/settings_folder.h"
#include "model/painting/picture_resolution.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/picture.h"
#include "platform/scanner.h"

namespace {
bool ScannerReady(TFCadMain& Main) {
  if (ScannerProgramFound()) return true;
  CadMessageDlg("スキャナから取り込むには sane-utils（scanimage）のインストールが必要です。", mtWarning, {mbOK}, 0, &Main);
  return false;
}

// Disables the main window's input for the life of a scope.
struct TMainInputOff {
  TFCadMain& Main;
  explicit TMainInputOff(TFCadMain& M) : Main(M) { Main.setEnabled(false); }
  ~TMainInputOff() { Main.setEnabled(true); }
};
}  // namespace

void TMainTools::N12Click() {
  if (!ScannerReady(Main)) return;
  std::vector<std::string> sources;
  {
    THourglass hourglass;
    ListScannerSources(sources);
  }
  if (sources.empty()) {
    CadMessageDlg("読み取り機器が見つかりません。", mtWarning, {mbOK}, 0, &Main);
    return;
  }
  QStringList items;
  for (const std::string& s : sources) items << SjisToQString(s);
  QInputDialog dialog(&Main);
  dialog.setWindowTitle(SjisToQString("ソースの選択"));
  dialog.setLabelText(SjisToQString("読み取り機器"));
  dialog.setComboBoxItems(items);
  dialog.setComboBoxEditable(false);
  const auto chosen = std::find(sources.begin(), sources.end(), ChosenScanSource);
  if (chosen != sources.end()) dialog.setTextValue(items[int(chosen - sources.begin())]);
  if (dialog.exec() == QDialog::Accepted) ChosenScanSource = QStringToSjis(dialog.textValue());
}

void TMainTools::N11Click() {
  if (Main.NoActiveDrawing() || !Main.CadSub || !ScannerReady(Main)) return;
  TFCadMDI& d = *Main.CurrentDrawing;
  std::vector<std::string> sources;
  QByteArray png;
  bool scanned = false;
  {
    THourglass hourglass;
    ListScannerSources(sources);
  }
  if (sources.empty()) {
    // Nothing to scan from: said at once, as the source choice says it.
    CadMessageDlg("読み取り機器が見つかりません。", mtWarning, {mbOK}, 0, &Main);
    return;
  }
  {
    THourglass hourglass;
    // The chosen source while it is still there, else the first one listed.
    const bool chosen = std::find(sources.begin(), sources.end(), ChosenScanSource) != sources.end();
    const std::string source = chosen ? ChosenScanSource : sources.front();
    TMainInputOff off(Main);
    scanned = ScanPageAsPng(source, png);
  }
  QImage image;
  std::string bmp;
  if (!scanned || !ScannedPngToBmp(png, image, bmp) || ScanFile.empty() ||
      !WriteFileBytes(ScanFile, bmp.data(), bmp.size())) {
    CadMessageDlg("画像の取込に失敗しました。\r\rケーブルの接続、電源等をご確認ください。", mtError, {mbOK}, 0, &Main);
    return;
  }
  if (!FileExists(ScanFile)) return;

  // The internal clipboard now holds the one picture and its image element only.
  const double dotsPerMm = GetPictureDotsPerMm(ScanFile);
  const double w = image.width() / dotsPerMm, h = image.height() / dotsPerMm;
  TClipSets& s = Main.ClipSets;
  s.SettleClipboard();
  s.ClipRecs.Clear();
  s.ClipBlocks.clear();
  s.ClipBlockRecs.Clear();
  s.ClipTexts = TStrPool();
  s.ClipPics.Clear();
  TPicRec& pic = s.ClipPics.Append();
  pic.Id = 1;
  pic.PicFormat = 0;
  pic.Picture = std::make_shared<TPicture>();
  pic.Picture->SetImage(image);
  pic.Embedded = true;
  TCadRec r;
  r.Handle = 1;
  r.Attr = Main.CadSub->InputAttrBlock();
  r.Attr.Alpha = 100;
  r.Attr.ParentNo = 0;
  r.Attr.Tag = 1;
  r.Kind = CadKind::Image;
  r.Box.BaseType = 0;
  r.Box.BaseX = w / 2, r.Box.BaseY = h / 2;
  r.Box.Width = w, r.Box.Height = h;
  r.PicId = 1;
  s.ClipRecs.Append(r);
  s.ClipSourceId = d.Identity;
  s.ClipAreas.assign(2, AreaAt(d.Areas, d.WriteArea));
  s.ClipBaseX = r.Box.BaseX;
  s.ClipBaseY = r.Box.BaseY;
  s.ClipEnv.Assign(&d.DrawData);
  if (TShineSpeedButton* b = Main.FindModeButton("SB_Mode99")) {
    b->SetDown(true);
    b->Click();
  }
  Main.PrepareOnePaste();
  s.PlacePending = true;
  Main.PasteViaMenu = true;
  Main.StartPasteMode();
}
