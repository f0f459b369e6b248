#pragma once
// "外部参照ファイル管理": every external reference of a drawing (block definitions read
// from another file, and pictures kept in files of their own) with its state, size,
// date, path mode and path. The user points a reference to another file or switches its
// path mode; OK writes the changes into the drawing and reloads only the references
// whose file changed. The window placement and the column widths are kept in
// "formpos.ini", section "InFileControl".

#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFCadMDI;
class TOtOpenDialog;

// One reference as the dialog lists it.
struct TInFileRow {
  std::uint8_t Kind = 0;  // 1 a drawing (block definition), 0 a picture
  std::uint32_t Id = 0;   // the block handle or the picture id
  std::string Name;       // the block's name; empty for a picture
  std::string Path;       // as resolved when the list was filled
  std::string NewPath;    // as chosen in the dialog
  std::uint8_t Loaded = 0;
  std::string SizeText, DateText;
  std::uint8_t StorageKind = 0;  // pictures: 0 bitmap, 1 metafile, 2 icon
  std::uint8_t PathMode = 0;     // 0 absolute, 1 relative
  std::uint8_t OriginalPathMode = 0;
};

// Kilobytes rounded up, with thousands separators: 1,500,000 bytes give "1,465KB".
std::string InFileSizeText(std::int64_t Bytes);
// The storage kind a picture file's extension asks for: 1 ".wmf"/".emf", 2 ".ico", else 0.
std::uint8_t PictureStorageKind(const std::string& FileName);

class TFCadInFile : public QDialog {
public:
  explicit TFCadInFile(QWidget* Owner = nullptr);
  ~TFCadInFile() override;

  TFCadMDI* Drawing = nullptr;  // set by the opener before showing
  // After OK: a reference's file or path mode was changed.
  bool Changed() const { return FChanged; }
  int ShowModal();

  const std::vector<TInFileRow>& Rows() const { return FRows; }

  // --- Controls ---
  QTreeWidget* LV = nullptr;
  QGroupBox* GB_InFType = nullptr;
  QRadioButton* RB_InFType1 = nullptr;
  QRadioButton* RB_InFType2 = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QLineEdit* EName = nullptr;
  QToolButton* btnFile = nullptr;
  QPushButton* BB_SaveEnd = nullptr;
  QPushButton* BB_CancelEnd = nullptr;
  TOtOpenDialog* OpenDialog = nullptr;

  // --- Handlers ---
  void FormCreate();
  void FormActivate();
  void FormClose();
  void LVSelectItem();
  void RB_InFType1Click();
  void ENameExit();
  void btnFileClick();
  void BB_SaveEndClick();
  void FillTable();
  void FillList();

protected:
  void showEvent(QShowEvent* Event) override;
  void done(int Result) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  int SelectedRow() const;
  void EnableEditing(bool On);
  std::vector<TInFileRow> FRows;
  bool FChanged = false, Busy = false;
  int ActivationTag = 0;
};

// Shows how many references failed to load in the last refresh (when any did), owned by
// Owner, and clears the count.
void ReportExternalRefFailures(QWidget* Owner);
