#pragma once
// The drawing-frame dialog: for each of the 24 paper sizes whether a new drawing of
// that size gets a drawing frame and which frame data it gets, and whether frame data
// is kept on a fixed layer and pen. The switches and names change as soon as a box or
// a frame button is used; the opener keeps a copy and puts it back unless the dialog
// ends with OK.

#include <QDialog>
#include <array>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;

constexpr int FramePaperSlots = 24;

// The paper-size caption of slot 1..24 ("Ａ０横" ... "Ｂ５縦").
const char* FrameSlotCaption(int Slot);

class TFEnv_Zuwaku : public QDialog {
public:
  explicit TFEnv_Zuwaku(QWidget* Owner);

  std::array<QCheckBox*, FramePaperSlots + 1> CB{};    // CB_01 .. CB_24
  std::array<QPushButton*, FramePaperSlots + 1> SB{};  // SB_01 .. SB_24
  QPushButton *SB_ZuwakuNyu = nullptr, *SB_ZuWakuUpdate = nullptr;
  QCheckBox *CHB_ZWFixLay = nullptr, *CHB_ZWFixPen = nullptr;
  QLineEdit *EB_Lay = nullptr, *EB_Pen = nullptr;
  QPushButton *btnPaperChg = nullptr, *btnPaperDel = nullptr;
  int Tag = 0;

  void FormActivate();
  void CB_01Click(int Slot);
  void SB_01Click(int Slot);
  void SB_ZuwakuNyuClick();
  void SB_ZuWakuUpdateClick();
  void btnPaperChgClick();

protected:
  void showEvent(QShowEvent* Event) override;
};
