#pragma once
// The file browser's folder tree: the folders under "/" as the platform layer lists
// them, so every folder a program path can name is there, names that are no UTF-8
// among them (Qt's own file model leaves those out, as Qt cannot decode them). One
// column; the one item under the invalid index is "/", the tree's root. A folder's
// subfolders are listed when it is first expanded or passed on the way to a folder
// asked for, and follow its changes from then on. Hidden folders (a name starting
// with ".") are left out unless one is asked for by its path.

#include <QAbstractItemModel>
#include <QIcon>
#include <QString>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QStyle;
class TFolderWatcher;

class TFolderTreeModel : public QAbstractItemModel {
public:
  explicit TFolderTreeModel(QObject* Owner);
  ~TFolderTreeModel() override;

  // The item of "/".
  QModelIndex RootFolder() const;
  // The item of Folder (a program path, absolute; a drive letter names "/"), every folder
  // on the way listed; invalid when a part of it is no folder or cannot be named.
  QModelIndex IndexOf(const std::string& Folder);
  // The folder of Index as a program path with its trailing delimiter ("\" for "/");
  // empty for none.
  std::string ProgramPath(const QModelIndex& Index) const;
  // Lists the subfolders of Index's folder again (done by itself when they change).
  void Refresh(const QModelIndex& Index);

  QModelIndex index(int Row, int Column, const QModelIndex& Parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& Index) const override;
  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& Parent = QModelIndex()) const override;
  bool canFetchMore(const QModelIndex& Parent) const override;
  void fetchMore(const QModelIndex& Parent) override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;

private:
  struct TNode {
    std::string Name;  // program name ("" for "/")
    std::string Path;  // program path with its trailing delimiter
    QString Shown;     // the name as the tree shows it
    TNode* Parent = nullptr;
    int Row = 0;  // among its parent's children
    std::vector<std::unique_ptr<TNode>> Children;  // in the tree's order
    bool Listed = false;
    bool Asked = false;  // a hidden folder shown because it was asked for
  };
  TNode* NodeOf(const QModelIndex& Index) const;
  QModelIndex IndexOfNode(const TNode* Node) const;
  // Brings Node's children in line with its folder's subfolders.
  void Update(TNode* Node);
  // Inserts the asked-for hidden folder Name under Node; null when it is no folder.
  TNode* AddAsked(TNode* Node, const std::string& Name);
  // Inserts Child among Node's children in the tree's order.
  TNode* InsertChild(TNode* Node, std::unique_ptr<TNode> Child);
  static void Renumber(TNode* Node);
  std::unique_ptr<TNode> MakeChild(TNode* Parent, const std::string& Name) const;
  void Forget(TNode* Node);  // stops watching Node and everything under it
  void FolderChanged(const std::string& Folder);

  TNode FTop;  // above "/", never shown
  TFolderWatcher* FWatcher = nullptr;
  std::map<std::string, TNode*> FListed;  // the listed folders by program path
  mutable QStyle* FIconStyle = nullptr;
  mutable QIcon FFolderIcon;
};
