// The main window's layer and area panels (the layer grid with its group buttons and
// the group-wide switches, the area grid), the attribute bars (pen, width, colour and
// line styles, the print rate), and loading them from the current drawing.
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QDockWidget>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>

#include "app/main/attribute_combos.h"
#include "app/main/cad_main.h"
#include "app/main/main_controls.h"
#include "app/main/main_window_parts.h"
#include "app/window/color_combo.h"
#include "app/window/grid_cells.h"
#include "components/controls/shine_speed_button.h"
#include "platform/codepage.h"
#include "platform/named_child.h"

namespace {
// QString's own char constructor assumes UTF-8, so the byte-string captions and hints go through
// this code page conversion instead.
QString Q(const std::string& Sjis) { return SjisToQString(Sjis); }

constexpr int LayerRows = 17;  // titles and 16 layers
constexpr int AreaRows = 52;   // titles, the base area and 50 areas

// An editor whose committed text goes to a handler instead of into the cell: the
// handler decides what the cell shows (a scale that changes nothing records nothing).
class TCommitDelegate : public QStyledItemDelegate {
public:
  using TEditorMaker = std::function<QWidget*(QWidget* Parent, int Row, int Col)>;
  using TCommit = std::function<void(int Row, int Col, const std::string& Text)>;
  // Parent becomes the QObject owner, which matters because setItemDelegate does not take
  // ownership. Either function may be empty: without a Maker the stock editor is used, without a
  // Commit the typed text is dropped.
  TCommitDelegate(QObject* Parent, TEditorMaker Maker, TCommit Commit)
      : QStyledItemDelegate(Parent), Maker(std::move(Maker)), Commit(std::move(Commit)) {}
  // A Maker that returns null declines the cell, and Qt's standard editor is created. The area
  // grid relies on this for every column but its scale.
  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    if (Maker)
      if (QWidget* w = Maker(Parent, Index.row(), Index.column())) return w;
    return QStyledItemDelegate::createEditor(Parent, Option, Index);
  }
  // The cell text goes into the combo's edit field as it stands, even when it matches no list
  // entry, so the combo has to be editable.
  void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
    if (auto* c = qobject_cast<QComboBox*>(Editor)) {
      c->setEditText(Index.data().toString());
      return;
    }
    QStyledItemDelegate::setEditorData(Editor, Index);
  }
  // The model is deliberately left untouched: the cell keeps its old text until the Commit handler
  // writes a new one. An editor that is neither a combo nor a line edit commits an empty string.
  void setModelData(QWidget* Editor, QAbstractItemModel*, const QModelIndex& Index) const override {
    QString text;
    if (auto* c = qobject_cast<QComboBox*>(Editor)) text = c->currentText();
    else if (auto* e = qobject_cast<QLineEdit*>(Editor)) text = e->text();
    if (Commit) Commit(Index.row(), Index.column(), QStringToSjis(text));
  }

private:
  TEditorMaker Maker;
  TCommit Commit;
};

// Makes a header-less grid owned by Parent, with row 0 standing in for the header. Widths may be
// shorter than Cols: the layer grid passes 7 widths for 9 columns, so columns 7 and 8 get 40.
QTableWidget* MakeGrid(QWidget* Parent, const char* Name, int Rows, int Cols, const std::vector<int>& Widths,
                       int RowHeight) {
  auto* g = new QTableWidget(Rows, Cols, Parent);
  g->setObjectName(QString::fromLatin1(Name));
  g->horizontalHeader()->hide();
  g->verticalHeader()->hide();
  g->verticalHeader()->setDefaultSectionSize(RowHeight);
  g->verticalHeader()->setMinimumSectionSize(RowHeight);
  // Allows columns of 17 to 19 pixels, which a style's default minimum can exceed.
  g->horizontalHeader()->setMinimumSectionSize(8);
  g->setTextElideMode(Qt::ElideNone);
  for (int c = 0; c < Cols; ++c) g->setColumnWidth(c, c < int(Widths.size()) ? Widths[std::size_t(c)] : 40);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setSelectionBehavior(QAbstractItemView::SelectItems);
  // A single click does not open an editor, which leaves it free for the cellPressed handlers.
  // Typing does, but only in cells that carry the editable flag.
  g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                     QAbstractItemView::AnyKeyPressed);
  g->setIconSize(QSize(14, 14));
  g->setMinimumHeight(3 * RowHeight);
  QFont f = g->font();
  // One point smaller, but never below 7: 9 becomes 8, and 7.5 becomes 7. A font sized in pixels
  // reports -1 and so also ends at 7.
  f.setPointSizeF(std::max(7.0, f.pointSizeF() - 1));
  g->setFont(f);
  // Row 0 holds the titles: grey and never edited or selected.
  for (int c = 0; c < Cols; ++c) {
    QTableWidgetItem& it = GridCell(*g, 0, c);
    // Leaving out the selectable and editable flags shuts off the edit triggers here. The cell is
    // still enabled, so cellPressed fires for row 0 too and the press handlers are called with it.
    it.setFlags(Qt::ItemIsEnabled);
    it.setBackground(QColor(0xE0, 0xE0, 0xE0));
  }
  return g;
}

void SetTitle(QTableWidget& G, int Col, const std::string& Title, const std::string& Hint) {
  SetGridText(G, 0, Col, Title);
  if (!Hint.empty()) GridCell(G, 0, Col).setToolTip(Q(Hint));
}

// Red sits in the low byte and blue in the third, the reverse of Qt's 0xRRGGBB. 0xFFFBFB therefore
// gives red 0xFB, green 0xFB, blue 0xFF, a faint blue. Passing the integer straight to QColor
// would swap red and blue.
QColor FromColour(std::int32_t C) { return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }

// A button that stays down when clicked and comes up on the next click. Each caller gives it a
// group number of its own, so that no switch releases another.
TShineSpeedButton* MakeToggle(QWidget* Parent, const char* Name, const std::string& Caption, const std::string& Hint,
                              int Group, int Width) {
  auto* b = MakeButton(Parent, Caption, Hint, Width);
  b->setObjectName(QString::fromLatin1(Name));
  b->setFixedHeight(20);
  b->SetGroupIndex(Group);
  b->SetAllowAllUp(true);
  return b;
}

}  // namespace

// Creates the two attribute bars and wires the print rate controls. CB_DspScale has to be either
// null or already built when this runs, since its size hint sets the common height; with null the
// height is 24.
void TFCadMain::BuildAttributeBars() {
  TB_2 = addToolBar(Q("ペン・線幅・印刷倍率"));
  TB_2->setObjectName(QStringLiteral("TB_2"));
  TB_2->setMovable(false);
  CB_Pen = new TOwnerDrawCombo(TB_2);
  CB_Pen->setObjectName(QStringLiteral("CB_Pen"));
  CB_Pen->setToolTip(Q("ペン番号"));
  // The list index is the pen number minus one: index 0 is Pen.1 and index 254 is Pen.255.
  for (int p = 1; p <= 255; ++p) CB_Pen->addItem(Q("Pen." + std::to_string(p)));
  CB_Pen->setFixedWidth(72);
  TB_2->addWidget(CB_Pen);
  auto* width = new QComboBox(TB_2);
  width->setObjectName(QStringLiteral("CB_LineWidth"));
  width->setEditable(true);
  width->setToolTip(Q("線幅"));
  width->setFixedWidth(76);
  // The first three entries refer to the width of the pen, the layer or the block; the field is
  // editable so that a width can also be typed.
  for (const char* t : {"ﾍﾟﾝ幅", "ﾚｲﾔ幅", "ﾌﾞﾛｯｸ幅"}) width->addItem(Q(t));
  CB_LineWidth = width;
  TB_2->addWidget(CB_LineWidth);
  TB_2->addSeparator();
  TB_2->addWidget(new QLabel(Q("印刷倍率"), TB_2));
  EB_Kakusyuku = new QLineEdit(TB_2);
  EB_Kakusyuku->setObjectName(QStringLiteral("EB_Kakusyuku"));
  EB_Kakusyuku->setFixedWidth(40);
  EB_Kakusyuku->setText(Q("100"));
  TB_2->addWidget(EB_Kakusyuku);
  UD_Kakusyuku = new QSpinBox(TB_2);
  UD_Kakusyuku->setObjectName(QStringLiteral("UD_Kakusyuku"));
  UD_Kakusyuku->setRange(10, 1000);
  UD_Kakusyuku->setValue(100);
  // Only wide enough for the arrows. The number itself is shown in EB_Kakusyuku, so the two
  // controls hold the same rate and have to be kept in step; both start at 100.
  UD_Kakusyuku->setFixedWidth(18);
  UD_Kakusyuku->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  TB_2->addWidget(UD_Kakusyuku);
  SB_Kakusyuku = MakeButton(TB_2, "▼", "縮小印刷倍率", 18);
  SB_Kakusyuku->setObjectName(QStringLiteral("SB_Kakusyuku"));
  TB_2->addWidget(SB_Kakusyuku);
  PM_Kakusyuku = new QMenu(this);
  PM_Kakusyuku->setObjectName(QStringLiteral("PM_Kakusyuku"));
  AddMenuAction(PM_Kakusyuku, "自動", [this] { PMK_AUTOClick(); });
  AddMenuAction(PM_Kakusyuku, "[100%]", [this] { N1001Click(); });
  // Each step down the A series scales lengths by 1/√2: one step is 0.707, so 71; two steps are
  // 50; three steps are 0.354, so 35.
  const struct {
    const char* Caption;
    int Rate;
  } reductions[] = {{"[Ａ１] → [Ａ２]", 71}, {"[Ａ１] → [Ａ３]", 50}, {"[Ａ２] → [Ａ３]", 71},
                    {"[Ａ１] → [Ａ４]", 35}, {"[Ａ２] → [Ａ４]", 50}, {"[Ａ３] → [Ａ４]", 71}};
  // The rate is copied into the lambda because the table is a local that is gone by the time the
  // menu is used.
  for (const auto& r : reductions) AddMenuAction(PM_Kakusyuku, r.Caption, [this, rate = r.Rate] { SetPrintRate(rate); });
  SB_Kakusyuku->OnClick = [this](TShineSpeedButton&) { PM_Kakusyuku->popup(QCursor::pos()); };
  // textEdited fires for typing only, not for setText, so code that writes the rate into the field
  // does not call EB_KakusyukuChange again.
  QObject::connect(EB_Kakusyuku, &QLineEdit::textEdited, this, [this](const QString&) { EB_KakusyukuChange(); });
  QObject::connect(EB_Kakusyuku, &QLineEdit::editingFinished, this, [this] { EB_KakusyukuExit(); });
  // Unlike textEdited, valueChanged also fires when code sets a different value, so a setValue
  // elsewhere runs UD_KakusyukuClick. Connecting after the initial setValue keeps it from running
  // during construction.
  QObject::connect(UD_Kakusyuku, qOverload<int>(&QSpinBox::valueChanged), this, [this](int) { UD_KakusyukuClick(); });

  TB_3 = addToolBar(Q("線色・線種"));
  TB_3->setObjectName(QStringLiteral("TB_3"));
  TB_3->setMovable(false);
  CB_LineColor = new TColorComboBox(TB_3, {"ﾍﾟﾝ色", "ﾚｲﾔ色", "ﾌﾞﾛｯｸ色"});
  CB_LineColor->setObjectName(QStringLiteral("CB_LineColor"));
  CB_LineColor->setToolTip(Q("線色・文字色"));
  CB_LineColor->setFixedWidth(96);
  TB_3->addWidget(CB_LineColor);
  CB_LStyle = new TOwnerDrawCombo(TB_3);
  CB_LStyle->setObjectName(QStringLiteral("CB_LStyle"));
  CB_LStyle->setToolTip(Q("線種"));
  CB_LStyle->setFixedWidth(96);
  TB_3->addWidget(CB_LStyle);
  CB_LStyleCL = new TOwnerDrawCombo(TB_3);
  CB_LStyleCL->setObjectName(QStringLiteral("CB_LStyleCL"));
  CB_LStyleCL->setToolTip(Q("線種設定"));
  CB_LStyleCL->setFixedWidth(96);
  TB_3->addWidget(CB_LStyleCL);
  // One height for every attribute control: the bar row is as high as the bars beside it.
  const int h = CB_DspScale ? CB_DspScale->sizeHint().height() : 24;
  for (QWidget* w : std::initializer_list<QWidget*>{CB_Pen, CB_LineWidth, CB_LineColor, CB_LStyle, CB_LStyleCL,
                                                    EB_Kakusyuku, UD_Kakusyuku})
    w->setFixedHeight(h);
  SB_Kakusyuku->setFixedHeight(h);
}

// Builds the dock as a scroll area around one column, with the layer bar above the area bar.
// SB_SHOW_L20 and SB_SHOW_L21 must already exist, because they are moved here and used without a
// check.
void TFCadMain::BuildLayerPanels() {
  auto* dock = new QDockWidget(Q("画層・エリア"), this);
  dock->setObjectName(QStringLiteral("Dock_Layers"));
  // The closable feature is left out, so the dock has no close button.
  dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  auto* scroll = new QScrollArea(dock);
  scroll->setObjectName(QStringLiteral("Scroll_Layers"));
  // Nothing needs to scroll sideways: the visible layer columns add up to 169 pixels and the area
  // columns to 159, within the fixed 208.
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  // No wider than the overview above it, and shrinking to a few rows: the panels never
  // take room from the drawing windows or grow the main window.
  scroll->setFixedWidth(208);
  scroll->setMinimumHeight(40);
  auto* body = new QWidget(scroll);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(2, 2, 2, 2);
  column->setSpacing(2);

  TB_6 = new QToolBar(Q("画層設定"), body);
  TB_6->setObjectName(QStringLiteral("TB_6"));
  TB_6->setOrientation(Qt::Vertical);
  auto* layers = new QWidget(TB_6);
  auto* lg = new QGridLayout(layers);
  lg->setContentsMargins(0, 0, 0, 0);
  lg->setSpacing(1);
  auto* label = new QLabel(Q("ﾚｲﾔ\r\nｸﾞﾙｰﾌﾟ").replace(QStringLiteral("\r\n"), QStringLiteral("\n")), layers);
  label->setFixedWidth(24);
  QFont small = label->font();
  small.setPointSizeF(std::max(6.0, small.pointSizeF() - 2));
  label->setFont(small);
  lg->addWidget(label, 0, 0, 2, 1);
  // Two rows of eight, beside the label that fills column 0 of both: group 11 lands in row 1,
  // column 4. All share group index 300, so that one group is down at a time.
  for (int g = 0; g < 16; ++g) {
    auto* b = MakeButton(layers, std::to_string(g), "レイヤグループ", 18);
    b->setFont(small);
    b->setObjectName(QStringLiteral("SB_Lay%1").arg(g));
    b->setFixedHeight(18);
    b->SetGroupIndex(300);
    b->setProperty("kvTag", g);
    b->OnClick = [this, g](TShineSpeedButton&) { SB_LayClick(g); };
    SB_Lay[std::size_t(g)] = b;
    lg->addWidget(b, g / 8, 1 + g % 8);
  }
  SB_Lay[0]->SetDown(true);
  CB_LayerG = new QComboBox(layers);
  CB_LayerG->setObjectName(QStringLiteral("CB_LayerG"));
  for (int g = 0; g < 16; ++g) {
    std::string caption = " グループ" + std::string(g < 10 ? " " : "") + std::to_string(g);
    // Blanks pad the captions, and text comparisons would have to include them: 5 has a blank
    // before and after the number, 15 has neither. The item index equals the group number.
    if (g >= 1 && g <= 14) caption += " ";
    CB_LayerG->addItem(Q(caption));
  }
  CB_LayerG->setToolTip(Q("レイヤグループ切り換え"));
  // The first addItem already made index 0 current. Connecting only now keeps CB_LayerGChange from
  // running before the grid exists.
  QObject::connect(CB_LayerG, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) { CB_LayerGChange(); });
  lg->addWidget(CB_LayerG, 2, 0, 1, 9);
  auto* switches = new QWidget(layers);
  auto* sw = new QHBoxLayout(switches);
  sw->setContentsMargins(0, 0, 0, 0);
  sw->setSpacing(1);
  SB_SHOW_All = MakeToggle(switches, "SB_SHOW_All", "表示", "レイヤグループ内　表示／非表示 一斉切り替え", 301, 28);
  SB_SHOW_All->OnClick = [this](TShineSpeedButton&) { SB_SHOW_AllClick(); };
  SB_LOCK_All = MakeToggle(switches, "SB_LOCK_All", "ﾛｯｸ", "レイヤグループ内レイヤロック状態一斉切り換え", 302, 28);
  SB_LOCK_All->OnClick = [this](TShineSpeedButton&) { SB_LOCK_AllClick(); };
  SB_COL_ALL = MakeButton(switches, "色", "レイヤグループ内レイヤ色一斉切り換え", 22);
  SB_COL_ALL->setObjectName(QStringLiteral("SB_COL_ALL"));
  SB_COL_ALL->setFixedHeight(20);
  SB_COL_ALL->OnClick = [this](TShineSpeedButton&) { SB_COL_ALLClick(); };
  SP_LayDsp = MakeButton(switches, "一覧", "レイヤ一覧", 28);
  SP_LayDsp->setObjectName(QStringLiteral("SP_LayDsp"));
  SP_LayDsp->setFixedHeight(20);
  SP_LayDsp->OnClick = [this](TShineSpeedButton&) { SP_LayDspClick(); };
  // The switches of all texts (20) and of all other elements (21).
  SB_SHOW_L20->setParent(switches);
  SB_SHOW_L21->setParent(switches);
  SB_SHOW_L20->SetCaption("文字");
  SB_SHOW_L21->SetCaption("線");
  for (TShineSpeedButton* b : {SB_SHOW_L20, SB_SHOW_L21}) {
    b->setFixedSize(28, 20);
    // setParent hides a widget, so both buttons must be shown again explicitly.
    b->setVisible(true);
  }
  SB_SHOW_L20->SetGroupIndex(303);
  SB_SHOW_L21->SetGroupIndex(304);
  SB_SHOW_L20->SetDown(true);
  SB_SHOW_L21->SetDown(true);
  SB_LOCK_L20 = MakeToggle(switches, "SB_LOCK_L20", "ﾛ", "全テキストデータのレイヤのロック", 305, 16);
  SB_LOCK_L21 = MakeToggle(switches, "SB_LOCK_L21", "ﾛ", "全ベクトル要素のレイヤのロック", 306, 16);
  // Both lock switches share one handler, which tells them apart by the button passed in.
  SB_LOCK_L20->OnClick = [this](TShineSpeedButton& B) { SB_LOCK_L00Click(B); };
  SB_LOCK_L21->OnClick = [this](TShineSpeedButton& B) { SB_LOCK_L00Click(B); };
  for (QWidget* w : std::initializer_list<QWidget*>{SB_SHOW_All, SB_LOCK_All, SB_COL_ALL, SP_LayDsp, SB_SHOW_L20, SB_LOCK_L20,
                                                    SB_SHOW_L21, SB_LOCK_L21})
    sw->addWidget(w);
  sw->addStretch(1);
  lg->addWidget(switches, 3, 0, 1, 9);

  // The width column holds "0.25" whole; the name column gives up the room.
  SG_Layer = MakeGrid(layers, "SG_Layer", LayerRows, 9, {18, 19, 19, 18, 42, 17, 36}, 17);
  // All sixteen rows at once: the panel scrolls, the grid does not.
  SG_Layer->setMinimumHeight(LayerRows * 17 + 4);
  SG_Layer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SG_Layer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The two DXF name columns are out of sight, but their cells still hold text that code can read
  // and write.
  SG_Layer->setColumnHidden(7, true);
  SG_Layer->setColumnHidden(8, true);
  const struct {
    const char* Title;
    const char* Hint;
  } layerTitles[] = {{"", ""},           {"In.", "書込みレイヤ"}, {"Di.", "レイヤ表示"}, {"Lo.", "マウス選択[有効/無効]"},
                     {"名称", "レイヤ名称"}, {"色", "レイヤ色"},        {"線幅", "レイヤ線太さ"}, {"DXF入ﾚｲﾔ名", ""},
                     {"DXF出ﾚｲﾔ名", ""}};
  for (int c = 0; c < 9; ++c) SetTitle(*SG_Layer, c, layerTitles[c].Title, layerTitles[c].Hint);
  // Row r stands for layer r - 1, so row 1 is layer 0 and row 16 is layer 15.
  for (int r = 1; r < LayerRows; ++r) {
    SetGridText(*SG_Layer, r, 0, std::to_string(r - 1));
    GridCell(*SG_Layer, r, 0).setFlags(Qt::ItemIsEnabled);
    GridCell(*SG_Layer, r, 0).setBackground(QColor(0xE0, 0xE0, 0xE0));
    // The shown and locked states are kept as "1" or "0" text alongside the picture. Code that
    // changes one must change the other, or the grid shows a state it does not hold.
    SetGridText(*SG_Layer, r, 2, "1");
    SetGridText(*SG_Layer, r, 3, "0");
    SetGridImage(*SG_Layer, r, 2, GridImage::Shown);
    SetGridImage(*SG_Layer, r, 3, GridImage::Unlocked);
    // The colour is held as decimal text; 16777215 is 0xFFFFFF, white.
    SetGridText(*SG_Layer, r, 5, "16777215");
    for (int c = 1; c <= 8; ++c) {
      QTableWidgetItem& it = GridCell(*SG_Layer, r, c);
      // Only the name, the width and the two DXF names open an editor. The other columns respond
      // to presses through SG_LayerMouseDown.
      const bool editable = c == 4 || c == 6 || c == 7 || c == 8;
      it.setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | (editable ? Qt::ItemIsEditable : Qt::NoItemFlags));
    }
  }
  // Layer 0 starts as the layer being written to.
  SetGridImage(*SG_Layer, 1, 1, GridImage::Current);
  SG_Layer->setItemDelegate(new TCommitDelegate(
      SG_Layer,
      [](QWidget* Parent, int, int Col) -> QWidget* {
        auto* e = new QLineEdit(Parent);
        // Up to three digits, then optionally a point and up to two more: "0.25" and ".5" pass,
        // "1000" and "0.255" do not. An empty text and a lone "." also match, so
        // SG_LayerCellValidate can receive them.
        if (Col == 6) e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}(\\.[0-9]{0,2})?")), e));
        return e;
      },
      [this](int Row, int Col, const std::string& Text) { SG_LayerCellValidate(Row, Col, Text); }));
  QObject::connect(SG_Layer, &QTableWidget::cellPressed, this, [this](int Row, int Col) { SG_LayerMouseDown(Row, Col); });
  lg->addWidget(SG_Layer, 4, 0, 1, 9);
  TB_6->addWidget(layers);
  column->addWidget(TB_6, 3);

  TB_13 = new QToolBar(Q("エリア設定"), body);
  TB_13->setObjectName(QStringLiteral("TB_13"));
  TB_13->setOrientation(Qt::Vertical);
  SG_Area = MakeGrid(TB_13, "SG_Area", AreaRows, 4, {18, 19, 54, 68}, 18);
  // Six rows stay visible at least, 112 pixels; unlike the layer grid, this one scrolls through
  // its remaining rows itself.
  SG_Area->setMinimumHeight(6 * 18 + 4);
  SG_Area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SetTitle(*SG_Area, 0, "In.", "入力エリア");
  SetTitle(*SG_Area, 1, "Di.", "表示");
  SetTitle(*SG_Area, 2, "ｴﾘｱ縮尺", "エリアスケール");
  SetTitle(*SG_Area, 3, " ｴﾘｱ名称", "エリア名");
  for (int r = 1; r < AreaRows; ++r)
    for (int c = 0; c < 4; ++c) {
      QTableWidgetItem& it = GridCell(*SG_Area, r, c);
      it.setBackground(FromColour(0xFFFBFB));
      it.setForeground(QColor(0, 0, 255));
    }
  SG_Area->setItemDelegate(new TCommitDelegate(
      SG_Area,
      [this](QWidget* Parent, int, int Col) -> QWidget* {
        // Null hands the cell to the standard line editor, which serves the name column.
        if (Col != 2) return nullptr;
        auto* c = new QComboBox(Parent);
        c->setEditable(true);
        // The scale list as the settings last gave it (filled with the other lists).
        c->addItems(SG_Area->property(AreaScaleListProperty).toStringList());
        return c;
      },
      [this](int Row, int Col, const std::string& Text) {
        // Text committed in columns 0 and 1 matches neither branch and is ignored, so those cells
        // keep what they had.
        if (Col == 2) SG_AreaSetEditText(Row, Text);
        else if (Col == 3) SG_AreaCellValidate(Row, Text);
      }));
  QObject::connect(SG_Area, &QTableWidget::cellPressed, this, [this](int Row, int Col) { SG_AreaMouseDown(Row, Col); });
  // This follows keyboard moves as well as clicks. The old row and column are -1 when no cell was
  // current before.
  QObject::connect(SG_Area, &QTableWidget::currentCellChanged, this,
                   [this](int Row, int Col, int OldRow, int OldCol) { SG_AreaSelectCell(Row, Col, OldRow, OldCol); });
  TB_13->addWidget(SG_Area);
  column->addWidget(TB_13, 2);
  scroll->setWidget(body);
  // The body follows the dock's size down to 520 pixels; below that the scroll area shows its
  // vertical bar instead of squeezing the grids.
  body->setMinimumHeight(520);
  dock->setWidget(scroll);
  addDockWidget(Qt::RightDockWidgetArea, dock);
  // The dock must already be in the window before it can be placed under the overview. Without an
  // overview it simply stays in the right-hand area.
  if (auto* over = NamedChild<QDockWidget>(*this, "tw97Over")) splitDockWidget(over, dock, Qt::Vertical);
  // Fills the area rows with no drawing given. It comes last because SG_Area and its handlers have
  // to be in place.
  LoadAreaRows(nullptr);
}
