/*
 * Lists a drawing's external blocks and pictures as rows, lets the user edit the rows, and writes
 * them back on OK. FillTable copies the references into FRows once, at the first showing, and
 * FillList redraws the tree from FRows after each edit. The handlers change only the rows, so
 * cancelling leaves the drawing as it was. BB_SaveEndClick finds each reference again by its id,
 * stores what changed and refreshes the references whose path moved. Drawing has to be set before
 * the dialog is first shown.
 */
#include "app/dialogs/in_file/cad_in_file.h"

#include <QDateTime>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/window/cad_mdi.h"
#include "components/dialogs/ot_dialogs.h"
#include "components/view/qpaint_box.h"
#include "files/external_refs.h"
#include "model/environment/data_folders.h"
#include "model/environment/message_box.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/program_path.h"
#include "platform/system_colors.h"

namespace {
const char* const cSection = "InFileControl";
const char* const cMissingFile = "外部参照ファイルが存在しないため\r\r外部参照パスを更新できません";
const char* const cWrongType = "外部参照ファイルタイプが正しくありません。\r\r外部参照パスを更新できません";
const char* const cPictureFilter =
    "Windows OS/2 BitmapFile (*.bmp)|*.BMP|JPEGFile (*.jpeg,*.jpg)|*.jpeg;*.jpg|Portable Network Graphics (*.png)|*.png";
// btnFileClick offers this list when the DWG converter is ready and the one below, which lacks the
// DWG entry, otherwise.
const char* const cDrawingFilterDwg =
    "Kivado perts File (*.kvp)|*.KVP|DXF File (*.dxf)|*.DXF|DWG File (*.dwg)|*.DWG|JW_CAD Win [V2.30-3.51] "
    "(*.jww)|*.JWW|JW_CAD Dos (*.jwc)|*.JWC|JW_CAD Dos 図面ファイル(*.jwk)|*.JWK";
const char* const cDrawingFilter =
    "Kivado perts File (*.kvp)|*.KVP|DXF File (*.dxf)|*.DXF|JW_CAD Win [V2.30-3.51] (*.jww)|*.JWW|JW_CAD Dos "
    "(*.jwc)|*.JWC|JW_CAD Dos 図面ファイル(*.jwk)|*.JWK";
const int cColumnWidths[7] = {70, 60, 60, 70, 130, 70, 150};

QString Q(const std::string& S) { return SjisToQString(S); }

// Paths are shown and typed in this system's form; the rows keep the program's.
QString ShownPath(const std::string& Path) { return QString::fromStdString(ProgramPathToOsPath(Path)); }
std::string TypedPath(const QString& Text) { return OsPathToProgramPath(Text.trimmed().toStdString()); }

// Ignores ASCII case, so a path retyped with other capitals does not count as moved and causes no
// reload.
bool SamePath(const std::string& A, const std::string& B) { return UpperCaseAscii(A) == UpperCaseAscii(B); }

// The last-write time as the listing shows it: local time at the two-second steps of a
// DOS time stamp, short date and long time.
std::string DateText(std::int64_t Ms) {
  QDateTime t = QDateTime::fromMSecsSinceEpoch(Ms).toLocalTime();
  // Odd seconds go down to the even one before: 12:00:07.250 becomes 12:00:06.
  t = t.addSecs(-(t.time().second() % 2)).addMSecs(-t.time().msec());
  return QStringToSjis(t.toString(QStringLiteral("yyyy/MM/dd H:mm:ss")));
}

// An empty name means there is no settings folder; FormCreate then uses its defaults and FormClose
// saves nothing.
std::string IniFileName() { return SettingsDir.empty() ? std::string() : SettingsDir + "formpos.ini"; }
}  // namespace

std::string InFileSizeText(std::int64_t Bytes) {
  if (Bytes < 0) Bytes = 0;
  // The whole 64-bit size counts (a file over 4 GB is no smaller than it is).
  const std::uint64_t kb = (static_cast<std::uint64_t>(Bytes) + 1023) / 1024;
  std::string digits = std::to_string(kb), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever a multiple of three digits is left: for "1465" at i = 1 three
    // remain, giving "1,465".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out + "KB";
}

std::uint8_t PictureStorageKind(const std::string& FileName) {
  const std::string ext = UpperCaseAscii(ExtractFileExt(FileName));
  if (ext == ".WMF" || ext == ".EMF") return 1;
  return ext == ".ICO" ? 2 : 0;
}

// The count is a global shared with the code that refreshes references. It is cleared here so that
// the next report does not include failures already shown.
void ReportExternalRefFailures(QWidget* Owner) {
  if (ExternalRefFailures > 0)
    CadMessageDlg(std::to_string(ExternalRefFailures) + " 個の外部参照データの読込が出来ませんでした", mtError, {mbOK}, 0,
                  Owner);
  ExternalRefFailures = 0;
}

TFCadInFile::TFCadInFile(QWidget* Owner) : QDialog(Owner) {
  setWindowTitle(Q("外部参照ファイル管理"));
  QFont face(Q("ＭＳ Ｐゴシック"));
  face.setPointSize(9);
  setFont(face);
  resize(560, 396);

  LV = new QTreeWidget(this);
  LV->setObjectName(QStringLiteral("LV"));
  LV->setRootIsDecorated(false);
  LV->setSelectionBehavior(QAbstractItemView::SelectRows);
  LV->setSelectionMode(QAbstractItemView::SingleSelection);
  LV->setEditTriggers(QAbstractItemView::NoEditTriggers);
  LV->setHeaderLabels({Q("参照名"), Q("状態"), Q("種類"), Q("サイズ"), Q("日付"), Q("参照方法"), Q("データパス")});
  // These widths are also the fallback in FormCreate, which reads the current width as the default
  // for a missing entry.
  for (int i = 0; i < 7; ++i) LV->setColumnWidth(i, cColumnWidths[i]);
  connect(LV, &QTreeWidget::itemSelectionChanged, this, [this] { LVSelectItem(); });

  GB_InFType = new QGroupBox(Q("外部参照方法"), this);
  RB_InFType1 = new QRadioButton(Q("絶対パス"), GB_InFType);
  RB_InFType2 = new QRadioButton(Q("相対パス"), GB_InFType);
  RB_InFType1->setChecked(true);
  auto* modes = new QHBoxLayout(GB_InFType);
  modes->addWidget(RB_InFType1);
  modes->addWidget(RB_InFType2);
  // Both buttons share one handler, which reads the state of RB_InFType1 to tell them apart.
  connect(RB_InFType1, &QRadioButton::clicked, this, [this] { RB_InFType1Click(); });
  connect(RB_InFType2, &QRadioButton::clicked, this, [this] { RB_InFType1Click(); });

  GroupBox1 = new QGroupBox(Q("外部参照ファイル"), this);
  EName = new QLineEdit(GroupBox1);
  EName->setObjectName(QStringLiteral("EName"));
  // Routes the edit's focus loss through eventFilter to ENameExit, which is where a typed path is
  // checked and taken.
  EName->installEventFilter(this);
  btnFile = new QToolButton(GroupBox1);
  btnFile->setText(Q("参照"));
  connect(btnFile, &QToolButton::clicked, this, [this] { btnFileClick(); });
  auto* file = new QHBoxLayout(GroupBox1);
  file->addWidget(EName, 1);
  file->addWidget(btnFile);

  BB_SaveEnd = new QPushButton(Q("ＯＫ"), this);
  BB_CancelEnd = new QPushButton(Q("キャンセル"), this);
  BB_SaveEnd->setDefault(true);
  connect(BB_SaveEnd, &QPushButton::clicked, this, [this] { BB_SaveEndClick(); });
  connect(BB_CancelEnd, &QPushButton::clicked, this, [this] { reject(); });

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(GB_InFType);
  bottom->addWidget(GroupBox1, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(BB_SaveEnd);
  buttons->addWidget(BB_CancelEnd);
  bottom->addLayout(buttons);
  auto* all = new QVBoxLayout(this);
  all->addWidget(LV, 1);
  all->addLayout(bottom);

  OpenDialog = new TOtOpenDialog(this);
  // Editing stays off until LVSelectItem finds a selected row.
  EnableEditing(false);
  // Runs last because it sets column widths on LV, which has to exist by then. The rows cannot be
  // filled yet, as the opener sets Drawing only after construction.
  FormCreate();
}

TFCadInFile::~TFCadInFile() = default;

int TFCadInFile::ShowModal() { return exec() == QDialog::Accepted ? 1 : 2; }

// Restores the placement. The client size is preferred, then a stored outer size, then 492 by 353;
// without stored coordinates the position is worked out from a 500 by 380 window centred by the
// desktop's size.
void TFCadInFile::FormCreate() {
  FChanged = false;
  Busy = false;
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect desk = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  const std::string name = IniFileName();
  int state = 0, left = (desk.width() - 500) / 2, top = (desk.height() - 380) / 2, cw = 0, ch = 0, ow = 0, oh = 0;
  if (!name.empty()) {
    TIniFile ini(name);
    state = ini.ReadInteger(cSection, "State", 0);
    left = ini.ReadInteger(cSection, "Left", left);
    top = ini.ReadInteger(cSection, "Top", top);
    cw = ini.ReadInteger(cSection, "ClientWidth", 0);
    ch = ini.ReadInteger(cSection, "ClientHeight", 0);
    if (cw <= 0 || ch <= 0) {
      ow = ini.ReadInteger(cSection, "Width", 0);
      oh = ini.ReadInteger(cSection, "Height", 0);
    }
    for (int i = 0; i < 7; ++i)
      LV->setColumnWidth(i, std::clamp(ini.ReadInteger(cSection, "Colum" + std::to_string(i), LV->columnWidth(i)), 0, 4000));
  }
  if (cw <= 0 || ch <= 0) {
    if (ow > 0 && oh > 0) cw = ow, ch = oh;  // the outer size, near enough before the frame is known
    else cw = 492, ch = 353;
  }
  // Kept on the desktop.
  cw = std::min(cw, desk.width());
  ch = std::min(ch, desk.height());
  // QRect::right() is the last pixel inside, hence the + 1: on a desktop from 0 to 1919, a window
  // 492 wide may start at 1428 at most. The inner max keeps the upper bound from falling below the
  // lower one, which std::clamp requires.
  left = std::clamp(left, desk.left(), std::max(desk.left(), desk.right() + 1 - cw));
  top = std::clamp(top, desk.top(), std::max(desk.top(), desk.bottom() + 1 - ch));
  resize(cw, ch);
  move(left, top);
  // Only the maximised state is restored; a stored 1 (minimised) opens the dialog at normal size.
  if (state == 2) setWindowState(Qt::WindowMaximized);
}

void TFCadInFile::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Spontaneous show events come from the window system, for instance when the window is restored,
  // and are no new opening.
  if (!Event->spontaneous()) FormActivate();
}

// The tag lets this run once per dialog object. Showing the same object again keeps its rows and
// any edits in them.
void TFCadInFile::FormActivate() {
  if (ActivationTag != 0) return;
  ActivationTag = 99;
  FillTable();
}

void TFCadInFile::FillTable() {
  FRows.clear();
  if (!Drawing) return FillList();
  for (const TBlockG& b : Drawing->Blocks) {
    // Blocks defined in the drawing itself, or without a file name, have nothing to point
    // elsewhere.
    if (!b.External || b.FileName.empty()) continue;
    TInFileRow r;
    r.Kind = 1;
    r.Id = b.BHandle;
    r.Loaded = b.Loaded ? 1 : 0;
    r.Path = b.FileName;
    r.PathMode = r.OriginalPathMode = b.FileType;
    r.Name = b.Name;
    FRows.push_back(r);
  }
  for (const TPicRec& p : Drawing->Pictures) {
    if (p.FileName.empty()) continue;
    TInFileRow r;
    r.Kind = 0;
    r.Id = p.Id;
    // For a picture, "loaded" means that its Embedded flag is set; pictures have no separate flag
    // here as blocks do.
    r.Loaded = p.Embedded ? 1 : 0;
    r.Path = p.FileName;
    r.StorageKind = p.PicFormat;
    r.PathMode = r.OriginalPathMode = p.FileType;
    FRows.push_back(r);
  }
  const std::string& drawingName = Drawing->DrawingName;
  for (TInFileRow& r : FRows) {
    // A reference missing at its stored path is looked for beside the drawing: with the drawing in
    // "C:\A\", a lost "D:\B\x.dxf" is tried as "C:\A\x.dxf". The path found becomes both Path and
    // NewPath, so it does not count as moved on OK.
    if (!FileExists(r.Path) && !drawingName.empty()) {
      const std::string beside = ExtractFilePath(drawingName) + ExtractFileName(r.Path);
      if (FileExists(beside)) r.Path = beside;
    }
    // A file that is still missing keeps empty size and date texts.
    if (FileExists(r.Path)) {
      r.SizeText = InFileSizeText(FileSizeOf(r.Path));
      std::int64_t ms = 0;
      if (FileModifiedTime(r.Path, ms)) r.DateText = DateText(ms);
    }
    r.NewPath = r.Path;
  }
  FillList();
}

// The tree index doubles as the index into FRows. This holds because FillList adds one item per
// row in order and the tree is not sorted; turning sorting on would make the handlers edit the
// wrong row.
int TFCadInFile::SelectedRow() const {
  const QList<QTreeWidgetItem*> sel = LV->selectedItems();
  return sel.isEmpty() ? -1 : LV->indexOfTopLevelItem(sel.first());
}

void TFCadInFile::FillList() {
  const int selected = SelectedRow();
  const bool wasBusy = Busy;
  Busy = true;
  // Clearing the tree and selecting the row again would otherwise run LVSelectItem in the middle
  // of the rebuild and overwrite the path edit.
  LV->blockSignals(true);
  LV->clear();
  for (const TInFileRow& r : FRows) {
    // A path changed in the dialog takes precedence over the loaded state, since the file will be
    // read again on OK.
    const char* state = !SamePath(r.Path, r.NewPath) ? "再読込" : r.Loaded ? "読込済" : "リンク切れ";
    auto* item = new QTreeWidgetItem(LV);
    const std::string texts[7] = {r.Name,       state,      r.Kind == 1 ? "図面" : "画像",
                                  r.SizeText,   r.DateText, r.PathMode == 1 ? "相対パス" : "絶対パス",
                                  std::string()};
    for (int c = 0; c < 6; ++c) item->setText(c, Q(texts[c]));
    // Set apart from the other columns because a path goes through ShownPath, not through the
    // Shift_JIS conversion used for the texts.
    item->setText(6, ShownPath(r.NewPath));
  }
  if (selected >= 0 && selected < LV->topLevelItemCount()) LV->topLevelItem(selected)->setSelected(true);
  LV->blockSignals(false);
  // Puts back the earlier value instead of false, so a caller that had already set Busy keeps it.
  Busy = wasBusy;
}

void TFCadInFile::EnableEditing(bool On) {
  for (QWidget* w : {static_cast<QWidget*>(EName), static_cast<QWidget*>(btnFile), static_cast<QWidget*>(GB_InFType),
                     static_cast<QWidget*>(RB_InFType1), static_cast<QWidget*>(RB_InFType2)})
    w->setEnabled(On);
  QPalette p = EName->palette();
  p.setColor(QPalette::Base, ColorToQColor(On ? clWindow : clBtnFace));
  EName->setPalette(p);
}

void TFCadInFile::LVSelectItem() {
  const int row = SelectedRow();
  if (row < 0) {
    EnableEditing(false);
    EName->clear();
    return;
  }
  const TInFileRow& r = FRows[static_cast<std::size_t>(row)];
  EnableEditing(true);
  EName->setText(ShownPath(r.NewPath));
  // While Busy is set RB_InFType1Click returns at once, so showing a row's mode cannot write back
  // into the row.
  Busy = true;
  (r.PathMode == 1 ? RB_InFType2 : RB_InFType1)->setChecked(true);
  Busy = false;
}

void TFCadInFile::RB_InFType1Click() {
  const int row = SelectedRow();
  if (Busy || row < 0) return;
  // Only the row changes here. Whether the mode really differs from the drawing's is decided in
  // BB_SaveEndClick.
  FRows[static_cast<std::size_t>(row)].PathMode = RB_InFType1->isChecked() ? 0 : 1;
  FillList();
}

void TFCadInFile::ENameExit() {
  const int row = SelectedRow();
  if (row < 0) return;
  TInFileRow& r = FRows[static_cast<std::size_t>(row)];
  const std::string path = TypedPath(EName->text());
  // Leaving the edit without typing is no request: a broken link is not an error then.
  if (path == r.NewPath) return;
  // A refused path leaves NewPath as it was, while the typed text stays in the edit for
  // correction.
  if (!FileExists(path)) {
    CadMessageDlg(cMissingFile, mtError, {mbOK}, 0, this);
    return;
  }
  if (!IsSupportedFileExt(r.Kind == 1 ? 1 : 2, path)) {
    CadMessageDlg(cWrongType, mtError, {mbOK}, 0, this);
    return;
  }
  r.NewPath = path;
  FChanged = true;
  FillList();
}

void TFCadInFile::btnFileClick() {
  const int row = SelectedRow();
  if (row < 0) return;
  const bool picture = FRows[static_cast<std::size_t>(row)].Kind == 0;
  OpenDialog->SetFileName(TypedPath(EName->text()));
  OpenDialog->SetFilter(picture ? cPictureFilter : IsDwgConverterReady() ? cDrawingFilterDwg : cDrawingFilter);
  OpenDialog->setFileMode(QFileDialog::ExistingFile);
  if (!OpenDialog->Execute()) return;
  const std::string chosen = OpenDialog->FileName();
  if (chosen.empty()) return;
  TInFileRow& r = FRows[static_cast<std::size_t>(row)];
  EName->setText(ShownPath(chosen));
  r.NewPath = chosen;
  // The storage kind follows the new file's extension and has to travel with the path, because OK
  // writes both into the picture record.
  if (picture) r.StorageKind = PictureStorageKind(chosen);
  FillList();
}

void TFCadInFile::BB_SaveEndClick() {
  // Worked out afresh from the comparison with the drawing, so an edit that was taken back before
  // OK does not count as a change.
  FChanged = false;
  if (!Drawing) return accept();
  TExternalRefSelection which;
  // Limits the refresh to the ids collected below.
  which.All = false;
  for (const TInFileRow& r : FRows) {
    const bool moved = !SamePath(r.Path, r.NewPath);
    if (r.Kind == 1) {
      auto b = std::find_if(Drawing->Blocks.begin(), Drawing->Blocks.end(),
                            [&](const TBlockG& B) { return B.BHandle == r.Id; });
      // A row whose block is no longer in the drawing is skipped.
      if (b == Drawing->Blocks.end()) continue;
      if (moved) {
        b->FileName = r.NewPath;
        which.BlockIds.push_back(r.Id);
        FChanged = true;
      }
      // A changed path mode alone also changes what the next save writes.
      if (b->FileType != r.PathMode) FChanged = true;
      // Stored after the comparison above; the other way round a changed mode would never be
      // noticed.
      b->FileType = r.PathMode;
    } else {
      TPicRec* p = nullptr;
      for (TPicRec& q : Drawing->Pictures)
        if (q.Id == r.Id) {
          p = &q;
          break;
        }
      if (!p) continue;
      if (moved) {
        p->FileName = r.NewPath;
        p->PicFormat = r.StorageKind;
        which.PictureIds.push_back(r.Id);
        FChanged = true;
      }
      if (p->FileType != r.PathMode) FChanged = true;
      p->FileType = r.PathMode;
    }
  }
  // When only path modes changed nothing is read again, because the files themselves are the same.
  if (!which.BlockIds.empty() || !which.PictureIds.empty()) {
    TFCadMDI& d = *Drawing;
    // The refresh takes its counters in a structure of its own, so they are copied in here and
    // back afterwards. Without the copy back, ids used up during the refresh could be given out a
    // second time.
    TKvdIdCounters ids;
    ids.LastEntityId = d.Ids.LastEntityId;
    ids.LastGroupNo = d.Ids.LastGroupId;
    ids.LastBlockId = d.Ids.LastBlockId;
    ids.LastPictureId = d.Ids.LastPictureId;
    TExternalRefDrawing refs;
    refs.DrawData = &d.DrawData;
    refs.Elements = &d.Elements;
    refs.BlockRecs = &d.BlockRecs;
    refs.StringPool = &d.Pool;
    refs.Ids = &ids;
    refs.Pictures = &d.Pictures;
    refs.Blocks = &d.Blocks;
    // Called after the loop, when no iterator or pointer into Blocks or Pictures is held any more,
    // so the refresh may change those lists.
    RefreshExternalRefs(&d, d.DrawingName, which, d.DrawArea, refs);
    d.Ids.LastEntityId = ids.LastEntityId;
    d.Ids.LastGroupId = ids.LastGroupNo;
    d.Ids.LastBlockId = ids.LastBlockId;
    d.Ids.LastPictureId = ids.LastPictureId;
    // Owned by the parent, as this dialog is about to close.
    ReportExternalRefFailures(parentWidget());
  }
  accept();
}

void TFCadInFile::FormClose() {
  const std::string name = IniFileName();
  if (name.empty()) return;
  TIniFile ini(name, TIniMode::InMemory);
  const int state = isMaximized() ? 2 : isMinimized() ? 1 : 0;
  ini.WriteInteger(cSection, "State", state);
  // Position and size are written only from the normal state, so closing a maximised dialog keeps
  // the last normal placement in the file.
  if (state == 0) {
    ini.WriteInteger(cSection, "Left", x());
    ini.WriteInteger(cSection, "Top", y());
    ini.WriteInteger(cSection, "ClientWidth", width());
    ini.WriteInteger(cSection, "ClientHeight", height());
  }
  for (int i = 0; i < 7; ++i) ini.WriteInteger(cSection, "Colum" + std::to_string(i), LV->columnWidth(i));
  ini.UpdateFile();
}

// Both accept() and reject() end here in Qt, so the placement is saved on OK and on cancel alike,
// before the base class hides the window.
void TFCadInFile::done(int Result) {
  FormClose();
  QDialog::done(Result);
}

bool TFCadInFile::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == EName && Event->type() == QEvent::FocusOut) ENameExit();
  // The event is passed on after ENameExit, because the edit still needs its own focus handling.
  return QDialog::eventFilter(Watched, Event);
}
