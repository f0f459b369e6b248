// The file browser's folder tree over the folder tree model and its file list over the
// folder list model (files are never executed, the Delete key never reaches them), the five view styles, the
// selection, accepting files, and the thumbnail run that makes one thumbnail per turn
// of the event loop under the progress window.
#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QDateTime>
#include <QLocale>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListView>
#include <QPixmap>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <array>
#include <chrono>
#include <map>

#include "app/dialogs/cad_progress.h"
#include "app/dialogs/file_browser/cad_thum.h"
#include "app/dialogs/file_browser/folder_list_model.h"
#include "app/dialogs/file_browser/folder_tree_model.h"
#include "app/dialogs/file_browser/thum_read_ahead.h"
#include "app/dialogs/file_browser/thum_readers.h"
#include "app/dialogs/file_browser/thum_settings.h"
#include "app/window/drawing_extents.h"
#include "app/window/drawing_painter.h"
#include "app/window/render/draw_context.h"
#include "model/environment/message_box.h"
#include "platform/canvas.h"
#include "components/combos/s_his_combo.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/environment/line_patterns.h"
#include "model/environment/main_settings.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/jpeg_encoder.h"
#include "platform/picture.h"
#include "platform/program_path.h"

namespace {
// Extensions the list asks the browser to draw, and those it scales itself.
const char* const ExtList[] = {".DXF", ".P21", ".SFC", ".JWW", ".JWC", ".JWK", ".KVD", ".DWG", ".KVP"};
const char* const AutoExtList[] = {".BMP", ".JPG", ".JPEG", ".GIF", ".PNG", ".WMF", ".EMF"};

bool InList(const std::string& Ext, const char* const* Begin, const char* const* End) {
  for (auto* p = Begin; p != End; ++p)
    if (SameTextAscii(Ext, *p)) return true;
  return false;
}

// A file the browser draws a thumbnail of: a drawing kind of the list, but none whose
// reading would start an outside converter (DWG, SXF).
bool IsThumbnailDrawing(const std::string& FileName) {
  std::string ext = ExtractFileExt(FileName);
  if (!InList(ext, std::begin(ExtList), std::end(ExtList))) return false;
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return !IsThumConverterExt(ext);
}
}  // namespace

// The file model as the list shows it, in list order (folders first, then by the column
// last sorted by): the thumbnails made by the run stand for the icons in the thumbnail
// style, and the column titles are the program's.
class TThumListModel : public QSortFilterProxyModel {
public:
  explicit TThumListModel(QObject* Owner) : QSortFilterProxyModel(Owner) { setDynamicSortFilter(true); }
  QVariant data(const QModelIndex& Index, int Role) const override {
    if (Role == Qt::DecorationRole && ThumbStyle && Index.column() == 0) {
      auto it = Thumbs.find(Files()->ProgramPath(mapToSource(Index)));
      if (it != Thumbs.end()) return it->second.Pixmap;
    }
    // The time a file was changed in the Japanese form, whatever the desktop's language.
    if (Role == Qt::DisplayRole && Index.column() == 3) {
      const TFolderEntry* e = Files()->Entry(mapToSource(Index));
      const QDateTime t = e ? QDateTime::fromMSecsSinceEpoch(e->ModifiedMs) : QDateTime();
      return t.isValid() ? QLocale(QLocale::Japanese, QLocale::Japan).toString(t, QStringLiteral("yyyy/MM/dd HH:mm"))
                         : QString();
    }
    QVariant v = QSortFilterProxyModel::data(Index, Role);
    // Without an icon theme the desktop gives no icons: the style's stand in.
    if (Role == Qt::DecorationRole && Index.column() == 0 && v.value<QIcon>().isNull())
      return StandInIcon(IsDir(mapToSource(Index)));
    return v;
  }
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override {
    if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole) {
      static const char* const titles[] = {"名前", "サイズ", "種類", "更新日時"};
      if (Section >= 0 && Section < 4) return SjisToQString(titles[Section]);
    }
    return QSortFilterProxyModel::headerData(Section, Orientation, Role);
  }
  bool lessThan(const QModelIndex& A, const QModelIndex& B) const override {
    const TFolderEntry* a = Files()->Entry(A);
    const TFolderEntry* b = Files()->Entry(B);
    if (a == nullptr || b == nullptr) return a == nullptr && b != nullptr;
    // Folders stay first whichever way the list is sorted.
    if (a->IsDirectory != b->IsDirectory) return (sortOrder() == Qt::AscendingOrder) == a->IsDirectory;
    switch (A.column()) {
      case 1:
        if (a->Size != b->Size) return a->Size < b->Size;
        break;
      case 2: {
        const int c = TFolderListModel::KindText(*a).compare(TFolderListModel::KindText(*b), Qt::CaseInsensitive);
        if (c != 0) return c < 0;
        break;
      }
      case 3:
        if (a->ModifiedMs != b->ModifiedMs) return a->ModifiedMs < b->ModifiedMs;
        break;
      default: break;
    }
    return TFolderListModel::ShownName(a->Name).compare(TFolderListModel::ShownName(b->Name), Qt::CaseInsensitive) < 0;
  }
  // Stamp says what the thumbnail was made from (see ThumbStamp); empty for one that
  // is made again by every run.
  // Item is the list's item of Path when known (looking a path up in the file model
  // walks its folders again).
  void SetThumb(const std::string& Path, const QPixmap& Pixmap, const QString& Stamp = QString(),
                const QModelIndex& Item = QModelIndex()) {
    Thumbs[Path] = TThumbEntry{Pixmap, Stamp};
    const QModelIndex i = Item.isValid() ? Item : mapFromSource(Files()->IndexOf(Path));
    if (i.isValid()) emit dataChanged(i, i, {Qt::DecorationRole});
  }
  // A thumbnail of Path made from what Stamp says is there.
  bool HasThumbOf(const std::string& Path, const QString& Stamp) const {
    const auto it = Thumbs.find(Path);
    return it != Thumbs.end() && !Stamp.isEmpty() && it->second.Stamp == Stamp;
  }
  void ClearThumbs() { Thumbs.clear(); }
  void ForgetStamps() {
    for (auto& t : Thumbs) t.second.Stamp.clear();
  }
  bool ThumbStyle = false;

private:
  TFolderListModel* Files() const { return static_cast<TFolderListModel*>(sourceModel()); }
  bool IsDir(const QModelIndex& Source) const {
    const TFolderEntry* e = Files()->Entry(Source);
    return e && e->IsDirectory;
  }
  // The style's folder and file icons, made once per style: making one reads its
  // pictures again, and the list asks for every item's icon at each layout and paint,
  // which made the thumbnail run's relayouts cost more than its readers.
  const QIcon& StandInIcon(bool Folder) const {
    QStyle* style = QApplication::style();
    if (style != IconStyle) {
      IconStyle = style;
      FolderIcon = style->standardIcon(QStyle::SP_DirIcon);
      FileIcon = style->standardIcon(QStyle::SP_FileIcon);
    }
    return Folder ? FolderIcon : FileIcon;
  }
  struct TThumbEntry {
    QPixmap Pixmap;
    QString Stamp;
  };
  std::map<std::string, TThumbEntry> Thumbs;  // by program path
  mutable QStyle* IconStyle = nullptr;
  mutable QIcon FolderIcon, FileIcon;
};

// The list's items as the style draws and measures them, with two changes. In the
// thumbnail style every item's picture takes the thumbnail's whole box, the stand-in
// icon as much as the thumbnail that replaces it (a smaller picture sits in the box's
// middle): items keep their size and place while the run goes on. And an item's size is kept per
// everything the style measures it by (the text, font, picture size, features,
// alignments, rectangle): a thumbnail that comes changes none of these, and measuring
// the item again would lay its name out again, which was most of what the run spent on
// the list.
class TThumItemDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  bool BoxedPictures = false;  // every picture in a box of the view's icon size
  void ForgetSizes() { Sizes.clear(); }
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    const QVariant given = Index.data(Qt::SizeHintRole);
    if (given.isValid()) return given.toSize();
    QStyleOptionViewItem o = Option;
    initStyleOption(&o, Index);
    const QWidget* w = o.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    const TSizeKey key{o.text,
                       o.font,
                       style,
                       {o.decorationSize.width(), o.decorationSize.height(), o.rect.width(), o.rect.height(),
                        int(o.features), int(o.decorationPosition), int(o.decorationAlignment),
                        int(o.displayAlignment), int(o.textElideMode), int(o.checkState), int(o.viewItemPosition),
                        int(o.direction)}};
    const auto it = Sizes.constFind(key);
    if (it != Sizes.constEnd()) return *it;
    // A bound on what is kept; sizes stay right across folders, as they depend only on
    // the key.
    if (Sizes.size() >= 8192) Sizes.clear();
    const QSize size = style->sizeFromContents(QStyle::CT_ItemViewItem, &o, QSize(), w);
    Sizes.insert(key, size);
    return size;
  }

protected:
  void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override {
    QStyledItemDelegate::initStyleOption(Option, Index);
    if (!BoxedPictures || !(Option->features & QStyleOptionViewItem::HasDecoration)) return;
    if (const auto* view = qobject_cast<const QAbstractItemView*>(Option->widget))
      Option->decorationSize = view->iconSize();
  }

private:
  struct TSizeKey {
    QString Text;
    QFont Font;
    const QStyle* Style;
    std::array<int, 12> Values;
    bool operator==(const TSizeKey& K) const {
      return Values == K.Values && Style == K.Style && Text == K.Text && Font == K.Font;
    }
  };
  friend size_t qHash(const TSizeKey& K, size_t Seed) {
    Seed = qHash(K.Text, Seed);
    Seed = qHash(K.Font, Seed);
    for (int v : K.Values) Seed = qHash(v, Seed);
    return Seed;
  }
  mutable QHash<TSizeKey, QSize> Sizes;
};

void TFCadThum::BuildList() {
  DirModel = new TFolderTreeModel(this);
  TreeView = new QTreeView(this);
  TreeView->setObjectName(QStringLiteral("TreeView"));
  TreeView->setModel(DirModel);
  TreeView->setHeaderHidden(true);
  TreeView->setRootIndex(DirModel->RootFolder());
  TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(TreeView->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { FolderTree1Change(); });

  FileModel = new TFolderListModel(this);  // labels may be edited (renamed)
  ListModel = new TThumListModel(this);
  ListModel->setSourceModel(FileModel);
  ListStack = new QStackedWidget(this);
  ThumbnailBox1 = new QListView(ListStack);
  ThumbnailBox1->setObjectName(QStringLiteral("ThumbnailBox1"));
  ThumbnailBox1->setModel(ListModel);
  ItemDelegate = new TThumItemDelegate(ThumbnailBox1);
  ThumbnailBox1->setItemDelegate(ItemDelegate);
  DetailBox = new QTreeView(ListStack);
  DetailBox->setObjectName(QStringLiteral("DetailBox"));
  DetailBox->setModel(ListModel);
  DetailBox->setSelectionModel(ThumbnailBox1->selectionModel());
  DetailBox->setRootIsDecorated(false);
  // Every row of the details is one line high. Without this the hidden details view
  // measured its row again for every thumbnail the run made.
  DetailBox->setUniformRowHeights(true);
  DetailBox->setItemsExpandable(false);
  DetailBox->setSortingEnabled(true);
  DetailBox->sortByColumn(0, Qt::AscendingOrder);
  DetailBox->header()->setSortIndicatorShown(true);
  DetailBox->header()->resizeSection(0, 220);
  ListStack->addWidget(ThumbnailBox1);
  ListStack->addWidget(DetailBox);
  for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(ThumbnailBox1), static_cast<QAbstractItemView*>(DetailBox)}) {
    v->setEditTriggers(QAbstractItemView::EditKeyPressed);
    v->installEventFilter(this);
    connect(v, &QAbstractItemView::doubleClicked, this, [this] { ThumbnailBox1DblClick(); });
    connect(v, &QAbstractItemView::clicked, this, [this] { ThumbnailBox1Click(); });
  }
  TreeView->installEventFilter(this);
  connect(ThumbnailBox1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { ThumbnailBox1SelectItem(); });
  // A folder listed anew (another folder, other masks) or a file come into it starts a
  // new thumbnail run.
  connect(FileModel, &QAbstractItemModel::modelReset, this, [this] { RequestThumbnailRun(); });
  connect(FileModel, &QAbstractItemModel::rowsInserted, this, [this] { RequestThumbnailRun(); });
}

bool TFCadThum::eventFilter(QObject* Watched, QEvent* Event) {
  const bool listOrTree = Watched == ThumbnailBox1 || Watched == DetailBox || Watched == TreeView;
  if (listOrTree && (Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease)) {
    auto* k = static_cast<QKeyEvent*>(Event);
    // While a label is edited the keys go to its editor, not to the view.
    if (k->key() == Qt::Key_Delete) return true;
  }
  if (CB_Dlg_Scale && Watched == CB_Dlg_Scale->lineEdit()) {
    if (Event->type() == QEvent::FocusIn) CB_Dlg_ScaleEnter();
    if (Event->type() == QEvent::FocusOut) CB_Dlg_ScaleAccept();
    if (Event->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(Event);
      if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        CB_Dlg_ScaleAccept();
        return true;
      }
      if (k->key() == Qt::Key_Escape) CB_Dlg_ScaleEscape();  // the window closes as well
    }
  }
  return QDialog::eventFilter(Watched, Event);
}

void TFCadThum::SetListRoot(const std::string& Folder) {
  // The run over the folder shown before ends at once.
  if (ThumbRunActive) FinishThumbnailRun();
  ListModel->ClearThumbs();
  FileModel->SetFolder(Folder);
  ThumbnailBox1->setRootIndex(QModelIndex());
  DetailBox->setRootIndex(QModelIndex());
}

bool TFCadThum::ListLoaded() const { return FileModel->Loaded(); }

void TFCadThum::ApplyListFilter(const std::vector<std::string>& Masks) {
  if (ThumbRunActive) FinishThumbnailRun();
  FileModel->SetMasks(Masks);
  ListModel->ClearThumbs();
  // Assigning the masks refreshes the list, which starts a new thumbnail run.
  RequestThumbnailRun();
}

// --- View styles ----------------------------------------------------------------------

void TFCadThum::SB_ListPtn1Click(int Tag) {
  if (Tag < 1 || Tag > 5) return;
  if (!SB_ListPtn[Tag]->Down()) SB_ListPtn[Tag]->SetDown(true);
  FShownPattern = Tag;
  ListStack->setCurrentWidget(Tag == 4 ? static_cast<QWidget*>(DetailBox) : ThumbnailBox1);
  ListModel->ThumbStyle = Tag == 5;
  ItemDelegate->BoxedPictures = Tag == 5;
  QListView& v = *ThumbnailBox1;
  switch (Tag) {
    case 1:
      v.setViewMode(QListView::IconMode);
      v.setFlow(QListView::LeftToRight);
      v.setWrapping(true);
      v.setIconSize(QSize(32, 32));
      v.setGridSize(QSize(84, 64));
      break;
    case 2:
      v.setViewMode(QListView::ListMode);
      v.setFlow(QListView::LeftToRight);
      v.setWrapping(true);
      v.setIconSize(QSize(16, 16));
      v.setGridSize(QSize(160, 20));
      break;
    case 3:
      v.setViewMode(QListView::ListMode);
      v.setFlow(QListView::TopToBottom);
      v.setWrapping(true);
      v.setIconSize(QSize(16, 16));
      v.setGridSize(QSize(180, 20));
      break;
    case 5:
      v.setViewMode(QListView::IconMode);
      v.setFlow(QListView::LeftToRight);
      v.setWrapping(true);
      v.setIconSize(QSize(150, 150));
      v.setGridSize(QSize(166, 180));
      break;
    default: break;
  }
  v.setResizeMode(QListView::Adjust);
  v.setMovement(QListView::Static);
  v.setUniformItemSizes(Tag == 2 || Tag == 3);
  if (Tag == 5) StartThumbnailRun();
}

int TFCadThum::ListPattern() const {
  for (int t = 1; t <= 5; ++t)
    if (SB_ListPtn[t]->Down()) return t;
  return 0;
}

QAbstractItemView* TFCadThum::CurrentListView() const {
  return ListStack->currentWidget() == DetailBox ? static_cast<QAbstractItemView*>(DetailBox) : ThumbnailBox1;
}

QModelIndex TFCadThum::ListIndexOf(const QModelIndex& SourceIndex) const { return ListModel->mapFromSource(SourceIndex); }

// --- Items ------------------------------------------------------------------------------

std::vector<std::string> TFCadThum::ListedFiles() const {
  std::vector<std::string> files;
  const QModelIndex root = ThumbnailBox1->rootIndex();
  for (int r = 0; r < ListModel->rowCount(root); ++r)
    files.push_back(FileModel->ProgramPath(ListModel->mapToSource(ListModel->index(r, 0, root))));
  return files;
}

std::vector<std::string> TFCadThum::SelectedFiles() const {
  QModelIndexList rows = ThumbnailBox1->selectionModel()->selectedRows(0);
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& A, const QModelIndex& B) { return A.row() < B.row(); });
  std::vector<std::string> files;
  for (const QModelIndex& i : rows) files.push_back(FileModel->ProgramPath(ListModel->mapToSource(i)));
  return files;
}

void TFCadThum::ThumbnailBox1Click() {
  if (ThumbnailBox1->selectionModel()->selectedRows().isEmpty()) {
    FLoadedPreviewFile.clear();
    ClearPreviewSet();
    setWindowTitle(TreeView->currentIndex().data().toString());
    RepaintPreviewView(1);
  } else {
    FLoadedPreviewFile.clear();
  }
}

void TFCadThum::ThumbnailBox1SelectItem() {
  if (CHB_Dlg->isChecked()) LoadPreviewFile();
}

void TFCadThum::ThumbnailBox1DblClick() {
  const std::vector<std::string> chosen = SelectedFiles();
  if (chosen.empty()) return;
  if (TFCadProgress* p = ThumbProgress(); p && !p->Stopped) p->Stopped = true;
  PaintAttached = false;
  const bool dwg = IsDwgConverterReady();
  const std::string pathText = FolderFromShown(E_path->Text());
  bool accepted = false;
  for (const std::string& f : chosen) {
    if (DirectoryExists(f) || !ThumAcceptsFile(f, ThumInsertMode, dwg)) continue;
    FFiles.push_back(f);
    LastPath = ExtractFilePath(f);
    if (!SettingsDir.empty()) {
      TIniFile ini(SettingsDir + "His_Path.ini");
      ini.WriteString("パス", "ラスト", WithTrailingBackslash(pathText));
    }
    accepted = true;
  }
  if (!accepted) {
    PaintAttached = true;
    return;
  }
  // Closed once the handler has returned, as a click handler must not destroy its sender.
  QTimer::singleShot(0, this, [this] {
    SaveFormPos();
    Closing = true;
    if (ThumbRunActive) FinishThumbnailRun();
    done(QDialog::Accepted);
  });
}

// --- Thumbnails -------------------------------------------------------------------------

TFCadProgress* TFCadThum::ThumbProgress() const { return ThumHost.Progress ? *ThumHost.Progress : FOwnProgress; }

void TFCadThum::ListViewLoadPicture(const std::string& FileName, TPicture& ImgFile, bool& CreateFlg) {
  CreateFlg = false;
  // Pictures the list draws itself.
  if (!IsThumbnailDrawing(FileName)) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ClearThumSet(Thumb);
  FThumbEnv = ThumbReadEnv();
  // The read touches only the thumbnail's set and environment: the shown preview keeps
  // its own tables.
  std::string what;
  const TThumReadResult r = ReadThumFile(ReadArgsFor(FileName, true), Thumb, what);
  QApplication::restoreOverrideCursor();
  ThumbnailOfRead(Thumb, r, what, ImgFile, CreateFlg);
  ClearThumSet(Thumb);
}

void TFCadThum::ThumbnailOfRead(TKvdDrawingStore& Set, const TThumReadResult& Result, const std::string& What,
                                TPicture& ImgFile, bool& CreateFlg) {
  CreateFlg = false;
  if (!What.empty()) CadMessageDlg(What, mtError, {mbOK}, 0, this);
  if (!Result.Known || Result.Failed || !What.empty()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  MakeThumbnailImage(Set, ImgFile);
  QApplication::restoreOverrideCursor();
  CreateFlg = !ImgFile.Empty();
}

void TFCadThum::PrepareThumbEnv(TDrawData& Env) {
  if (ThumInsertMode) Env.Assign(&FInsertEnv);
  else GetEnvTables(Env.LinePatCount, Env.LinePats, Env.Layers, Env.Pens, Env.TextStyles, true, true, true, true);
  Env.LayerStates.fill(2);
}

TDrawData TFCadThum::ThumbReadEnv() {
  TDrawData env;
  PrepareThumbEnv(env);
  return env;
}

namespace {

// The tables a thumbnail is drawn with, as bytes to compare.
void AppendThumbEnvBytes(QByteArray& B, const TDrawData& E) {
  auto raw = [&B](const auto& V) { B.append(reinterpret_cast<const char*>(&V), sizeof V); };
  auto text = [&B, &raw](const std::string& S) {
    raw(S.size());
    B.append(S.data(), static_cast<qsizetype>(S.size()));
  };
  for (const TPenEntry& p : E.Pens) raw(p.Color), raw(p.Width), raw(p.LineType);
  for (const TIni_Layer& l : E.Layers) {
    raw(l.Shown), raw(l.Locked), raw(l.Color), raw(l.Width), raw(l.LineType);
    text(l.Name), text(l.InName), text(l.OutName);
  }
  for (const TIni_MojiSyu& m : E.TextStyles) raw(m.PenNo), text(m.FontName), raw(m.Height), raw(m.Width), raw(m.Spacing);
  const std::int32_t n = std::clamp<std::int32_t>(E.LinePatCount, 0, MaxLinePats);
  raw(n);
  for (std::int32_t i = 1; i <= n; ++i) {
    const TLPat& p = E.LinePats[static_cast<std::size_t>(i)];
    raw(p.No), text(p.DataName), raw(p.WDef), raw(p.Flag), raw(p.Stroke);
    for (int k = 1; k <= 10; ++k) raw(LinePatDash(p, k));
  }
}

}  // namespace

QString TFCadThum::ThumbSettingsKey(const TThumReadArgs& A, const TDrawData& Env) {
  QByteArray b;
  AppendThumbEnvBytes(b, Env);
  const std::int32_t colour = ScreenColour(ScreenColor::Background);
  for (double v : {A.ScaleNum, FCallerPaper.Width, FCallerPaper.Height}) b.append(reinterpret_cast<const char*>(&v), 8);
  for (std::int32_t v : {A.ScaleDen, std::int32_t(A.InsertMode), std::int32_t(A.TextScale), std::int32_t(A.LinkFile),
                         std::int32_t(A.LineWidthMode), colour})
    b.append(reinterpret_cast<const char*>(&v), 4);
  return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha1).toHex());
}

QString TFCadThum::ThumbStamp(const std::string& FileName) const {
  std::int64_t size = 0, modified = 0;
  if (ThumbRunKey.isEmpty() || !RegularFileStamp(FileName, size, modified)) return QString();
  return QString::number(size) + QLatin1Char(':') + QString::number(modified) + QLatin1Char(':') + ThumbRunKey;
}

void TFCadThum::ForgetKeptThumbnails() {
  ListModel->ForgetStamps();
  ItemDelegate->ForgetSizes();
}

QImage TFCadThum::DrawThumbnailBitmap(TKvdDrawingStore& Set) {
  TQPaintBox& box = *DrawArea;
  box.SetLocalRect(0, 0, ThumbnailSize, ThumbnailSize);
  box.SetScale(1.0);
  for (TCadRec& rec : Set.Elements) rec.Attr.Tag = 0;
  box.ZoomArea(0, 0, 100, 100);
  std::array<std::uint8_t, 21> kinds{};
  kinds.fill(1);
  std::array<std::uint8_t, 256> layers{};
  const TLayerStates& states = Set.DrawData.LayerStates;
  for (std::size_t l = 0; l < 256; ++l) layers[l] = states[l] == 1 || states[l] == 2;
  const bool paper = FCallerPaper.Width > 0 && FCallerPaper.Height > 0;
  const TRect2D e = CalcDrawingExtents(box, paper, FCallerPaper.Width, FCallerPaper.Height, kinds, layers,
                                       Set.Elements, Set.StringPool, Set.Areas);
  if (e.MinX <= e.MaxX && e.MinY <= e.MaxY) {
    double x1 = e.MinX, y1 = e.MinY, x2 = e.MaxX, y2 = e.MaxY;
    box.ZoomArea(x1, y1, x2, y2);
    InflateByBorderSpace(box, x1, y1, x2, y2);
    box.ZoomArea(x1, y1, x2, y2);
  }
  QImage bitmap(ThumbnailSize, ThumbnailSize, QImage::Format_RGB32);
  bitmap.fill(ColorToQColor(ScreenColour(ScreenColor::Background)));
  TCanvas canvas(&bitmap);
  TPlainPaintBoxView view(canvas, box.Scale());
  view.View = box.Mapping();
  DrawPreview(Set, false, false, view);
  return bitmap;
}

QByteArray TFCadThum::ThumbnailJpeg(const QImage& Bitmap) {
  QByteArray jpeg;
  const TByteSink out = [&jpeg](const void* Data, std::size_t Count) {
    jpeg.append(static_cast<const char*>(Data), static_cast<qsizetype>(Count));
    return true;
  };
  if (!WriteJpeg(Bitmap, 90, out)) jpeg.clear();
  return jpeg;
}

const QByteArray& TFCadThum::LastThumbJpeg() {
  if (!FLastThumbJpegMade) {
    FLastThumbJpeg = FLastThumbBitmap.isNull() ? QByteArray() : ThumbnailJpeg(FLastThumbBitmap);
    FLastThumbJpegMade = true;
  }
  return FLastThumbJpeg;
}

void TFCadThum::MakeThumbnailImage(TKvdDrawingStore& Set, TPicture& ImgFile) {
  // The image keeps the bitmap and shows that, as a JPEG image assigned from a bitmap
  // does: decoding the bytes again would cost a third of what reading a small drawing
  // does. The bytes are compressed from the bitmap when asked for, which the list never
  // does: compressing took a third of the interface thread's share of a thumbnail run.
  const QImage bitmap = DrawThumbnailBitmap(Set);
  ImgFile.SetImage(bitmap);
  FLastThumbBitmap = bitmap;
  FLastThumbJpeg.clear();
  FLastThumbJpegMade = false;
}

void TFCadThum::ThumbnailBox1LoadStart(std::int32_t Max) {
  Body->setEnabled(false);
  TFCadProgress*& slot = ThumHost.Progress ? *ThumHost.Progress : FOwnProgress;
  if (!slot) slot = new TFCadProgress(this);
  slot->Stopped = false;
  slot->SetMax(Max);
  slot->show();
  ++ThumbEventDepth;
  QApplication::processEvents();
  --ThumbEventDepth;
}

void TFCadThum::ThumbnailBox1LoadPosition(std::int32_t Position, bool& StopFlg) {
  ++ThumbEventDepth;
  QApplication::processEvents();
  --ThumbEventDepth;
  TFCadProgress* p = ThumbProgress();
  StopFlg = p && p->Stopped;
  if (p) p->SetPosition(Position + 1);
}

void TFCadThum::ThumbnailBox1LoadEnd() {
  TFCadProgress*& slot = ThumHost.Progress ? *ThumHost.Progress : FOwnProgress;
  delete slot;
  slot = nullptr;
  Body->setEnabled(true);
  // Enabling raises the tool buttons: the view style's button goes down again.
  if (FShownPattern >= 1 && FShownPattern <= 5) SB_ListPtn[FShownPattern]->SetDown(true);
}

void TFCadThum::RequestThumbnailRun() {
  if (RunRequested) return;
  RunRequested = true;
  QTimer::singleShot(0, this, [this] {
    RunRequested = false;
    // Not from inside the run's own message handling: asked again on a later turn.
    if (ThumbEventDepth > 0) return RequestThumbnailRun();
    // Nor inside a preview read: asked again once it is over.
    if (PreviewReadDepth > 0) {
      RunWaiting = true;
      return;
    }
    StartThumbnailRun();
  });
}

void TFCadThum::StartThumbnailRun() {
  if (FShownPattern != 5 || Closing || !isVisible() || !ListLoaded() || ThumbEventDepth > 0) return;
  if (ThumbRunActive) FinishThumbnailRun();
  ThumbRunFiles.clear();
  ThumbRunItems.clear();
  const QModelIndex root = ThumbnailBox1->rootIndex();
  for (int r = 0; r < ListModel->rowCount(root); ++r) {
    const QModelIndex item = ListModel->index(r, 0, root);
    const std::string f = FileModel->ProgramPath(ListModel->mapToSource(item));
    const std::string ext = ExtractFileExt(f);
    const bool drawn = InList(ext, std::begin(ExtList), std::end(ExtList));
    if (drawn || InList(ext, std::begin(AutoExtList), std::end(AutoExtList))) {
      ThumbRunFiles.push_back(f);
      ThumbRunItems.emplace_back(item);
    }
  }
  if (ThumbRunFiles.empty()) return;
  // The run's read arguments and tables, worked out once for its key and its reads.
  const TThumReadArgs args = ReadArgsFor(std::string(), true);
  const TDrawData env = ThumbReadEnv();
  ThumbRunKey = ThumbSettingsKey(args, env);
  // A drawing whose file, read settings and tables are as when its thumbnail was made
  // keeps that thumbnail (switching the view style starts a run over the same files);
  // the others are read in order on the run's own thread.
  ThumbRunStamps.assign(ThumbRunFiles.size(), QString());
  ThumbRunReadsFile.assign(ThumbRunFiles.size(), false);
  std::vector<std::string> reads;
  for (std::size_t k = 0; k < ThumbRunFiles.size(); ++k) {
    const std::string& f = ThumbRunFiles[k];
    if (!InList(ExtractFileExt(f), std::begin(ExtList), std::end(ExtList))) continue;
    ThumbRunStamps[k] = ThumbStamp(f);
    if (ListModel->HasThumbOf(f, ThumbRunStamps[k]) || !IsThumbnailDrawing(f)) continue;
    ThumbRunReadsFile[k] = true;
    reads.push_back(f);
  }
  ThumbReads = std::make_unique<TThumReadAhead>(std::move(reads), args, env, DrawAreaSub->Mapping(), DrawArea->Mapping());
  ThumbRunActive = true;
  ThumbRunPos = 0;
  const std::uint32_t run = ++ThumbRunNumber;
  ThumbnailBox1LoadStart(static_cast<std::int32_t>(ThumbRunFiles.size()));
  QTimer::singleShot(0, this, [this, run] {
    if (run == ThumbRunNumber) ThumbStep();
  });
}

void TFCadThum::ThumbStep() {
  if (!ThumbRunActive) return;
  if (PreviewReadDepth > 0) {
    ThumbStepWaiting = true;
    return;
  }
  bool stop = false;
  ThumbnailBox1LoadPosition(ThumbRunPos, stop);
  if (!ThumbRunActive) return;  // ended while messages were handled
  if (stop || ThumbRunPos >= static_cast<std::int32_t>(ThumbRunFiles.size())) {
    FinishThumbnailRun();
    return;
  }
  // Files for a slice of time per turn of the event loop: handling the messages and
  // painting the list and the progress after every small drawing cost as much as half
  // of reading it, while a slice this short still answers the Stop button at once. A
  // drawing not read yet is waited for until the slice ends at most.
  const auto sliceEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(ThumbSliceMs);
  const std::uint32_t run = ThumbRunNumber;
  do {
    const auto k = static_cast<std::size_t>(ThumbRunPos);
    std::unique_ptr<TThumRead> read;
    if (ThumbRunReadsFile[k] && !(read = ThumbReads->Next(sliceEnd))) break;
    ++ThumbRunPos;
    MakeListThumbnail(ThumbRunFiles[k], ThumbRunItems[k], ThumbRunStamps[k], std::move(read));
    // An error message's own message loop may have ended this run or started another.
    if (!ThumbRunActive || run != ThumbRunNumber) return;
  } while (ThumbRunPos < static_cast<std::int32_t>(ThumbRunFiles.size()) &&
           std::chrono::steady_clock::now() < sliceEnd);
  QTimer::singleShot(0, this, [this, run] {
    if (run == ThumbRunNumber) ThumbStep();
  });
}

void TFCadThum::MakeListThumbnail(std::string f, QPersistentModelIndex Item, QString Stamp,
                                  std::unique_ptr<TThumRead> Read) {
  const std::string ext = ExtractFileExt(f);
  QPixmap made;
  if (InList(ext, std::begin(AutoExtList), std::end(AutoExtList))) {
    // From the file's bytes: Qt's path text cannot name a file whose name is no UTF-8.
    const QImage img = ReadImageFile(f, std::int64_t(256) << 20, QSize(ThumbnailSize, ThumbnailSize), true);
    if (!img.isNull()) made = QPixmap::fromImage(img);
  } else if (Read) {
    TPicture picture;
    bool created = false;
    ThumbnailOfRead(Read->Set, Read->Result, Read->What, picture, created);
    if (ThumbReads) ThumbReads->Recycle(std::move(Read));
    if (created && picture.Image()) {
      made = QPixmap::fromImage(*picture.Image());
      if (OnThumbnailMade) OnThumbnailMade(f, FLastThumbBitmap);
    }
    // Taken before the file was read, the stamp would claim a newer file than was drawn.
    if (Stamp != ThumbStamp(f)) Stamp.clear();
  }
  if (!made.isNull()) ListModel->SetThumb(f, made, Stamp, Item);
}

void TFCadThum::FinishThumbnailRun() {
  if (!ThumbRunActive) return;
  ThumbRunActive = false;
  ++ThumbRunNumber;
  ThumbReads.reset();  // the thread ends with the read it is in
  ThumbnailBox1LoadEnd();
  if (OnThumbnailRunEnd) OnThumbnailRunEnd();
}
