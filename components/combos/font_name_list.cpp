/*
 * Keeps face names in two parallel forms, Shift-JIS strings and their Qt versions, edited together
 * so that one index fits both, and calls the change handler, if set, once both agree.
 */
#include "components/combos/font_name_list.h"

#include "platform/codepage.h"

bool TFontNameList::Contains(const std::string& Name) const { return Contains(SjisToQString(Name)); }

void TFontNameList::Changed() {
  if (OnChange) OnChange();
}

void TFontNameList::Add(const std::string& Name) {
  Names.push_back(Name);
  Faces.append(SjisToQString(Name));
  Changed();
}

void TFontNameList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  Names.erase(Names.begin() + Index);
  Faces.removeAt(Index);
  Changed();
}

void TFontNameList::Clear() {
  Names.clear();
  Faces.clear();
  Changed();
}

void TFontNameList::Assign(const std::vector<std::string>& List) {
  Names = List;
  Faces.clear();
  for (const std::string& name : Names) Faces.append(SjisToQString(name));
  Changed();
}

bool TFontNameList::RemoveNamesOf(const TFontNameList& Other) {
  bool removed = false;
  // Goes backwards, so an erase shifts only entries already checked.
  for (int i = Count() - 1; i >= 0; --i) {
    if (!Other.Contains(Faces.at(i))) continue;
    Names.erase(Names.begin() + i);
    Faces.removeAt(i);
    removed = true;
  }
  // One call covers however many names went.
  if (removed) Changed();
  return removed;
}
