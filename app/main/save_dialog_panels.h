#pragma once
// The two panels the main window lends its save dialog: below the file list the
// summary of the selected file (title, memo, areas) and the export options of the
// chosen type; at its right the preview of the selected file. Which controls show
// follows the type.

#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TQPaintBox;
class TRadioGroup;

class TSaveDialogPanels {
public:
  explicit TSaveDialogPanels(QWidget* Owner);

  QWidget* pnl_ComDlg = nullptr;  // bottom
  QWidget* pnl_ComDlg_R = nullptr;  // right
  TQPaintBox* Pnt_Dlg = nullptr;
  QCheckBox* CHB_Dlg = nullptr;
  QLabel* LB_Dlg01 = nullptr;
  QLineEdit* EB_Dlg01 = nullptr;
  QLabel* LB_Dlg02 = nullptr;
  QLineEdit* EB_Dlg02 = nullptr;
  QLabel* LB_Dlg03 = nullptr;
  QPlainTextEdit* Memo_Dlg = nullptr;
  TRadioGroup* RG_OutBlock = nullptr;
  TRadioGroup* RG_OutScale = nullptr;
  QWidget* pnl_sxf = nullptr;
  QCheckBox* CB_SXFScale = nullptr;
  QCheckBox* CB_SXFMove = nullptr;
  QWidget* pnl_JWW = nullptr;
  QComboBox* CB_JWWVer = nullptr;
  QCheckBox* Ck_JWWImage = nullptr;
  QCheckBox* Ck_PDFCol = nullptr;

  // Puts the DXF panel into the bottom panel (it stays hidden until a type shows it).
  void AttachDxfPanel(QWidget* Panel);
  // Shows the controls the type (".KVD", ".DXF" …, "" for none) offers; DxfPanel is
  // the lent DXF panel or null, DwgWriter whether a converter writes DWG.
  void ArrangeForType(const std::string& Type, QWidget* DxfPanel, bool DwgWriter);
  // The preview pane in its colours: black with the paint box, grey without.
  void ShowPreviewPane(bool Shown);
  void RG_OutScaleClick();

  void SetOutScaleChoice(std::int32_t Value);
  void SetOutBlockChoice(std::int32_t Value);
  std::int32_t GetOutScaleChoice() const;
  std::int32_t GetOutBlockChoice() const;
  // 700, 600, 420, 351, 300, 230 by the chosen item, 700 without one.
  std::int32_t JwwVersion() const;
  // The summary of a native file: the area count, then one line per area with the
  // fields of its name.
  void ShowAreaSummary(const std::string& Text);

private:
  QGridLayout* Grid = nullptr;
};
