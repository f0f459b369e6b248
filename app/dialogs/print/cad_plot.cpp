/*
 * Lists the drawing files of a folder and prints the ticked ones as one batch. The first show, the
 * refresh button and the folder chooser end in ListDrawings, which loads each file into the single
 * Batch store just long enough to copy its title data into a row. Printing loads each ticked file
 * again into the same store, works out the page window and renders it, so pointers into Batch
 * serve one drawing only. PlotRate carries the scale, and Printing blocks a second start and the
 * closing of the dialog while a batch runs. Column widths, folder and choices are kept in an ini
 * file between uses.
 */
#include "app/dialogs/print/cad_plot.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QtPrintSupport/QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "components/combos/q_his_combo.h"
#include "files/kvd_loader.h"
#include "files/xml_side_file.h"
#include "foundation/sjis_string.h"
#include "foundation/tolerance.h"
#include "model/environment/draw_data.h"
#include "model/environment/file_operations.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/environment/settings_folder.h"
#include "platform/beep.h"
#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/float_text.h"
#include "platform/ini_file.h"
#include "platform/print_setup.h"
#include "platform/program_path.h"

namespace {
// Program strings hold Shift-JIS bytes. Q and S convert them wherever text enters or leaves a Qt
// widget.
QString Q(const std::string& Sjis) { return SjisToQString(Sjis); }
std::string S(const QString& Text) { return QStringToSjis(Text); }

// Column numbers of the list (0 the tick box).
enum : int { ColFile = 1, ColName, ColProject, ColMemo, ColFrame, ColFrameText, ColDone, ColCount, ColPaper, ColDate };

// The entries stand in the order of the column numbers above. AddItem, the width keys in the ini
// file, the sort keys and the literal 11 in the constructor rely on the same order and count, so a
// new column touches all of them.
const struct {
  const char* Caption;
  int Width;
} Columns[] = {{"", 22},         {"ファイル名", 420}, {"図面名", 100}, {"工事名称", 150}, {"メモ", 145}, {"図枠", 36},
               {"図枠文字", 60}, {"処理", 36},        {"印刷回数", 60}, {"用紙ｻｲｽﾞ", 62}, {"更新日時", 150}};

// Looks at the last four characters without regard to case: "plan.kvd" passes, "plan.kvd.bak" does
// not.
bool HasKvdExtension(const std::string& Name) {
  return Name.size() >= 4 && UpperCaseAscii(Name.substr(Name.size() - 4)) == ".KVD";
}

// A TDateTime (days since 30 December 1899) as "yy/mm/dd hh:nn:ss".
std::string DateText(double Days) {
  // Written as a negated range so that NaN fails as well. Such dates give an empty cell, and the
  // multiplication below stays well inside 64 bits.
  if (!(Days > -700000 && Days < 3000000)) return std::string();
  const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
  // A value of 1.5 is noon on 31 December 1899. Rounding to whole milliseconds keeps a fraction
  // that falls just short of a second from showing the second before.
  const QDateTime t = base.addMSecs(static_cast<qint64>(RoundHalfUp(Days * 86400000.0)));
  return S(t.toString(QStringLiteral("yy/MM/dd hh:mm:ss")));
}

// Text that is no integer counts as 0, which BatchRate then refuses because it lies below 10.
std::int32_t IntOrZero(const std::string& Text) {
  std::int32_t v = 0;
  return TryStrToInt(Text, v) ? v : 0;
}

// SettingsDir is joined as it stands, so it must end with a path delimiter. Callers test it for
// empty first.
std::string FormPosFile() { return SettingsDir + "formpos.ini"; }
}  // namespace

std::int32_t BatchRate(const std::string& Text, bool Automatic) {
  // The text is ignored in automatic mode, so a leftover or empty number cannot stop the batch.
  // Otherwise "250" gives 250, while "5" and "abc" both give -1.
  if (Automatic) return 0;
  const std::int32_t r = IntOrZero(Text);
  return r >= 10 && r <= 1000 ? r : -1;
}

TFCadPlot::TFCadPlot(QWidget* Owner) : QDialog(Owner), Batch(std::make_unique<TKvdDrawingStore>()) {
  setObjectName(QStringLiteral("FCadPlot"));
  setWindowTitle(Q("連続印刷"));
  auto* rows = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  rows->addLayout(top);
  auto* Label1 = new QLabel(Q("データパス"), this);
  top->addWidget(Label1);
  CB_DataPath = new TQHisCombo(this);
  CB_DataPath->setObjectName(QStringLiteral("CB_DataPath"));
  CB_DataPath->setToolTip(Q("文字列入力：　[Enterｷｰ]で文字列確定"));
  CB_DataPath->setMinimumWidth(420);
  CB_DataPath->SetHistoryCount(10);
  // The key is passed by reference, which lets the handler clear it once it has dealt with it.
  CB_DataPath->OnKeyPress = [this](QObject*, char& Key) { CB_DataPathKeyPress(Key); };
  top->addWidget(CB_DataPath, 1);
  SB_DataPath = new QPushButton(Q("参照..."), this);
  SB_DataPath->setObjectName(QStringLiteral("SB_DataPath"));
  top->addWidget(SB_DataPath);
  SB_UPDATE = new QPushButton(Q("更新"), this);
  SB_UPDATE->setObjectName(QStringLiteral("SB_UPDATE"));
  SB_UPDATE->setToolTip(Q("最新の情報に更新"));
  top->addWidget(SB_UPDATE);
  CHB_SubSearch = new QCheckBox(Q("サブフォルダ以下のデータも全て抽出する"), this);
  CHB_SubSearch->setObjectName(QStringLiteral("CHB_SubSearch"));
  CHB_SubSearch->setChecked(true);
  top->addWidget(CHB_SubSearch);

  CB_All = new QCheckBox(this);
  CB_All->setObjectName(QStringLiteral("CB_All"));
  Lv_Kvd = new QTreeWidget(this);
  Lv_Kvd->setObjectName(QStringLiteral("Lv_Kvd"));
  Lv_Kvd->setRootIsDecorated(false);
  Lv_Kvd->setSelectionBehavior(QAbstractItemView::SelectRows);
  Lv_Kvd->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Lv_Kvd->setColumnCount(11);
  QStringList headers;
  for (const auto& c : Columns) headers << Q(c.Caption);
  Lv_Kvd->setHeaderLabels(headers);
  for (int k = 0; k < 11; ++k) Lv_Kvd->setColumnWidth(k, Columns[k].Width);
  Lv_Kvd->header()->setSectionsClickable(true);
  auto* listBox = new QGridLayout;
  listBox->addWidget(Lv_Kvd, 0, 0);
  // The list and the box share one grid cell, so the box sits on the header of the tick column and
  // stays there when the dialog is resized.
  listBox->addWidget(CB_All, 0, 0, Qt::AlignLeft | Qt::AlignTop);
  CB_All->raise();  // over the list's corner
  rows->addLayout(listBox, 1);

  auto* bottom = new QHBoxLayout;
  rows->addLayout(bottom);
  CB_COLOR = new QCheckBox(Q("カラ－出力"), this);
  CB_COLOR->setObjectName(QStringLiteral("CB_COLOR"));
  CB_COLOR->setToolTip(Q("プリンタにカラーでデータを送信します"));
  bottom->addWidget(CB_COLOR);
  CB_AutoKakusyuku = new QCheckBox(Q("自動拡縮"), this);
  CB_AutoKakusyuku->setObjectName(QStringLiteral("CB_AutoKakusyuku"));
  CB_AutoKakusyuku->setToolTip(Q("出力用紙サイズに合わせて自動で図面の拡大・縮小を左下を基点に比率で行います。"));
  bottom->addWidget(CB_AutoKakusyuku);
  LB_Kakusyuku = new QLabel(Q("印刷拡縮率"), this);
  EB_Kakusyuku = new QLineEdit(QStringLiteral("100"), this);
  EB_Kakusyuku->setObjectName(QStringLiteral("EB_Kakusyuku"));
  // Four characters are enough for 1000, the highest rate accepted.
  EB_Kakusyuku->setMaxLength(4);
  EB_Kakusyuku->setFixedWidth(50);
  for (QWidget* w : std::initializer_list<QWidget*>{LB_Kakusyuku, EB_Kakusyuku})
    w->setToolTip(Q("印刷時の拡縮率（％） [ 左下原点 ]"));
  bottom->addWidget(LB_Kakusyuku);
  bottom->addWidget(EB_Kakusyuku);
  bottom->addWidget(new QLabel(QStringLiteral("%"), this));
  PProg = new QWidget(this);
  auto* prog = new QHBoxLayout(PProg);
  prog->setContentsMargins(0, 0, 0, 0);
  PGB = new QProgressBar(PProg);
  PGB->setRange(0, 100);
  PGB->setTextVisible(false);
  LB_PGB = new QLabel(Q("  デ－タ送信中  ・・・・   [ 図面デ－タ　]しばらくお待ちください。"), PProg);
  prog->addWidget(LB_PGB);
  prog->addWidget(PGB, 1);
  PProg->hide();
  bottom->addWidget(PProg, 1);
  bottom->addStretch();
  SB_PrintOut = new QPushButton(Q("印刷"), this);
  SB_PrintOut->setObjectName(QStringLiteral("SB_PrintOut"));
  SB_Cancel = new QPushButton(Q("処理終了"), this);
  SB_Cancel->setObjectName(QStringLiteral("SB_Cancel"));
  // Enter confirms text in the path box, so it must not press a button as well, least of all the
  // one that prints.
  for (QPushButton* b : {SB_DataPath, SB_UPDATE, SB_PrintOut, SB_Cancel}) b->setAutoDefault(false);
  bottom->addWidget(SB_PrintOut);
  bottom->addWidget(SB_Cancel);

  QObject::connect(SB_UPDATE, &QPushButton::clicked, this, [this] { SB_UPDATEClick(); });
  QObject::connect(SB_DataPath, &QPushButton::clicked, this, [this] { SB_DataPathClick(); });
  QObject::connect(SB_PrintOut, &QPushButton::clicked, this, [this] { SB_PrintOutClick(); });
  QObject::connect(SB_Cancel, &QPushButton::clicked, this, [this] { SB_CancelClick(); });
  QObject::connect(CB_All, &QCheckBox::clicked, this, [this] { CB_AllClick(); });
  QObject::connect(CB_AutoKakusyuku, &QCheckBox::clicked, this, [this] { CB_AutoKakusyukuClick(); });
  // The textEdited signal is not sent by setText, so the handler can rewrite the edit without
  // calling itself again.
  QObject::connect(EB_Kakusyuku, &QLineEdit::textEdited, this, [this] { EB_KakusyukuChange(); });
  QObject::connect(Lv_Kvd->header(), &QHeaderView::sectionClicked, this, [this](int C) { Lv_KvdColumnClick(C); });

  resize(889, 384);
  // Comes last because it writes into widgets made above.
  LoadLayout();
}

// Defined here, where TKvdDrawingStore is complete. The header only declares it, and unique_ptr
// needs the full type to delete it.
TFCadPlot::~TFCadPlot() = default;

void TFCadPlot::LoadLayout() {
  if (SettingsDir.empty()) return;
  TIniFile ini(FormPosFile());
  // The tick column is left out and keeps its fixed width. The clamp to 0..2000 stops a damaged
  // ini value from making a column unusable.
  for (int k = 1; k <= 10; ++k)
    Lv_Kvd->setColumnWidth(k, std::clamp(ini.ReadInteger("Plot", "LV_W" + std::to_string(k), Columns[k].Width), 0, 2000));
  CHB_SubSearch->setChecked(ini.ReadBool("Plot", "ｻﾌﾞﾌｫﾙﾀﾞ", true));
  // Kept until the first show, which falls back to the data folder when this is empty.
  StartFolder = ini.ReadString("Plot", "LastPath", "");
  PlotAutoRate = ini.ReadBool("PlotWindow", "自動拡大縮小率", false);
}

// Called from done, so it stores the state at closing. LastPath is the text then in the path box,
// even if the list was not refreshed for it.
void TFCadPlot::SaveLayout() {
  if (SettingsDir.empty()) return;
  TIniFile ini(FormPosFile(), TIniMode::InMemory);
  for (int k = 1; k <= 10; ++k) ini.WriteInteger("Plot", "LV_W" + std::to_string(k), Lv_Kvd->columnWidth(k));
  ini.WriteBool("Plot", "ｻﾌﾞﾌｫﾙﾀﾞ", CHB_SubSearch->isChecked());
  ini.WriteString("Plot", "LastPath", CB_DataPath->Text());
  ini.WriteBool("PlotWindow", "自動拡大縮小率", PlotAutoRate);
  // Ends the series of writes, so a new value must be written before this call.
  ini.UpdateFile();
}

void TFCadPlot::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Show events can come again, for example after the window was minimised. The set-up below must
  // run once, or it would reset the user's list and choices.
  if (Shown) return;
  Shown = true;
  const std::string folder = IncludeTrailingPathDelimiter(DataFolders.Kvd.empty() ? LastPath : DataFolders.Kvd);
  PlotRate = 100;
  // This listing stays visible only if StartFolder does not exist. Otherwise the refresh further
  // down replaces it.
  PlotCount = ListDrawings(folder);
  CB_AutoKakusyuku->setChecked(PlotAutoRate);
  // The setChecked call does not send clicked, so CB_AutoKakusyukuClick does not run and the rate
  // has to be set here.
  if (PlotAutoRate) PlotRate = 0;
  if (!folder.empty() && !DirectoryExists(folder)) ForceDirectories(folder);
  if (StartFolder.empty()) StartFolder = folder;
  CB_DataPath->SetText(ShownPathText(StartFolder));
  if (DirectoryExists(StartFolder)) SB_UPDATEClick();
  if (!SettingsDir.empty()) {
    CB_DataPath->SetHisIniFile(SettingsDir + "His_prn.ini");
    // The displayed path is held across LoadHistory and put back, so that loading the history
    // cannot change the folder shown.
    const std::string keep = CB_DataPath->Text();
    CB_DataPath->LoadHistory();
    CB_DataPath->SetText(keep);
  }
  CB_COLOR->setChecked(DrawingSettings.ColorOutput);
}

// Esc, the window's close button and SB_Cancel all arrive here through reject, so the one guard
// and the one SaveLayout cover every way out.
void TFCadPlot::done(int Result) {
  if (Printing) return;  // the batch ends first
  SaveLayout();
  QDialog::done(Result);
}

// Takes the title data, paper and date from Batch, so it must follow the load of that same file
// before another is read.
void TFCadPlot::AddItem(const std::string& FileName, bool FrameElements, bool FrameTexts, bool Printed,
                        std::uint8_t Count) {
  auto* item = new QTreeWidgetItem(Lv_Kvd);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(0, Qt::Unchecked);
  const TKvdHeader& h = Batch->Header;
  const std::string texts[] = {FileName,
                               h.DrawingName,
                               h.ProjectName,
                               h.Memo,
                               FrameElements ? "○" : "×",
                               FrameTexts ? "○" : "×",
                               Printed ? "済" : "未",
                               std::to_string(int(Count)),
                               Batch->Paper.Name,
                               DateText(h.Modified)};
  // The texts are in column order without the tick box, so entry 0 goes to column 1 and entry 9 to
  // column 10.
  for (int k = 0; k < 10; ++k) item->setText(k + 1, Q(texts[k]));
  // The list shows the name in this system's form and keeps it as read for the print.
  item->setText(ColFile, Q(ShownPathText(FileName)));
  item->setData(ColFile, Qt::UserRole, Q(FileName));
  item->setTextAlignment(ColFrame, Qt::AlignCenter);
  item->setTextAlignment(ColFrameText, Qt::AlignCenter);
  item->setTextAlignment(ColCount, Qt::AlignRight | Qt::AlignVCenter);
}

// Rebuilds the list from nothing and returns the number of rows. Files that cannot be loaded are
// left out without a message, so the count may be lower than the number of files in the folder.
std::int32_t TFCadPlot::ListDrawings(const std::string& Folder) {
  Lv_Kvd->clear();
  PlotCount = 0;
  std::vector<std::string> files;
  const bool sub = CHB_SubSearch->isChecked();
  if (sub) {
    // A missing folder or a failed search gives an empty list. Clearing also drops names collected
    // before the failure.
    if (!DirectoryExists(Folder) || !ListFolderFiles(Folder, files)) files.clear();
  } else {
    for (const std::string& f : FindMatchingFiles(IncludeTrailingPathDelimiter(Folder) + "*.*", true)) files.push_back(f);
  }
  // Puts the rows in byte order of their full names, so the list does not depend on the order in
  // which the file system returns them.
  std::sort(files.begin(), files.end());
  for (const std::string& f : files) {
    if (!HasKvdExtension(f)) continue;
    TKvdLoadArgs args;
    // A search through subfolders may meet many files, so only their summaries are asked for. That
    // choice also decides below where the two frame marks come from.
    args.SummaryOnly = sub;
    args.Drawing = Batch->Refs(false);
    bool printed = false;
    std::uint8_t count = 0;
    // The loader reports through these pointers. The variables are made anew for each file, so one
    // drawing's state cannot pass to the next.
    args.Printed = &printed;
    args.PrintCount = &count;
    std::int32_t version = -1;
    try {
      // An exception is treated like a negative version: one unreadable file is skipped and the
      // listing goes on.
      version = LoadKvdFile(f, args);
    } catch (const std::exception&) {
      version = -1;
    }
    if (version < 0) continue;
    bool frame = false, frameText = false;
    if (sub) {
      // A summary brings no element list to search, so the marks are taken from the two flags
      // stored in the drawing data.
      frame = Batch->DrawData.FileFlag1 != 0;
      frameText = Batch->DrawData.FileFlag2 != 0;
    } else {
      for (const TCadRec& r : Batch->Elements) {
        const std::uint8_t m = r.Attr.GeAttr1;
        // An element with attribute 10 sets the frame mark, and one from 11 to 30 the frame text
        // mark. With 10 and then 15 both are set and the scan stops early.
        if (m == 10) frame = true;
        if (m >= 11 && m <= 30) frameText = true;
        if (frame && frameText) break;
      }
    }
    AddItem(f, frame, frameText, printed, count);
    ++PlotCount;
  }
  return PlotCount;
}

void TFCadPlot::SB_UPDATEClick() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const std::string folder = IncludeTrailingPathDelimiter(CB_DataPath->Text());
  // Writes the path back with its trailing delimiter, so the box shows the folder that is really
  // listed.
  CB_DataPath->SetText(ShownPathText(folder));
  PlotCount = ListDrawings(folder);
  QApplication::restoreOverrideCursor();
  Lv_Kvd->viewport()->update();
}

void TFCadPlot::SB_DataPathClick() {
  // Qt's folder dialog works with paths of the operating system, the rest of the dialog with
  // program paths, so the path is converted on the way in and again on the way out. An empty
  // answer means cancelled and leaves the list alone.
  const QString chosen =
      QFileDialog::getExistingDirectory(this, Q("データパス"), QString::fromStdString(ProgramPathToOsPath(CB_DataPath->Text())));
  if (chosen.isEmpty()) return;
  CB_DataPath->SetText(ShownPathText(IncludeTrailingPathDelimiter(OsPathToProgramPath(chosen.toStdString()))));
  SB_UPDATEClick();
}

void TFCadPlot::CB_DataPathKeyPress(char& Key) {
  // 13 is the Enter key. It puts the path into the history and is then cleared as handled, but it
  // does not refresh the list, which SB_UPDATE does.
  if (Key != 13) return;
  CB_DataPath->AddHistory();
  CB_DataPath->SaveHistory();
  Key = 0;
}

void TFCadPlot::CB_AllClick() {
  for (int i = 0; i < Lv_Kvd->topLevelItemCount(); ++i)
    Lv_Kvd->topLevelItem(i)->setCheckState(0, CB_All->isChecked() ? Qt::Checked : Qt::Unchecked);
}

void TFCadPlot::EB_KakusyukuChange() {
  PlotAutoRate = CB_AutoKakusyuku->isChecked();
  if (PlotAutoRate) {
    PlotRate = 0;
    return;
  }
  PlotRate = IntOrZero(S(EB_Kakusyuku->text()));
  // Shows the number as it was understood: "050" becomes "50" and "12a" becomes "0". The range is
  // not checked here because a 2 may be the start of 200; that waits until printing starts.
  if (EB_Kakusyuku->text() != QString::number(PlotRate)) EB_Kakusyuku->setText(QString::number(PlotRate));
}

void TFCadPlot::CB_AutoKakusyukuClick() {
  PlotAutoRate = CB_AutoKakusyuku->isChecked();
  // Switching automatic off takes the rate from the edit again, whose text was left unchanged
  // meanwhile.
  PlotRate = PlotAutoRate ? 0 : IntOrZero(S(EB_Kakusyuku->text()));
}

void TFCadPlot::Lv_KvdColumnClick(int Column) {
  const QString caption = Lv_Kvd->headerItem()->text(Column);
  int k = Column + 1;
  // Finds the column by its caption. This gives Column + 1 as long as no two captions are equal.
  for (int c = 0; c < Lv_Kvd->columnCount(); ++c)
    if (Lv_Kvd->headerItem()->text(c) == caption) {
      k = c + 1;
      break;
    }
  // One switch serves all columns and changes at every click. It starts at 0, so the first click
  // makes it 1 and sorts descending, and the second sorts ascending even on another column.
  SortTag = SortTag == 1 ? 0 : 1;
  const int key = SortTag == 0 ? k : -k;
  // The rows are taken out, sorted and put back as the same objects, so ticks and stored file
  // names move with them. Between the two steps the list does not own them.
  std::vector<QTreeWidgetItem*> items;
  while (Lv_Kvd->topLevelItemCount() > 0) items.push_back(Lv_Kvd->takeTopLevelItem(0));
  // Rows that compare equal keep their order, so sorting by one column and then another groups the
  // rows by both.
  std::stable_sort(items.begin(), items.end(),
                   [key](const QTreeWidgetItem* A, const QTreeWidgetItem* B) { return Lv_KvdCompare(*A, *B, key) < 0; });
  for (QTreeWidgetItem* i : items) Lv_Kvd->addTopLevelItem(i);
}

int TFCadPlot::Lv_KvdCompare(const QTreeWidgetItem& A, const QTreeWidgetItem& B, int Key) {
  const int k = std::abs(Key);
  int r = 0;
  if (k == 1) {
    r = 0;  // the item captions, all empty
  } else if (k == 9) {
    const int a = A.text(ColCount).toInt(), b = B.text(ColCount).toInt();
    r = a < b ? -1 : (a > b ? 1 : 0);
  } else {
    // Dates are compared as text too. Their fixed width with the year first makes this the order
    // of time, within one century.
    r = QString::compare(A.text(k - 1), B.text(k - 1), Qt::CaseInsensitive);
    r = r < 0 ? -1 : (r > 0 ? 1 : 0);
  }
  return Key < 0 ? -r : r;
}

void TFCadPlot::ShowProgress(int I, int N) {
  const std::string text = "  デ－タ送信中  ・・・・   [ 図面デ－タ　" + HanToZen(std::to_string(I)) + "／" +
                           HanToZen(std::to_string(N)) + " ]";
  LB_PGB->setText(Q(text));
  // Records the bar's current value, so the caller has to move the bar before calling this.
  ProgressSeen.emplace_back(text, PGB->value());
}

// Loads, prints and records one file. Returns false when it cannot be loaded, which lets the batch
// go on, and throws on a printer error, which ends the batch.
bool TFCadPlot::PrintOne(const std::string& FileName, QTreeWidgetItem& Item) {
  TKvdDrawingStore& b = *Batch;
  // Fills the store's line pattern, layer, pen and text style tables ahead of the load, so
  // anything the loader writes there comes last.
  GetEnvTables(b.DrawData.LinePatCount, b.DrawData.LinePats, b.DrawData.Layers, b.DrawData.Pens, b.DrawData.TextStyles,
               true, true, true, true);
  TKvdLoadArgs args;
  args.Drawing = b.Refs(false);
  bool printed = false;
  std::uint8_t count = 0;
  args.Printed = &printed;
  args.PrintCount = &count;
  std::int32_t version = -1;
  try {
    version = LoadKvdFile(FileName, args);
  } catch (const std::exception&) {
    version = -1;
  }
  if (version < 0) return false;
  QPrinter& printer = ProgramPrinter();
  // Each drawing on its own sheet, unless the user picked one paper for the run.
  if (!PrinterPaperChosenByUser(printer)) SetPrinterPaper(printer, b.Paper.Width, b.Paper.Height);
  SetPrinterOrientation(printer, b.Paper.Direction);
  // Read after paper and orientation are set, because the printable size and resolution depend on
  // both.
  const TPrinterMetrics m = PrinterMetrics(printer);
  const double r = PrintRatio(PlotRate, b.Paper, m);
  TPrintWindow window;
  // The window is the part of the drawing that fits on the sheet. With PrintW 200 and Scale 100 it
  // is 20 wide at a ratio of 1 and 40 at 0.5: a smaller ratio shows more. The ratio must not be 0.
  window.W0 = m.PrintW * m.Scale / 1000.0 / r;
  window.H0 = m.PrintH * m.Scale / 1000.0 / r;
  window.ResX = m.ResX;
  window.ResY = m.ResY;
  printer.setDocName(Q(ChangeFileExt(ExtractFileName(FileName), "")));
  TDrawingPaintData data;
  // These are pointers into Batch, not copies. They hold until the next drawing is loaded.
  data.Elements = &b.Elements;
  data.Areas = &b.Areas;
  data.AreaPolys = &b.AreaPolys;
  data.Blocks = &b.Blocks;
  data.BlockRecs = &b.BlockRecs;
  data.Hatchings = &b.Hatchings;
  data.Pictures = &b.Pictures;
  data.Pool = &b.StringPool;
  data.DrawData = &b.DrawData;
  data.Paper = &b.Paper;
  const std::uint8_t mode = PrintRenderMode(DrawingSettings.PrintDataSw, DrawingHasTranslucency(data));
  {
    // The canvas lives in its own block so that painting has ended before the printer's state is
    // tested below.
    TCanvas canvas(&printer);
    PrintDrawingPage(canvas, data, window, mode, m, &LastRaster);
    // A drawing that puts nothing on the page still gets one white pixel, so the sheet is drawn on
    // at least once.
    if (canvas.DrawCount() == 0) {
      QImage white(1, 1, QImage::Format_RGB32);
      white.fill(Qt::white);
      canvas.Draw(0, 0, white);
    }
    canvas.ReleaseDevice();
  }
  if (printer.printerState() == QPrinter::Error) throw std::runtime_error("印刷できませんでした。");
  // Reached only without a printer error, so the list names the files that went out.
  PrintedFiles.push_back(FileName);
  if (DrawingSettings.SaveXmlData) {
    // The new count starts from the one just read with the file, not from the number in the row.
    const std::uint8_t next = AddPrintCount(count, 1);
    const std::string side = PrintInfoXmlPath(FileName);
    const TPrintInfoXmlResult res = SavePrintInfoXml(side, true, next);
    const std::string message = PrintInfoXmlMessage(res, side);
    // A message here concerns the side file only. The page is already printed, so the row keeps
    // its old state and the result is still true.
    if (!message.empty()) {
      CadMessageDlg(message, mtWarning, {mbOK}, 0, this);
    } else {
      Item.setText(ColDone, Q("済"));
      const int shown = Item.text(ColCount).toInt();
      // The displayed count stops at 255, the largest value of the 8-bit counter: 254 becomes 255
      // and stays there.
      if (shown < 255) Item.setText(ColCount, QString::number(shown + 1));
    }
  }
  return true;
}

void TFCadPlot::SB_PrintOutClick() {
  if (Printing) return;
  PProg->hide();
  // These pointers stay valid through the batch because the dialog is disabled, so the list can be
  // neither rebuilt nor sorted.
  std::vector<QTreeWidgetItem*> ticked;
  for (int i = 0; i < Lv_Kvd->topLevelItemCount(); ++i)
    if (Lv_Kvd->topLevelItem(i)->checkState(0) == Qt::Checked) ticked.push_back(Lv_Kvd->topLevelItem(i));
  if (ticked.empty()) return;
  // The rate is checked before anything prints: 10..1000, or 0 with "自動拡縮".
  const std::int32_t rate = BatchRate(S(EB_Kakusyuku->text()), CB_AutoKakusyuku->isChecked());
  if (rate < 0) {
    Beep();
    CadMessageDlg("１０～１０００までの数値を入力してください！", mtWarning, {mbOK}, 0, this);
    EB_Kakusyuku->setText(QStringLiteral("100"));
    PlotRate = 100;
    return;
  }
  PlotRate = rate;
  const int n = int(ticked.size());
  try {
    // Cancelling the print dialog ends here, before the dialog is disabled or any setting is
    // changed.
    if (!ExecPrintDialog(this, nullptr, false)) return;
  } catch (const std::exception& e) {
    CadMessageDlg(e.what(), mtError, {mbOK}, 0, this);
    return;
  }
  // Set before events are processed, so that done already refuses to close the dialog.
  Printing = true;
  setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  PProg->show();
  PGB->setValue(0);
  ShowProgress(0, n);
  // The colour choice is lent to the program-wide setting, because rendering reads it there. The
  // old value must come back on the error path as well as the normal one.
  const bool colour = DrawingSettings.ColorOutput;
  DrawingSettings.ColorOutput = CB_COLOR->isChecked();
  PrintedFiles.clear();
  try {
    for (int i = 1; i <= n; ++i) {
      // For three drawings the bar goes to 33, 67 and 100. It moves before each print, so it is
      // already full while the last one is being sent.
      PGB->setValue(int(RoundHalfUp(100.0 / n * i)));
      ShowProgress(i, n);
      // Lets the label and bar repaint but holds back mouse and keyboard input.
      QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      // The result is not used: a file that no longer loads is passed over and the next one
      // follows.
      PrintOne(S(ticked[std::size_t(i - 1)]->data(ColFile, Qt::UserRole).toString()), *ticked[std::size_t(i - 1)]);
    }
  } catch (const std::exception& e) {
    // Restored before the message box, which runs its own event loop and could let other code see
    // the borrowed value.
    DrawingSettings.ColorOutput = colour;
    CadMessageDlg(e.what(), mtError, {mbOK}, 0, this);
  }
  DrawingSettings.ColorOutput = colour;
  PGB->setValue(0);
  QApplication::restoreOverrideCursor();
  PProg->hide();
  setEnabled(true);
  // Cleared last; until then neither a new batch nor closing is possible.
  Printing = false;
}

void TFCadPlot::SB_CancelClick() { reject(); }
