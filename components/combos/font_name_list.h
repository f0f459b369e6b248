#pragma once
// A list of face names (Shift-JIS) that reports changes made to it. Face names are
// compared as the font system compares them: case ignored, full-width letters included.

#include <QStringList>
#include <functional>
#include <string>
#include <vector>

class TFontNameList {
public:
  using TChangeHandler = std::function<void()>;

  int Count() const { return static_cast<int>(Names.size()); }
  bool Empty() const { return Names.empty(); }
  const std::vector<std::string>& List() const { return Names; }
  bool Contains(const QString& Face) const { return Faces.contains(Face, Qt::CaseInsensitive); }
  bool Contains(const std::string& Name) const;

  void Add(const std::string& Name);
  void Delete(int Index);
  void Clear();
  void Assign(const std::vector<std::string>& List);
  // Removes every name that Other holds; true when one was removed.
  bool RemoveNamesOf(const TFontNameList& Other);

  // Called after every change made through the operations above.
  void SetChangeHandler(TChangeHandler Handler) { OnChange = std::move(Handler); }
  TChangeHandler ChangeHandler() const { return OnChange; }

private:
  void Changed();

  std::vector<std::string> Names;
  QStringList Faces;  // the same names for Qt, kept beside them for quick lookups
  TChangeHandler OnChange;
};
