// The measuring result window. The grid's looks come from a delegate that asks the
// window at every paint, so they follow whether a drawing window is open.
#include "app/main/measure_list_window.h"

#include <QClipboard>
#include <QDoubleValidator>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/commands/measure/measure_results.h"
#include "app/main/cad_main.h"
#include "components/controls/shine_speed_button.h"
#include "components/dialogs/ot_save_dialog.h"
#include "model/environment/data_folders.h"
#include "model/environment/message_box.h"
#include "platform/codepage.h"
#include "platform/desktop_placement.h"
#include "platform/file_system.h"
#include "platform/system_colors.h"

namespace {

// Blue is in the high byte and red in the low one: 0x00D8D7FF is red 255, green 215, blue 216.
constexpr std::int32_t OddRowColour = 0x00D8D7FF;   // light pink
constexpr std::int32_t EvenRowColour = 0x00FFFFDF;  // light cyan
const char* const MeasureSaveFilter =
    "CSV 形式 (*.csv)|*.csv|ASCII 形式 (*.asc)|*.asc|html 形式 (*.html)|*.html|DOC 形式 (*.doc)|*.doc|"
    "XLS 形式 (*.xls)|*.xls|XML 形式 (*.xml)|*.xml";
// Same order as the filter entries and TGridExport; entry n has its extension at n - 1.
const char* const FilterExtensions[] = {".csv", ".asc", ".html", ".doc", ".xls", ".xml"};

// Keeps a reference to the window. Its parent is the grid, itself a child of the window, so it is
// destroyed along with them.
class TMeasureGridLook : public QStyledItemDelegate {
public:
  TMeasureGridLook(TMeasureListWindow& Window, QObject* Parent) : QStyledItemDelegate(Parent), W(Window) {}

protected:
  void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override {
    QStyledItemDelegate::initStyleOption(Option, Index);
    // Two marker values leave the table's own look alone: alignment 0 and a negative colour.
    const int align = W.SG_MGetAlignment(Index.row(), Index.column());
    if (align != 0) Option->displayAlignment = Qt::Alignment(align);
    const std::int32_t colour = W.SG_MGetCellColor(Index.row(), Index.column());
    if (colour >= 0) Option->backgroundBrush = ColorToQColor(colour);
  }
  // The values take the floating-point editor; titles and running numbers none.
  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    // Returning no editor is what makes a cell read-only; columns 1 to 3 below the title row can
    // be edited.
    if (Index.row() == 0 || Index.column() < 1 || Index.column() > 3) return nullptr;
    // The cast gives null if the default editor is not a line edit, and the cell then gets no
    // editor. The validator belongs to the edit and goes with it.
    auto* edit = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(Parent, Option, Index));
    if (edit) edit->setValidator(new QDoubleValidator(edit));
    return edit;
  }

private:
  TMeasureListWindow& W;
};

QPushButton* AddButton(QHBoxLayout& Row, QWidget* Parent, const char* Name, const char* Caption) {
  auto* b = new QPushButton(SjisToQString(Caption), Parent);
  b->setObjectName(QString::fromLatin1(Name));
  Row.addWidget(b);
  return b;
}

// A dot in a folder name does not count: "C:\a.b\list" has its last dot before the last slash and
// gives false, "list.csv" gives true.
bool HasExtension(const std::string& FileName) {
  const std::size_t dot = FileName.find_last_of('.');
  const std::size_t slash = FileName.find_last_of("\\/");
  return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

}  // namespace

TMeasureListWindow::TMeasureListWindow(TFCadMain& M) : QDockWidget(SjisToQString("測定結果"), &M), Main(M) {
  setObjectName(QStringLiteral("TW_MeasureList"));
  setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable);
  auto* body = new QWidget(this);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(2, 2, 2, 2);
  // Starts with two rows, titles and one line of values. The titles are ordinary cells of row 0,
  // which is why both headers are hidden and why the row tests here treat 0 apart.
  SG_M = new QTableWidget(2, 4, body);
  SG_M->setObjectName(QStringLiteral("SG_M"));
  SG_M->horizontalHeader()->hide();
  SG_M->verticalHeader()->hide();
  SG_M->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  SG_M->setSelectionMode(QAbstractItemView::ContiguousSelection);
  SG_M->setItemDelegate(new TMeasureGridLook(*this, SG_M));
  const int widths[4] = {40, 130, 130, 130};
  for (int c = 0; c < 4; ++c) SG_M->setColumnWidth(c, widths[c]);
  SG_M->setMinimumSize(440, 160);
  column->addWidget(SG_M);
  auto* buttons = new QHBoxLayout;
  BitBtn1 = AddButton(*buttons, body, "BitBtn1", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ");
  BitBtn2 = AddButton(*buttons, body, "BitBtn2", "ファイル出力");
  buttons->addStretch(1);
  BitBtn5 = AddButton(*buttons, body, "BitBtn5", "閉じる");
  column->addLayout(buttons);
  setWidget(body);
  QObject::connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  QObject::connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  QObject::connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
  // The panel's button shows whether the window is open, however it was closed.
  QObject::connect(this, &QDockWidget::visibilityChanged, this,
                   [this](bool Visible) { TW_MeasureListVisibleChanged(Visible); });
}

void TMeasureListWindow::TW_MeasureListVisibleChanged(bool Visible) {
  // Looked up by name at each change, so it does not matter whether the button was built before or
  // after this window, or at all.
  for (auto* b : Main.findChildren<TShineSpeedButton*>(QStringLiteral("SB_MeasureDspList"))) b->SetDown(Visible);
  // A docked window is placed by the main window, so just a visible floating one is moved.
  if (!Visible || !isFloating() || !screen()) return;
  // A window left beyond the desktop comes back beside the right dock, below the top one.
  const QWidget* centre = Main.centralWidget();
  // QRect::right() is the last column inside, hence the + 1: a centre at 0 with width 800 has
  // right() 799, and the dock begins at 800. Both edges are mapped to screen coordinates, since a
  // floating window is moved in those.
  const int rightDock = Main.mapToGlobal(QPoint(centre ? centre->geometry().right() + 1 : Main.width(), 0)).x();
  const int topDock = Main.mapToGlobal(QPoint(0, centre ? centre->geometry().top() : 0)).y();
  move(KeepControlOnDesktop(frameGeometry(), screen()->availableGeometry(), rightDock - frameGeometry().width(),
                            topDock));
}

// Hides without destroying, so the cells and SaveFilterIndex survive until the window is opened
// again. The button is released through visibilityChanged.
void TMeasureListWindow::BitBtn5Click() { hide(); }

// Reads the whole grid, not the selection, and drops the empty rows at the end. With texts in rows
// 0, 1 and 3 of five, last becomes 4: the blank row 2 stays and row 4 goes.
TGridCells TMeasureListWindow::Cells() const {
  TGridCells cells;
  std::size_t last = 0;
  for (int r = 0; r < SG_M->rowCount(); ++r) {
    std::vector<std::string> row;
    bool any = false;
    for (int c = 0; c < SG_M->columnCount(); ++c) {
      const QTableWidgetItem* it = SG_M->item(r, c);
      // QTableWidget holds a null item for a cell that was never set; it counts as empty text.
      row.push_back(it ? QStringToSjis(it->text()) : std::string());
      any = any || !row.back().empty();
    }
    cells.push_back(std::move(row));
    if (any) last = cells.size();
  }
  // At least one row is left, so the writers find a title row even in an empty grid.
  cells.resize(std::max<std::size_t>(last, 1));
  return cells;
}

// The grid text is Shift-JIS and has to become a QString before Qt can put it on the clipboard.
void TMeasureListWindow::BitBtn1Click() {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(SjisToQString(GridToClipboardText(Cells())));
}

// The XML field names come from the header of the current MeasureKind, not from the titles in the
// grid. If the header has fewer than four names, the rest stay empty and GridToXml leaves those
// columns out. On a failed write the user is told here, so callers need not report it again.
bool TMeasureListWindow::SaveCells(const std::string& FileName, TGridExport Kind) {
  const std::vector<std::string> header = MeasureHeader(Main.MeasureKind);
  std::array<std::string, 4> fields;
  for (std::size_t i = 0; i < fields.size() && i < header.size(); ++i) fields[i] = header[i];
  const std::string text = GridExportText(Kind, Cells(), "MeasureList", "Kivado", fields);
  if (WriteFileBytes(FileName, text.data(), text.size())) return true;
  CadMessageDlg(FileName + "\r\nに書き込めませんでした。", mtError, {mbOK}, 0, &Main);
  return false;
}

void TMeasureListWindow::BitBtn2Click() {
  if (Main.NoActiveDrawing()) return;
  TOtSaveDialog dialog(&Main);
  dialog.SetTitle("デ－タの保存");
  dialog.SetFilter(MeasureSaveFilter);
  dialog.SetFilterIndex(SaveFilterIndex);
  // A name typed without an extension takes the chosen entry's, as a Windows save dialog does.
  const auto takeEntryExtension = [&dialog] {
    const std::int32_t i = dialog.FilterIndex();
    // The + 1 skips the dot: ".csv" is passed on as "csv".
    if (i >= 1 && i <= 6) dialog.setDefaultSuffix(QString::fromLatin1(FilterExtensions[i - 1] + 1));
  };
  // Called once by hand because filterSelected fires when the user picks an entry, not for the one
  // set at the start.
  takeEntryExtension();
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, takeEntryExtension);
  dialog.SetInitialDir(DataPathForKind("KVD"));
  dialog.SetFileName("");
  if (!dialog.Execute()) return;
  // A filter index outside 1 to 6 falls back to 1, CSV, so the table access and the cast below
  // stay in range.
  const std::int32_t index = dialog.FilterIndex() >= 1 && dialog.FilterIndex() <= 6 ? dialog.FilterIndex() : 1;
  // Remembered for the next save as soon as the dialog is accepted, before it is known whether the
  // file can be written.
  SaveFilterIndex = index;
  std::string name = dialog.FileName();
  if (name.empty()) return;
  if (!HasExtension(name)) name += FilterExtensions[index - 1];
  // The chosen entry decides the format, not the typed extension: "list.txt" under the first entry
  // holds CSV. The cast works because TGridExport counts from 1 like the filter.
  SaveCells(name, TGridExport(index));
}

// Returns 0 while no drawing is active, which the delegate takes as no alignment of its own.
int TMeasureListWindow::SG_MGetAlignment(int Row, int Col) const {
  if (Main.GetActiveDrawing() == nullptr) return 0;
  const Qt::Alignment across = Row == 0 || Col == 0 ? Qt::AlignHCenter : Qt::AlignRight;
  return (across | Qt::AlignVCenter).toInt();
}

// Row 1 is pink, row 2 cyan and so on; the title row and a grid without an active drawing give -1,
// no fill.
std::int32_t TMeasureListWindow::SG_MGetCellColor(int Row, int /*Col*/) const {
  if (Row < 1 || Main.GetActiveDrawing() == nullptr) return -1;
  return Row % 2 == 1 ? OddRowColour : EvenRowColour;
}

// SG_M and TW_MeasureList are plain pointers to objects that the main window owns as parent. The
// window is docked first so that it belongs to the right dock area, then floated, and hidden last
// so that it starts closed.
void TFCadMain::BuildMeasureList() {
  auto* window = new TMeasureListWindow(*this);
  SG_M = window->SG_M;
  TW_MeasureList = window;
  addDockWidget(Qt::RightDockWidgetArea, window);
  window->setFloating(true);
  window->hide();
}
