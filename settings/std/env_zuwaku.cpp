/*
 * Edits the frame settings per paper slot, plus the fixed layer and pen, directly in the globals
 * PaperSizeSettings and DrawingSettings. The constructor only builds controls; the first show
 * fills them from the globals. A box or an accepted frame choice writes its slot at once, while
 * the layer and pen values wait for OK. The frame selection and editor dialogs exchange names and
 * the paper filter with this one through the ZuWaku globals, so those are set before each run.
 */
#include "settings/std/env_zuwaku.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <cstdio>

#include "components/dialogs/frame_data/frame_data_dialogs.h"
#include "model/environment/main_settings.h"
#include "model/environment/settings_folder.h"
#include "model/environment/message_box.h"
#include "platform/codepage.h"
#include "platform/float_text.h"
#include "settings/common/form_builders.h"

using namespace envform;

namespace {

// Indexed by slot number, so entry 0 is a blank filler. Each size takes an odd slot for 横 and the
// next even one for 縦: Ａ４ is 9 and 10.
const char* const SlotCaptions[FramePaperSlots + 1] = {
    "",       "Ａ０横", "Ａ０縦", "Ａ１横", "Ａ１縦", "Ａ２横", "Ａ２縦", "Ａ３横", "Ａ３縦",
    "Ａ４横", "Ａ４縦", "Ａ５横", "Ａ５縦", "Ｂ０横", "Ｂ０縦", "Ｂ１横", "Ｂ１縦",
    "Ｂ２横", "Ｂ２縦", "Ｂ３横", "Ｂ３縦", "Ｂ４横", "Ｂ４縦", "Ｂ５横", "Ｂ５縦"};

// Pads to two digits so that the object names run CB_01 to CB_24; slot 7 gives "07".
std::string TwoDigits(int N) {
  char s[4];
  std::snprintf(s, sizeof s, "%02d", N);
  return s;
}

}  // namespace

// A slot outside 1..24 gives an empty string, never a null pointer.
const char* FrameSlotCaption(int Slot) { return Slot >= 1 && Slot <= FramePaperSlots ? SlotCaptions[Slot] : ""; }

TFEnv_Zuwaku::TFEnv_Zuwaku(QWidget* Owner) : QDialog(Owner) {
  setObjectName(QStringLiteral("FEnv_Zuwaku"));
  setWindowTitle(SjisToQString("図枠設定"));
  setFixedSize(431, 358);
  auto* wk = Group(this, "WK", "図面枠設定", 6, 4, 419, 262);
  Label(wk, "LB_Head", "用紙サイズ別初期読み込み図面枠", 10, 18);
  for (int col = 0; col < 2; ++col) {
    const int x = 8 + col * 206;
    Label(wk, "LB_SW" + std::to_string(col), "表示SW", x, 38);
    Label(wk, "LB_ZW" + std::to_string(col), "初期呼び出し図面枠", x + 74, 38);
  }
  for (int n = 1; n <= FramePaperSlots; ++n) {
    // Twelve slots per column, which puts the Ａ sizes left and the Ｂ sizes right: slot 13 gives
    // column 1, row 0, hence x 214 and y 58.
    const int col = (n - 1) / 12, row = (n - 1) % 12;
    const int x = 8 + col * 206, y = 58 + row * 17;
    QCheckBox* c = Check(wk, "CB_" + TwoDigits(n), SlotCaptions[n], x, y, 72);
    c->resize(72, 17);
    c->setProperty("Tag", n);
    QPushButton* b = Button(wk, "SB_" + TwoDigits(n), "未設定", x + 74, y, 124, 17);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("text-align: left; padding-left: 2px;"));
    b->setProperty("Tag", n);
    CB[static_cast<std::size_t>(n)] = c;
    SB[static_cast<std::size_t>(n)] = b;
    // Qt emits clicked for user actions but not for setChecked, so filling the boxes in
    // FormActivate does not run this handler.
    connect(c, &QCheckBox::clicked, this, [this, n] { CB_01Click(n); });
    connect(b, &QPushButton::clicked, this, [this, n] { SB_01Click(n); });
  }
  SB_ZuwakuNyu = Button(this, "SB_ZuwakuNyu", "新規図面枠デ－タ作成...", 6, 272, 206);
  SB_ZuWakuUpdate = Button(this, "SB_ZuWakuUpdate", "既存図面枠デ－タ修正...", 218, 272, 206);
  connect(SB_ZuwakuNyu, &QPushButton::clicked, this, [this] { SB_ZuwakuNyuClick(); });
  connect(SB_ZuWakuUpdate, &QPushButton::clicked, this, [this] { SB_ZuWakuUpdateClick(); });
  CHB_ZWFixLay = Check(this, "CHB_ZWFixLay", "図枠データのレイヤ番号を固定する >>", 10, 302, 260);
  EB_Lay = Edit(this, "EB_Lay", 272, 301, 44);
  CHB_ZWFixPen = Check(this, "CHB_ZWFixPen", "図枠データのペン番号を固定する    >>", 10, 326, 260);
  EB_Pen = Edit(this, "EB_Pen", 272, 325, 44);
  SetTextOf(EB_Lay, "255");
  SetTextOf(EB_Pen, "255");
  btnPaperChg = Button(this, "btnPaperChg", "OK", 330, 300, 94, 24);
  btnPaperDel = Button(this, "btnPaperDel", "ｷｬﾝｾﾙ", 330, 326, 94, 24);
  connect(btnPaperChg, &QPushButton::clicked, this, [this] { btnPaperChgClick(); });
  connect(btnPaperDel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFEnv_Zuwaku::showEvent(QShowEvent* Event) {
  // Spontaneous show events come from the window system, such as a restore after minimising; only
  // a show by the program fills the controls.
  if (!Event->spontaneous()) FormActivate();
  QDialog::showEvent(Event);
}

void TFEnv_Zuwaku::FormActivate() {
  // Tag lets the fill run once per dialog object, so showing it again does not overwrite what the
  // user has entered.
  if (Tag != 0) return;
  Tag = 99;
  const TDrawingSettings& d = DrawingSettings;
  CHB_ZWFixLay->setChecked(d.FrameUsesLayer);
  CHB_ZWFixPen->setChecked(d.FrameUsesPen);
  SetTextOf(EB_Lay, std::to_string(d.FrameLayer));
  SetTextOf(EB_Pen, std::to_string(d.FramePen));
  for (int n = 1; n <= FramePaperSlots; ++n) {
    const std::size_t i = static_cast<std::size_t>(n);
    SB[i]->setText(SjisToQString(PaperSizeSettings.FrameDataName[i]));
    CB[i]->setChecked(PaperSizeSettings.FrameShown[i]);
  }
}

void TFEnv_Zuwaku::CB_01Click(int Slot) {
  const std::size_t i = static_cast<std::size_t>(Slot);
  PaperSizeSettings.FrameShown[i] = CB[i]->isChecked();
}

void TFEnv_Zuwaku::SB_01Click(int Slot) {
  // The frame of one paper size, chosen among that paper's frames (or "未設定").
  const std::size_t i = static_cast<std::size_t>(Slot);
  // The slot number doubles as the paper filter of the selection dialog.
  ZuWakuPaperFilter = static_cast<std::uint8_t>(Slot);
  ZuWakuSelectTarget = 0;
  ZuWakuEditName = PaperSizeSettings.FrameDataName[i];
  // Preset with the current name because this entry is read back as the result once the dialog is
  // accepted.
  ZuWakuPaperNames[i] = PaperSizeSettings.FrameDataName[i];
  TFCadZWSel select(this);
  select.FrameFolder = FrameDir;
  select.SettingsFolder = SettingsDir;
  if (select.Run() != QDialog::Accepted) return;
  PaperSizeSettings.FrameDataName[i] = ZuWakuPaperNames[i];
  // The caption is data too: btnPaperChgClick stores the name from it, so it must hold exactly the
  // frame name.
  SB[i]->setText(SjisToQString(ZuWakuPaperNames[i]));
}

void TFEnv_Zuwaku::SB_ZuwakuNyuClick() {
  // SB_01Click leaves the last slot's name here; it is cleared so that the editor does not start
  // with it.
  ZuWakuEditName.clear();
  TFCadZwIn editor(this);
  editor.FrameFolder = FrameDir;
  editor.SettingsFolder = SettingsDir;
  editor.Run();
}

void TFEnv_Zuwaku::SB_ZuWakuUpdateClick() {
  // No slot has number 0, so this drops the filter a former SB_01Click left. The result of the run
  // is ignored, as no slot is being assigned.
  ZuWakuPaperFilter = 0;
  TFCadZWSel select(this);
  select.FrameFolder = FrameDir;
  select.SettingsFolder = SettingsDir;
  select.Run();
}

void TFEnv_Zuwaku::btnPaperChgClick() {
  // Both numbers are read before anything is stored, so a wrong one changes nothing.
  std::int32_t layer = 0, pen = 0;
  const auto read = [this](QLineEdit* Edit, const char* Field, std::int32_t& Value) {
    if (TryStrToInt(TextOf(Edit), Value)) return true;
    CadMessageDlg(std::string("「") + Field + "」の '" + TextOf(Edit) + "' は整数ではありません。\r整数を入力してください。",
                  mtError, {mbOK}, 0, this);
    Edit->setFocus();
    return false;
  };
  // Evaluation stops at the first failure, so two wrong numbers bring up one message, for the
  // layer.
  if (!read(EB_Lay, "レイヤ番号", layer) || !read(EB_Pen, "ペン番号", pen)) return;
  TDrawingSettings& d = DrawingSettings;
  // Only the low eight bits are kept: 255 stays 255, while 256 is stored as 0.
  d.FrameLayer = static_cast<std::uint8_t>(layer & 0xFF);
  d.FramePen = static_cast<std::uint8_t>(pen & 0xFF);
  d.FrameUsesLayer = CHB_ZWFixLay->isChecked();
  d.FrameUsesPen = CHB_ZWFixPen->isChecked();
  for (int n = 1; n <= FramePaperSlots; ++n) {
    const std::size_t i = static_cast<std::size_t>(n);
    PaperSizeSettings.FrameDataName[i] = QStringToSjis(SB[i]->text());
    PaperSizeSettings.FrameShown[i] = CB[i]->isChecked();
  }
  accept();
}
