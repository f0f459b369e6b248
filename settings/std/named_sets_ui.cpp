// The named settings sets of every page: their lists, and saving, loading and deleting
// them.
#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/system_helpers.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/environment/named_sets.h"
#include "model/environment/settings_folder.h"
#include "platform/beep.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/program_path.h"
#include "settings/std/env_std.h"
#include "settings/std/form_builders.h"

using namespace envform;

namespace {

struct TSetKindInfo {
  const char* Prefix;
  const char* Ext;
  const char* ListName;
  const char* Caption;
  const char* Prompt;
  const char* Word;
  const char* ChooseFirst;
  const char* Base;  // the buttons are "BB_IniSave" and "BB_IniDel" followed by it
};

const char* const IniCaption = "初期値ファイル登録";
const char* const IniPrompt = "作成した初期値ファイルの登録名";
const char* const IniWord = "初期設定 ";
const char* const IniChoose = "削除する初期値を選んでください";

const TSetKindInfo SetKinds[SetKindCount] = {
    {"_A", ".ini", "CB_IniAll", IniCaption, IniPrompt, IniWord, IniChoose, ""},
    {"_D", ".ini", "CB_IniPath", "パス設定初期値ファイル登録", "作成したパス設定ファイルの登録名", "パス設定 ",
     "削除するパス設定初期値を選んでください", "Path"},
    {"_U", ".ini", "CB_IniUI", IniCaption, IniPrompt, IniWord, IniChoose, "UI"},
    {"_I", ".ini", "CB_IniDtl", "設定初期値ファイル登録", "作成した設定ファイルの登録名", "設定 ",
     "削除する設定初期値を選んでください", "Dtl"},
    {"_JD", ".ini", "CB_IniDio", "設定初期値ファイル登録", "作成した設定ファイルの登録名", "設定 ",
     "削除する設定初期値を選んでください", "Dio"},
    {"_P", ".inb", "CB_IniPen", IniCaption, IniPrompt, IniWord, IniChoose, "Pen"},
    {"_L", ".inb", "CB_IniLay", IniCaption, IniPrompt, IniWord, IniChoose, "Lay"},
    {"_T", ".inb", "CB_IniTxt", IniCaption, IniPrompt, IniWord, IniChoose, "Moji"},
    {"_JS", ".inb", "CB_IniLStyle", IniCaption, IniPrompt, IniWord, IniChoose, "LStyle"},
    {"_JP", ".inb", "CB_IniPaper", IniCaption, IniPrompt, IniWord, IniChoose, "Paper"},
};

std::string& RememberedName(int Kind) {
  TSettingsSetNames& n = SettingsSetNames;
  switch (Kind) {
    case SetWhole: return n.System;
    case SetPaths: return n.Paths;
    case SetUI: return n.UI;
    case SetDrawing: return n.Drawing;
    case SetExchange: return n.Exchange;
    case SetPens: return n.Pens;
    case SetLayers: return n.Layers;
    case SetTextStyles: return n.TextStyles;
    case SetLineTypes: return n.LineStyles;
    default: return n.Paper;
  }
}

}  // namespace

void TFEnv_Std::BuildSetRow(QWidget* Parent, int Kind, int X, int Y) {
  const TSetKindInfo& k = SetKinds[Kind];
  QComboBox* list = List(Parent, k.ListName, X, Y, 200);
  list->setEditable(true);
  list->setInsertPolicy(QComboBox::NoInsert);
  const std::string base = k.Base;
  QPushButton* save = Button(Parent, "BB_IniSave" + base, "登録", X + 204, Y, 50);
  QPushButton* del = Button(Parent, "BB_IniDel" + base, "削除", X + 258, Y, 50);
  SetLists[static_cast<std::size_t>(Kind)] = list;
  connect(list, qOverload<int>(&QComboBox::activated), this, [this, Kind](int) { SetListClick(Kind); });
  connect(save, &QPushButton::clicked, this, [this, Kind] { SetSaveClick(Kind); });
  connect(del, &QPushButton::clicked, this, [this, Kind] { SetDeleteClick(Kind); });
}

void TFEnv_Std::BuildSetRows() {
  BuildSetRow(this, SetWhole, 110, 545);  // beside its label below the pages
  BuildSetRow(TS_01, SetPaths, 8, 440);
  BuildSetRow(TS_02, SetUI, 8, 440);
  BuildSetRow(TS_Std, SetDrawing, 450, 440);
  BuildSetRow(TS_Format, SetExchange, 8, 440);
  BuildSetRow(TS_Pen, SetPens, 8, 440);
  BuildSetRow(TS_Lay, SetLayers, 8, 440);
  BuildSetRow(TS_Txt, SetTextStyles, 8, 440);
}

void TFEnv_Std::FillSetLists() {
  for (int kind = 0; kind < SetKindCount; ++kind) {
    QComboBox* list = SetLists[static_cast<std::size_t>(kind)];
    if (!list) continue;
    list->clear();
    const TSetKindInfo& k = SetKinds[kind];
    const std::string prefix = k.Prefix;
    for (const std::string& path : FindMatchingFiles(SettingsDir + prefix + "*" + k.Ext, true)) {
      const std::string name = ExtractFileName(path);
      if (name.size() < prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0) continue;
      list->addItem(SjisToQString(name.substr(prefix.size(), name.size() - prefix.size() - 4)));
    }
  }
}

void TFEnv_Std::ShowSetNames() {
  for (int kind = 0; kind < SetKindCount; ++kind)
    if (QComboBox* list = SetLists[static_cast<std::size_t>(kind)]) list->setEditText(SjisToQString(RememberedName(kind)));
}

void TFEnv_Std::CollectSetNames() {
  for (int kind = 0; kind < SetKindCount; ++kind)
    if (QComboBox* list = SetLists[static_cast<std::size_t>(kind)]) RememberedName(kind) = TextOf(list);
}

void TFEnv_Std::SetListClick(int Kind) {
  QComboBox* list = SetLists[static_cast<std::size_t>(Kind)];
  const std::string name = TextOf(list);
  if (name.empty()) return;
  try {
    switch (Kind) {
      case SetWhole:
        SettingsSetNames.System = name;
        LoadWholeSetIni(name + ".ini", SetPartMain);
        ShowSetNames();
        FillDataPathPage();
        FillUIPage();
        LoadWholeSetInb(name + ".inb", SetPartMain);
        FillDrawingPage();
        FillGrids();
        FillExchangePage();
        FillLineTypeList();
        FillPaperList();
        FillPaperLists();
        break;
      case SetPaths: LoadPathSet(name + ".ini"); FillDataPathPage(); break;
      case SetUI: LoadUiSet(name + ".ini"); FillUIPage(); break;
      case SetDrawing: LoadDrawingSet(name + ".ini"); FillDrawingPage(); break;
      case SetExchange: LoadDataIoSet(name + ".ini"); FillExchangePage(); break;
      case SetPens: LoadPenSet(name + ".inb"); FillGrids(); break;
      case SetLayers: LoadLayerSet(name + ".inb"); FillGrids(); break;
      case SetTextStyles: LoadTextTypeSet(name + ".inb"); FillGrids(); break;
      case SetLineTypes: LoadLineTypeSet(name + ".inb"); FillLineTypeList(); break;
      default: LoadPaperSet(name + ".inb"); FillPaperList(); FillPaperLists(); break;
    }
  } catch (const ESetNameError&) {
    CadMessageDlg("この名前の初期値ファイルは使用できません。", mtError, {mbOK}, 0, this);
  } catch (const std::exception& e) {
    CadMessageDlg(e.what(), mtError, {mbOK}, 0, this);
  }
}

void TFEnv_Std::WriteSet(int Kind, const std::string& Name) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct TRestore {
    ~TRestore() { QApplication::restoreOverrideCursor(); }
  } restore;
  switch (Kind) {
    case SetWhole:
      SaveWholeSetIni(Name + ".ini", SetPartMain | SetPartColors | SetPartLayout);
      SaveWholeSetInb(Name + ".inb");
      break;
    case SetPaths: SavePathSet(Name + ".ini"); break;
    case SetUI: SaveUiSet(Name + ".ini"); break;
    case SetDrawing: SaveDrawingSet(Name + ".ini"); break;
    case SetExchange: SaveDataIoSet(Name + ".ini"); break;
    case SetPens: SavePenSet(Name + ".inb"); break;
    case SetLayers: SaveLayerSet(Name + ".inb"); break;
    case SetTextStyles: SaveTextTypeSet(Name + ".inb"); break;
    case SetLineTypes: SaveLineTypeSet(Name + ".inb"); break;
    default: SavePaperSet(Name + ".inb"); break;
  }
}

void TFEnv_Std::SetSaveClick(int Kind) {
  const TSetKindInfo& k = SetKinds[Kind];
  QComboBox* list = SetLists[static_cast<std::size_t>(Kind)];
  try {
    switch (Kind) {
      case SetWhole:
        CollectSetNames();
        CollectDataPathPage();
        CollectUIPage();
        CollectDrawingPage();
        CollectSetNames();
        CollectGrids();
        CollectExchangePage();
        CollectScaleGrid();
        break;
      case SetPaths: CollectDataPathPage(); break;
      case SetUI: CollectUIPage(); break;
      case SetDrawing: CollectDrawingPage(); break;
      case SetExchange: CollectExchangePage(); break;
      case SetPens: case SetLayers: case SetTextStyles: CollectGrids(); break;
      default: break;
    }
  } catch (const std::exception& e) {
    CadMessageDlg(e.what(), mtError, {mbOK}, 0, this);
    return;
  }
  std::string name;
  if (!AskSetName(k.Caption, k.Prompt, TextOf(list), name)) return;
  if (name.empty()) {
    Beep();
    return;
  }
  const std::string prefix = k.Prefix;
  if (name.compare(0, prefix.size(), prefix) == 0) {
    CadMessageDlg(prefix + " は使用できません", mtError, {mbOK}, 0, this);
    return;
  }
  if (!IsValidSetName(name + k.Ext)) {
    CadMessageDlg("登録名に次の文字は使用できません。\r\r\\/:*?\"<>| と制御文字、および \"..\"", mtError, {mbOK}, 0, this);
    return;
  }
  const int at = list->findText(SjisToQString(name), Qt::MatchFixedString | Qt::MatchCaseSensitive);
  try {
    if (at < 0) {
      if (list->count() >= MaxSetNames) return;
      list->addItem(SjisToQString(name));
      WriteSet(Kind, name);
      list->setCurrentIndex(list->count() - 1);
    } else {
      list->setCurrentIndex(at);
      if (CadMessageDlg("同一名の初期設定が存在します。\r" + std::string(k.Word) + name + " を上書きしますか？",
                        mtConfirmation, mbOKCancel, 0, this) == mrOk)
        WriteSet(Kind, name);
    }
  } catch (const std::exception& e) {
    CadMessageDlg(e.what(), mtError, {mbOK}, 0, this);
  }
}

void TFEnv_Std::SetDeleteClick(int Kind) {
  const TSetKindInfo& k = SetKinds[Kind];
  QComboBox* list = SetLists[static_cast<std::size_t>(Kind)];
  const std::string name = TextOf(list);
  if (name.empty()) {
    CadMessageDlg(k.ChooseFirst, mtInformation, {mbOK}, 0, this);
    return;
  }
  if (CadMessageDlg(std::string(k.Word) + name + " を削除しますか", mtConfirmation, mbOKCancel, 0, this) != mrOk)
    return;
  // Only a listed set is deleted: a typed name must not remove some other file.
  const int at = list->findText(SjisToQString(name), Qt::MatchFixedString | Qt::MatchCaseSensitive);
  if (at < 0) return;
  list->removeItem(at);
  list->setCurrentIndex(-1);
  list->setEditText(QString());
  bool ok = true;
  try {
    const std::string file = SetFileName(k.Prefix, name + k.Ext);
    ok = DeleteToRecycleBin(file, 0, this);
    // A whole set is two files; the binary one must go too, or a later set of this
    // name would load it.
    if (Kind == SetWhole) {
      const std::string inb = SetFileName(k.Prefix, name + ".inb");
      if (FileExists(inb)) ok = DeleteToRecycleBin(inb, 0, this) && ok;
    }
  } catch (const ESetNameError&) {
    ok = false;
  }
  if (!ok) CadMessageDlg("ファイルの削除に失敗しました！", mtError, {mbOK}, 0, this);
}

bool TFEnv_Std::AskSetName(const std::string& Caption, const std::string& Prompt, const std::string& Preset,
                           std::string& Name) {
  if (OnAskSetName) return OnAskSetName(Caption, Prompt, Preset, Name);
  bool ok = false;
  const QString text = QInputDialog::getText(this, SjisToQString(Caption), SjisToQString(Prompt), QLineEdit::Normal,
                                             SjisToQString(Preset), &ok);
  if (!ok) return false;
  Name = QStringToSjis(text);
  return true;
}
