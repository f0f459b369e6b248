/*
 * Keeps a combo box of set names in step with the set files in the settings folder.
 * FillNamedSetList turns file names into list names; SaveNamedSet and DeleteNamedSet turn a name
 * back into files and update the list themselves, without reading the folder again. Whether a set
 * exists is therefore decided by the list, so it should be filled before either is called. The
 * TNamedSetKind passed in supplies the prefix, the extension and the wording.
 */
#include "settings/common/named_set_lists.h"

#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>

#include "foundation/system_helpers.h"
#include "model/environment/message_box.h"
#include "model/environment/named_sets.h"
#include "model/environment/settings_folder.h"
#include "platform/beep.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/program_path.h"

namespace {

std::string ListText(const QComboBox& List) { return QStringToSjis(List.currentText()); }

// MatchFixedString alone ignores case; with the added flag "Plan" and "plan" are two names. Gives
// -1 when the name is not listed.
int IndexOfName(const QComboBox& List, const std::string& Name) {
  return List.findText(SjisToQString(Name), Qt::MatchFixedString | Qt::MatchCaseSensitive);
}

}  // namespace

void FillNamedSetList(QComboBox& List, const TNamedSetKind& Kind) {
  List.clear();
  const std::string prefix = Kind.Prefix;
  for (const std::string& path : FindMatchingFiles(SettingsDir + prefix + "*" + Kind.Ext, true)) {
    const std::string name = ExtractFileName(path);
    // The length test comes first because the subtraction below is unsigned and would wrap on a
    // shorter name. With prefix "_A", "_Afoo.ini" has 9 characters, and 9 - 2 - 4 leaves the 3 of
    // "foo".
    if (name.size() < prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0) continue;
    List.addItem(SjisToQString(name.substr(prefix.size(), name.size() - prefix.size() - 4)));
  }
}

bool AskSetNameDialog(QWidget* Owner, const std::string& Caption, const std::string& Prompt, const std::string& Preset,
                      std::string& Name) {
  bool ok = false;
  const QString text = QInputDialog::getText(Owner, SjisToQString(Caption), SjisToQString(Prompt), QLineEdit::Normal,
                                             SjisToQString(Preset), &ok);
  // On cancel Name is left as it was.
  if (!ok) return false;
  Name = QStringToSjis(text);
  return true;
}

void SaveNamedSet(QWidget* Owner, QComboBox& List, const TNamedSetKind& Kind, const TAskSetNameEvent& Ask,
                  const std::function<void(const std::string& Name)>& Write) {
  std::string name;
  // A caller's Ask takes the place of the dialog; an empty one falls back to it.
  const bool answered = Ask ? Ask(Kind.Caption, Kind.Prompt, ListText(List), name)
                            : AskSetNameDialog(Owner, Kind.Caption, Kind.Prompt, ListText(List), name);
  if (!answered) return;
  if (name.empty()) {
    Beep();
    return;
  }
  const std::string prefix = Kind.Prefix;
  // Only the start of the name counts: with prefix "_A", "_Afoo" is refused, while "foo_A" and a
  // lone "_" pass.
  if (name.compare(0, prefix.size(), prefix) == 0) {
    CadMessageDlg(prefix + " は使用できません", mtError, {mbOK}, 0, Owner);
    return;
  }
  // The name becomes part of a file name: it must not reach outside the settings folder.
  if (!IsValidSetName(name + Kind.Ext)) {
    CadMessageDlg("登録名に次の文字は使用できません。\r\r\\/:*?\"<>| と制御文字、および \"..\"", mtError, {mbOK}, 0, Owner);
    return;
  }
  const int at = IndexOfName(List, name);
  try {
    if (at < 0) {
      // The limit holds for new names only; an existing set can still be overwritten when the list
      // is full.
      if (List.count() >= MaxSetNames) return;
      List.addItem(SjisToQString(name));
      Write(name);
      // addItem appends, so the new name is at the last index.
      List.setCurrentIndex(List.count() - 1);
    } else {
      // The existing name is selected before the question and stays selected when the answer is
      // no.
      List.setCurrentIndex(at);
      if (CadMessageDlg("同一名の初期設定が存在します。\r" + std::string(Kind.Word) + name + " を上書きしますか？",
                        mtConfirmation, mbOKCancel, 0, Owner) == mrOk)
        Write(name);
    }
  } catch (const std::exception& e) {
    CadMessageDlg(e.what(), mtError, {mbOK}, 0, Owner);
  }
}

void DeleteNamedSet(QWidget* Owner, QComboBox& List, const TNamedSetKind& Kind) {
  const std::string name = ListText(List);
  if (name.empty()) {
    CadMessageDlg(Kind.ChooseFirst, mtInformation, {mbOK}, 0, Owner);
    return;
  }
  if (CadMessageDlg(std::string(Kind.Word) + name + " を削除しますか", mtConfirmation, mbOKCancel, 0, Owner) != mrOk)
    return;
  // Only a listed set is deleted: a typed name must not remove some other file.
  const int at = IndexOfName(List, name);
  if (at < 0) return;
  List.removeItem(at);
  // Removing an item can move the selection to a neighbour. Clearing index and text leaves nothing
  // chosen, so pressing delete again brings the ChooseFirst hint and not a question about another
  // set.
  List.setCurrentIndex(-1);
  List.setEditText(QString());
  bool ok = true;
  try {
    ok = DeleteToRecycleBin(SetFileName(Kind.Prefix, name + Kind.Ext), 0, Owner);
    // A whole set is two files; the binary one must go too, or a later set of this
    // name would load it.
    if (Kind.WithInb) {
      const std::string inb = SetFileName(Kind.Prefix, name + ".inb");
      // The delete stands before "&& ok" so that it runs even when the first file failed, while
      // that failure is still kept. A missing ".inb" counts as no failure.
      if (FileExists(inb)) ok = DeleteToRecycleBin(inb, 0, Owner) && ok;
    }
  } catch (const ESetNameError&) {
    ok = false;
  }
  if (!ok) CadMessageDlg("ファイルの削除に失敗しました！", mtError, {mbOK}, 0, Owner);
}
