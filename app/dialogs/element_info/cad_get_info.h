#pragma once
// "要素情報": the attributes and geometry of the selected elements of a drawing as rows
// of a property grid in four sections. A value is shown only where every selected
// element agrees; coordinates are shown in the units of the first element's area. The
// dialog is made for one showing and released afterwards.

#include <QDialog>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/dialogs/element_info/info_lists.h"
#include "model/environment/draw_data.h"
#include "model/records/cad_arrays.h"

class QLabel;
class QPushButton;
class QSlider;
class QWidget;
class TPropGrid;
class TPropGridItem;
class TSaNumEdit;
class TStrPool;
class TInfoSelection;

class TFCad_GetInfo : public QDialog {
public:
  explicit TFCad_GetInfo(QWidget* Owner = nullptr);
  ~TFCad_GetInfo() override;

  // Fills the grid from the records of Recs whose selection mark is 1. FirstSel is the
  // first selected record as the caller found it (0: the first the scan finds).
  void LoadEntityInfo(std::int32_t FirstSel, std::int32_t RecCount, const TDrawData& Env,
                      const TAry_CadCutArea& Areas, std::int32_t AreaCount, const TStrPool& Pool,
                      const TAry_PicRec& Pictures, std::int32_t PictureCount, const TAry_BlockG& Blocks,
                      std::int32_t BlockCount, const TAry_CadRec& Recs);
  // 1 after OK, 2 after cancel.
  int ShowModal();

  // The row of that name (a name no row carries throws std::logic_error).
  TPropGridItem& Row(const char* Name) const;

  // --- Controls ---
  QWidget* Panel1 = nullptr;
  TPropGrid* PG_CadInfo = nullptr;
  QWidget* Dock971 = nullptr;
  QWidget* Panel2 = nullptr;
  QPushButton* SB_Ok = nullptr;
  QPushButton* SB_Cancel = nullptr;
  QWidget* TB_AlphaBlend = nullptr;  // the floating tool window "不透明度"
  QSlider* TrackBar1 = nullptr;
  TSaNumEdit* E_Per = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QPushButton* BB_Ok = nullptr;
  QPushButton* BB_Cancel = nullptr;

  // --- State of one showing ---
  std::array<bool, 114> FChanged{};
  bool FOnlyText = false;
  bool FLayerSame = false;
  bool FPenSame = false;
  TDrawData FEnv;
  TAry_CadCutArea FAreas;
  std::int32_t FAreaCount = 0;
  std::int32_t FLinePatternCount = 0;
  TLinePatTable FLinePatterns;
  std::array<std::int32_t, FillPatternCount> FFillImageIndex{};
  const TAry_BlockG* FBlocks = nullptr;
  std::int32_t FBlockCount = 0;
  std::int32_t FBlockIndex = -1;
  std::string FOrgFilePath;
  bool FReleaseConfirmed = false;
  // The faces of the font row.
  TInfoList FontList;
  int FormTag = 0;

  // --- Handlers of the form ---
  void FormCreate();
  void FormActivate();
  void FormClose();
  void FormDestroy();
  void TrackBar1Change();
  void BB_CancelClick();
  // Pattern 2 .. 7 (a hatch) names the second fill colour the hatch's background.
  void SetFillPatternKeys(std::uint8_t Pattern);

protected:
  bool event(QEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;

private:
  struct TFill;
  void FillCommonRows(TFill& F);
  void FillGroupRows(TFill& F);
  void FillImageRows(TFill& F);
  void FillInsertRows(TFill& F);
  void FillPointLineRows(TFill& F);
  void FillArcRows(TFill& F);
  void FillTextRows(TFill& F);
  void FillPolyRows(TFill& F);
};
