#pragma once
// "レイヤ一覧": the 16 layers of one layer group side by side, each in a small view of
// its own elements, with group buttons that mark the groups holding elements; and
// "レイヤ移動・コピー", which moves or copies elements of chosen kinds from a layer of
// the shown group to another layer. Both change the drawing window directly; the view
// gathers the changes so that its closing records one undo generation for all.

#include <QDialog>
#include <array>
#include <functional>

#include "app/dialogs/layers/layer_practice_rules.h"
#include "model/geometry/rect2d.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class TFCadMDI;
class TQPaintBox;

class TFCad_LayerPractice : public QDialog {
public:
  TFCad_LayerPractice(TFCadMDI& Drawing, QWidget* Owner = nullptr);
  int SourceGroup = 0;
  bool Changed = false;
  QLabel* lbl_Layer = nullptr;
  QComboBox *CB1 = nullptr, *CBG2 = nullptr, *CB2 = nullptr;
  std::array<QCheckBox*, lkCount> chk{};
  QPushButton *btnCopy = nullptr, *btnMove = nullptr, *btnClose = nullptr;
  // Called after a move or copy that changed the drawing.
  std::function<void()> OnChanged;
  // Tag 1 copy, 2 move.
  void btnCopyClick(int Tag);

protected:
  void showEvent(QShowEvent* Event) override;
  void done(int Result) override;

private:
  TFCadMDI& Drawing;
  bool Activated = false;
};

class TFCadLayer : public QDialog {
public:
  TFCadLayer(TFCadMDI& Drawing, QWidget* Owner = nullptr);
  ~TFCadLayer() override;
  // Whether a group holds elements (the main window's cached answer).
  std::function<bool(int Group)> GroupHasElements;
  bool Changed = false;
  int ShownGroup = 0;
  std::array<QToolButton*, 16> SB_Lay{};
  std::array<TQPaintBox*, 16> DrawArea{};
  std::array<QLabel*, 16> lbl{};
  std::array<TRect2D, 16> ViewRects{};
  QPushButton *Button1 = nullptr, *btnOk = nullptr;
  QWidget* pnlarea = nullptr;

  void ShowGroup(int Group);
  void RefreshGroups();
  // The view rectangle of a layer: its elements' extents widened by 3, or the paper
  // when the layer holds nothing.
  TRect2D LayerExtents(int Layer) const;
  void Button1Click();
  void LayoutPanels();

protected:
  void showEvent(QShowEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void done(int Result) override;

private:
  void PaintView(int View);
  // The element numbers of each layer of the shown group, gathered in one pass over
  // the drawing (the sixteen views and their extents then visit only their own).
  std::array<std::vector<std::int32_t>, 16> GroupElements;
  const TCadRec* GroupElementsData = nullptr;
  std::int32_t GroupElementsCount = -1;
  int GroupElementsGroup = -1;
  void CollectGroupElements();
  const std::vector<std::int32_t>& ElementsOfView(int View);
  TFCadMDI& Drawing;
  bool Activated = false;
  bool PaintEnabled = false;
};
