#pragma once
// The block dialogs: "ブロック定義" (a block's name and base point, also used to rename
// a block), "ブロックインサート" (choose one of the drawing's own blocks and how to
// place it) and "ブロックデータの削除と名称変更" (delete unused blocks, rename one).
// The list dialogs show the blocks with their record counts, as a list or as
// thumbnails, and a preview of the chosen block.

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/block_dialog_contracts.h"
#include "app/dialogs/blocks/block_list.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListView;
class QPushButton;
class QToolButton;
class TBlockListModel;
class TFCadMDI;
class TQPaintBox;

class TFCadBlockName : public QDialog, public TBlockNameDialogContract {
public:
  explicit TFCadBlockName(QWidget* Owner = nullptr);
  std::string OldName;
  QComboBox* CB_Name = nullptr;
  QGroupBox* GB1 = nullptr;
  QLineEdit *EX = nullptr, *EY = nullptr;
  QPushButton *SpeedButton1 = nullptr, *BitBtn1 = nullptr, *BitBtn2 = nullptr;
  // Fills the controls from the contract's fields, runs, and reads them back.
  int ShowModal() override;
  void BitBtn1Click();
  // Hides the base point group (a rename) and shrinks the form by its height.
  void HideBasePoint();
};

// The list, the preview and the list style that both list dialogs share.
class TBlockListForm : public QDialog {
public:
  TBlockListForm(QWidget* Owner, const char* Section, int DefaultWidth, int DefaultHeight, bool WithUsed);
  ~TBlockListForm() override;
  TFCadMDI* DrawingWindow = nullptr;
  std::vector<TListedBlock> Blocks;
  QListView* LV = nullptr;
  QToolButton *SB_ListPtn1 = nullptr, *SB_ListPtn2 = nullptr;
  TQPaintBox *DrawArea = nullptr, *DrawAreaSub = nullptr;
  QCheckBox* CHB_Dlg = nullptr;
  // The preview record: an insert of the chosen block at scale 1.
  std::unique_ptr<TAry_CadRec> PreviewRec;

  void BuildList();
  // The listed block of the selected row, nullptr when none is selected.
  const TListedBlock* SelectedBlock() const;
  void SelectRow(int Row);
  void LVSelectItem();
  // 1 list, 2 thumbnails (built each time).
  void SetListStyle(int Style);
  int ListStyle() const;
  // The preview insert of block Id (an empty array for an unknown block).
  TAry_CadRec MakePreviewRec(std::uint32_t Id) const;
  void FitPreview(TQPaintBox& Box, const TAry_CadRec& Rec);

protected:
  void PaintPreview(TQPaintBox& Box, const TAry_CadRec* Rec);
  void BuildThumbnails();
  void SaveState();
  std::string Section;
  bool WithUsed = false;
  TBlockListModel* Model = nullptr;
};

class TFCadBlockIn : public TBlockListForm, public TBlockInsertDialogContract {
public:
  explicit TFCadBlockIn(QWidget* Owner = nullptr);
  QCheckBox* CB_explode = nullptr;
  QLineEdit *ED_LineX = nullptr, *ED_LineY = nullptr, *ED_PitchX = nullptr, *ED_PitchY = nullptr, *ED_Angle = nullptr;
  QLineEdit *ED_ScaleX = nullptr, *ED_ScaleY = nullptr;
  QToolButton* SB_Chain = nullptr;
  QPushButton *btnOk = nullptr, *btnCan = nullptr;

  void SetScaleX(double V);
  void SetScaleY(double V);
  std::int32_t GetSelectedBlock() const;  // block id, 0 when none
  std::int32_t GetCountX() const;
  std::int32_t GetCountY() const;
  double GetPitchX() const;
  double GetPitchY() const;
  double GetAngle() const;
  double GetScaleX() const;
  double GetScaleY() const;
  bool GetExplode() const;
  int ShowModal() override;

protected:
  void accept() override;
  void done(int Result) override;
};

class TFCadBlockDel : public TBlockListForm {
public:
  explicit TFCadBlockDel(QWidget* Owner = nullptr);
  QPushButton *btnDel = nullptr, *btnAlldel = nullptr, *btnChg = nullptr, *btnOk = nullptr;
  bool Changed = false;
  void UpdateButtons();
  void DeleteBlock();
  void DeleteAllUnused();
  void RenameBlock();

protected:
  void showEvent(QShowEvent* Event) override;
  void done(int Result) override;
};

// Installs the block name, block insert and block management factories of the
// launcher contracts.
void InstallBlockDialogs();
