#pragma once
// "要素情報": the attributes and geometry of the selected elements of a drawing as rows
// of a property grid in four sections. A value is shown only where every selected
// element agrees; coordinates are shown in the units of the first element's area. The
// dialog is made for one showing and released afterwards; `ResetForNextShowing` makes a
// shown one as it was made, for callers that show many selections in turn.

#include <QDialog>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/dialogs/element_info/info_lists.h"
#include "model/environment/draw_data.h"
#include "model/records/cad_arrays.h"

class QLabel;
class QPainter;
class QRect;
class QPushButton;
class TPaintBoxView;
class TPicture;
struct TKvdIdCounters;
class QSlider;
class QWidget;
class TPropGrid;
class TPropGridItem;
class TSaNumEdit;
class TStrPool;
class TInfoSelection;

// The drawing that OK writes the edits into: the arrays are changed in place.
struct TInfoApplyTarget {
  TPaintBoxView* Surface = nullptr;  // measures texts and block contents; null: a plain view
  TDrawData& Env;                    // line patterns renamed or dropped with a block's reference
  TStrPool& Pool;
  const TAry_CadCutArea& Areas;
  TAry_PicRec& Pictures;
  TAry_CadRec& BlockRecs;
  TAry_BlockG& Blocks;
  TAry_CadRec& Recs;
  TKvdIdCounters* Ids = nullptr;     // raised by the reload of an external reference
  QWidget* Owner = nullptr;          // owns the reload's messages
};

// What the picture rows accept as a picture file, by extension (any case).
bool IsInfoPictureExt(const std::string& FileName);
// Loads a picture file as the image rows place it: metafiles as their bytes, rasters
// and icons through the platform's readers. False, Picture unchanged, when it cannot.
bool LoadInfoPicture(const std::string& FileName, TPicture& Picture);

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
  // Writes every marked row into the records whose selection mark is 1, and into the
  // block definitions, pictures and line patterns they use. Unmarked rows write nothing.
  void ApplyEntityInfo(std::int32_t FirstSel, TInfoApplyTarget& Target);
  // Whether any row's tag is marked: an OK without one has nothing to write back.
  bool HasEditedRows() const;
  // 1 after OK, 2 after cancel.
  int ShowModal();
  // Every row back as it was made (key, value, list, visibility, marks, events) and no
  // state of the showing before: the next LoadEntityInfo fills it as a new dialog.
  void ResetForNextShowing();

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
  void BB_OkClick();
  void BB_CancelClick();
  // The dialog's OK: closes with OK only when every check passes, else reports the
  // first failed check and stays open with the edits and marks as they are.
  void SB_OkClick();
  void SB_TextBoxCancelClick();
  // A row's value changed by the operator: marks its tag and keeps the rows that
  // depend on it consistent.
  void PG_CadInfoValueChange(TPropGridItem& Sender, const std::string& Name, const std::string& BeforeValue,
                             const std::string& AfterValue);
  void PG_CadInfoItem3NeedValue(TPropGridItem& Sender, std::string& Value, bool& Canceled);
  void PG_CadInfoPG_AlphaNeedValue(TPropGridItem& Sender, std::string& Value, bool& Canceled);
  void PG_CadInfoPG_I_FileNameNeedValue(TPropGridItem& Sender, std::string& Value, bool& Canceled);
  void PG_CadInfoPG_B_FileNameValueChanging(TPropGridItem& Sender, std::string& Value, bool& Update);
  void PG_CadInfoSelectRow();
  void PG_CadInfoPG_LStyleDrawCell(const std::string& Value, QPainter& Canvas, const QRect& Rect);
  void PG_CadInfoPG_LStyleDrawItem(const std::string& Value, QPainter& Canvas, const QRect& Rect);
  void PG_CadInfoPG_FillPtnDrawCell(const std::string& Value, QPainter& Canvas, const QRect& Rect);
  void PG_CadInfoPG_FillPtnDrawItem(int Index, const std::string& Value, QPainter& Canvas, const QRect& Rect);
  // The source routines: N 0 own, 1 pen, 2 layer, 3 block.
  void ApplyWidthSource(std::int32_t N);
  void ApplyLineColorSource(std::int32_t N);
  void ApplyFillColorSource(std::int32_t N);
  void ApplyFill2ColorSource(std::int32_t N);
  // The message of the OK checks ("" when every check passes).
  std::string CheckValues() const;
  // Pattern 2 .. 7 (a hatch) names the second fill colour the hatch's background.
  void SetFillPatternKeys(std::uint8_t Pattern);

protected:
  bool event(QEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;

private:
  struct TFill;
  struct TApply;
  void ConnectRowEvents();
  void MarkRow(TPropGridItem& Row);
  void ShowMark(TPropGridItem& Row);
  void ApplySource(const char* Target, std::int32_t N, bool Width, bool Fill);
  void RederiveSources(std::int32_t Source);
  void ApplyRecord(TApply& A, std::int32_t Index);
  void ApplyKindGeometry(TApply& A, std::int32_t Index);
  void ApplyTextStyle(TApply& A, TCadRec& R);
  void ApplyInsert(TApply& A, TCadRec& R);
  void ApplyExternalRef(TApply& A, TCadRec& R);
  void RecomputeInsertBox(TApply& A, TCadRec& R);
  void ApplyImage(TApply& A, TCadRec& R);
  void ApplyColours(TApply& A, TCadRec& R);
  void DrawLineSample(const std::string& Value, QPainter& Canvas, const QRect& Rect, int Scale);
  void FillCommonRows(TFill& F);
  void FillGroupRows(TFill& F);
  void FillImageRows(TFill& F);
  void FillInsertRows(TFill& F);
  void FillPointLineRows(TFill& F);
  void FillArcRows(TFill& F);
  void FillTextRows(TFill& F);
  void FillPolyRows(TFill& F);
};
