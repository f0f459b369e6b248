/*
 * Serves the folders of the file system as a tree of nodes filled on demand, each node owned by
 * its parent and reached from an index through the internal pointer. Update does the central work:
 * it compares a node's children with the disk, signals rows removed and added, and starts the
 * watch at the first listing. Views reach it through fetchMore, callers through IndexOf or
 * Refresh, and the watcher through FolderChanged, which finds the node in FListed. A changed child
 * list must be renumbered before its end signal, and a node must pass through Forget before it is
 * removed.
 */
#include "app/dialogs/file_browser/folder_tree_model.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <algorithm>
#include <set>

#include "app/dialogs/file_browser/folder_list_model.h"
#include "platform/file_system.h"
#include "platform/folder_watcher.h"
#include "platform/program_path.h"

namespace {
// The tree's order: as the list sorts names (letters without case), then by bytes, so
// that two names shown alike keep one order.
const auto ShownBeforeNode = [](const auto& A, const auto& B) {
  // The sort and the binary search in InsertChild both rely on this one order. For abc and ABC the
  // first comparison gives 0, and the bytes then put ABC first.
  const int c = A->Shown.compare(B->Shown, Qt::CaseInsensitive);
  return c != 0 ? c < 0 : A->Name < B->Name;
};

// The parts of an absolute OS path ("/a//b/" -> a, b).
std::vector<std::string> OsParts(const std::string& Os) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at < Os.size()) {
    const std::size_t slash = Os.find('/', at);
    const std::size_t end = slash == std::string::npos ? Os.size() : slash;
    // An empty stretch between slashes adds no part: in "/a//b/" the slashes at 0 and 3 are met
    // with end equal to at, and only a and b are taken.
    if (end > at) parts.push_back(Os.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}
}  // namespace

TFolderTreeModel::TFolderTreeModel(QObject* Owner) : QAbstractItemModel(Owner) {
  FWatcher = new TFolderWatcher(this);
  FWatcher->OnChanged = [this](const std::string& Folder) { FolderChanged(Folder); };
  auto root = std::make_unique<TNode>();
  root->Path = std::string(1, PathDelim);
  root->Shown = QStringLiteral("/");
  root->Parent = &FTop;
  FTop.Children.push_back(std::move(root));
  // FTop has no folder of its own to list; marked as listed, it is judged by its one child in
  // hasChildren.
  FTop.Listed = true;
  // "/" is listed at once: the tree shows its subfolders as its top items.
  Update(FTop.Children.front().get());
}

TFolderTreeModel::~TFolderTreeModel() = default;

QModelIndex TFolderTreeModel::RootFolder() const { return createIndex(0, 0, FTop.Children.front().get()); }

TFolderTreeModel::TNode* TFolderTreeModel::NodeOf(const QModelIndex& Index) const {
  // An invalid index gives null, not FTop; methods for which it means the top level choose FTop
  // themselves.
  return Index.isValid() ? static_cast<TNode*>(Index.internalPointer()) : nullptr;
}

QModelIndex TFolderTreeModel::IndexOfNode(const TNode* Node) const {
  // FTop maps to the invalid index, which makes "/" a top-level item. For other nodes the stored
  // Row is used, so it must be up to date.
  if (Node == nullptr || Node == &FTop || Node->Parent == nullptr) return QModelIndex();
  return createIndex(Node->Row, 0, const_cast<TNode*>(Node));
}

std::unique_ptr<TFolderTreeModel::TNode> TFolderTreeModel::MakeChild(TNode* Parent, const std::string& Name) const {
  auto n = std::make_unique<TNode>();
  n->Name = Name;
  // The parent's path already ends in the delimiter, so under "\" the name home gives "\home\".
  // Row stays 0 until the node is inserted and Renumber runs.
  n->Path = Parent->Path + Name + PathDelim;
  n->Shown = TFolderListModel::ShownName(Name);
  n->Parent = Parent;
  return n;
}

void TFolderTreeModel::Update(TNode* Node) {
  const QModelIndex parent = IndexOfNode(Node);
  auto& kids = Node->Children;
  std::vector<TFolderEntry> entries;
  // When the listing fails, wanted stays empty and all children are removed below.
  const bool listed = ListFolder(Node->Path, entries);
  // The subfolders to show: those not hidden, and the hidden ones asked for that are
  // still there.
  std::set<std::string> asked, wanted;
  // Gathered before the listing is filtered, as the filter drops hidden folders that are not in
  // this set.
  for (const auto& c : kids)
    if (c->Asked) asked.insert(c->Name);
  if (listed)
    for (const TFolderEntry& e : entries)
      if (e.IsDirectory && !e.Name.empty() && (e.Name[0] != '.' || asked.count(e.Name) != 0)) wanted.insert(e.Name);
  // Backwards, so that an erase does not move rows still to be visited. With a, b, c shown and b,
  // c, d on disk, c and b are struck from wanted, a is removed, and d is left to add.
  for (int r = static_cast<int>(kids.size()) - 1; r >= 0; --r) {
    TNode* child = kids[static_cast<std::size_t>(r)].get();
    if (wanted.erase(child->Name) != 0) continue;  // there still, and not to be added
    beginRemoveRows(parent, r, r);
    // FListed holds plain pointers to nodes, so the whole subtree must leave it before the erase
    // destroys the child.
    Forget(child);
    kids.erase(kids.begin() + r);
    Renumber(Node);
    endRemoveRows();
  }
  std::vector<std::unique_ptr<TNode>> added;
  for (const std::string& name : wanted) added.push_back(MakeChild(Node, name));
  std::sort(added.begin(), added.end(), ShownBeforeNode);
  if (kids.empty() && !added.empty()) {
    // A first listing: every row at once.
    beginInsertRows(parent, 0, static_cast<int>(added.size()) - 1);
    kids = std::move(added);
    Renumber(Node);
    endInsertRows();
  } else {
    // Each child goes in at its own sorted place with its own signal, so existing rows and what is
    // expanded under them are kept.
    for (auto& child : added) InsertChild(Node, std::move(child));
  }
  // Set even when the listing failed, so that views do not fetch again and again; it also keeps
  // the node from being entered and watched twice.
  if (!Node->Listed) {
    Node->Listed = true;
    FListed[Node->Path] = Node;
    FWatcher->Watch(Node->Path);
  }
}

TFolderTreeModel::TNode* TFolderTreeModel::InsertChild(TNode* Node, std::unique_ptr<TNode> Child) {
  auto& kids = Node->Children;
  // Needs the children to be sorted already. Child is moved from only after its place is found.
  const auto at = std::lower_bound(kids.begin(), kids.end(), Child, ShownBeforeNode);
  const int r = static_cast<int>(at - kids.begin());
  beginInsertRows(IndexOfNode(Node), r, r);
  // The pointer stays good when the vector grows, since only the owning pointers move and not the
  // nodes.
  TNode* made = kids.insert(at, std::move(Child))->get();
  Renumber(Node);
  endInsertRows();
  return made;
}

void TFolderTreeModel::Renumber(TNode* Node) {
  // IndexOfNode reads Row instead of searching, so a stale number would give views an index for
  // the wrong row.
  for (std::size_t r = 0; r < Node->Children.size(); ++r) Node->Children[r]->Row = static_cast<int>(r);
}

TFolderTreeModel::TNode* TFolderTreeModel::AddAsked(TNode* Node, const std::string& Name) {
  if (Name.empty() || !DirectoryExists(Node->Path + Name)) return nullptr;
  std::unique_ptr<TNode> child = MakeChild(Node, Name);
  // Without this mark the next Update would take the hidden folder out again.
  child->Asked = true;
  return InsertChild(Node, std::move(child));
}

void TFolderTreeModel::Forget(TNode* Node) {
  // Children first, so that folders listed deeper down also lose their watches.
  for (const auto& c : Node->Children) Forget(c.get());
  if (!Node->Listed) return;
  FListed.erase(Node->Path);
  FWatcher->Unwatch(Node->Path);
}

void TFolderTreeModel::FolderChanged(const std::string& Folder) {
  // A report for a folder that has since been forgotten finds no entry and is ignored.
  const auto it = FListed.find(Folder);
  if (it != FListed.end()) Update(it->second);
}

// Not const: the walk may list folders, insert rows and start watches on its way. For the OS path
// "/home/.x" it finds home among the children of "/", lists it if need be, and adds .x if it is a
// folder not yet shown.
QModelIndex TFolderTreeModel::IndexOf(const std::string& Folder) {
  if (!IsAbsoluteProgramPath(Folder)) return QModelIndex();
  const std::string os = ProgramPathToOsPath(NormalizeProgramPath(Folder));
  if (os.empty() || os[0] != '/') return QModelIndex();
  TNode* node = FTop.Children.front().get();
  for (const std::string& part : OsParts(os)) {
    std::string name;
    // A part without an exact program name ends the search, as no node could match it.
    if (!OsPathToProgramPathExact(part, name)) return QModelIndex();
    if (!node->Listed) Update(node);
    TNode* next = nullptr;
    for (const auto& c : node->Children)
      if (c->Name == name) next = c.get();
    // Only hidden names get a second look on disk, since Update leaves them out; a visible name
    // must already be among the children.
    if (next == nullptr && name[0] == '.') next = AddAsked(node, name);
    if (next == nullptr) return QModelIndex();
    node = next;
  }
  return IndexOfNode(node);
}

std::string TFolderTreeModel::ProgramPath(const QModelIndex& Index) const {
  const TNode* n = NodeOf(Index);
  return n ? n->Path : std::string();
}

void TFolderTreeModel::Refresh(const QModelIndex& Index) {
  // Also lists a folder for the first time if it was not listed before; an invalid index does
  // nothing.
  if (TNode* n = NodeOf(Index)) Update(n);
}

QModelIndex TFolderTreeModel::index(int Row, int Column, const QModelIndex& Parent) const {
  const TNode* p = Parent.isValid() ? NodeOf(Parent) : &FTop;
  if (p == nullptr || Column != 0 || Row < 0 || Row >= static_cast<int>(p->Children.size())) return QModelIndex();
  return createIndex(Row, 0, p->Children[static_cast<std::size_t>(Row)].get());
}

QModelIndex TFolderTreeModel::parent(const QModelIndex& Index) const {
  const TNode* n = NodeOf(Index);
  // The parent of "/" is FTop, which turns into the invalid index.
  return n ? IndexOfNode(n->Parent) : QModelIndex();
}

int TFolderTreeModel::rowCount(const QModelIndex& Parent) const {
  // By Qt's convention only cells of column 0 have children.
  if (Parent.column() > 0) return 0;
  const TNode* p = Parent.isValid() ? NodeOf(Parent) : &FTop;
  return static_cast<int>(p->Children.size());
}

int TFolderTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool TFolderTreeModel::hasChildren(const QModelIndex& Parent) const {
  const TNode* p = Parent.isValid() ? NodeOf(Parent) : &FTop;
  // A folder not listed yet may have subfolders: the tree offers to expand it.
  return !p->Listed || !p->Children.empty();
}

bool TFolderTreeModel::canFetchMore(const QModelIndex& Parent) const {
  const TNode* p = NodeOf(Parent);
  // False for the invalid index: the top level holds just "/", placed there by the constructor.
  return p != nullptr && !p->Listed;
}

void TFolderTreeModel::fetchMore(const QModelIndex& Parent) {
  // Listed is checked again, so a repeated call does not read the folder anew.
  if (TNode* p = NodeOf(Parent); p && !p->Listed) Update(p);
}

QVariant TFolderTreeModel::data(const QModelIndex& Index, int Role) const {
  const TNode* n = NodeOf(Index);
  if (n == nullptr) return QVariant();
  if (Role == Qt::DisplayRole || Role == Qt::EditRole) return n->Shown;
  if (Role != Qt::DecorationRole) return QVariant();
  // The style's folder icon, made once per style (the tree asks at every paint).
  QStyle* style = QApplication::style();
  // FIconStyle starts as null, so the first request fetches the icon. Both fields are mutable
  // because data is const.
  if (style != FIconStyle) {
    FIconStyle = style;
    FFolderIcon = style->standardIcon(QStyle::SP_DirIcon);
  }
  return FFolderIcon;
}

Qt::ItemFlags TFolderTreeModel::flags(const QModelIndex& Index) const {
  return NodeOf(Index) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
