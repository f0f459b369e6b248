// The named settings sets of every page: their lists, and saving, loading and deleting
// them.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>

#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/environment/named_sets.h"
#include "platform/codepage.h"
#include "settings/common/form_builders.h"
#include "settings/common/named_set_lists.h"
#include "settings/std/env_std.h"

using namespace envform;

namespace {

// What one kind of set needs on screen: the rules handed to the named-set helpers and the object
// names for its list and buttons.
struct TSetKindInfo {
  TNamedSetKind Rules;
  const char* ListName;
  const char* Base;  // the buttons are "BB_IniSave" and "BB_IniDel" followed by it
};

const char* const IniCaption = "初期値ファイル登録";
const char* const IniPrompt = "作成した初期値ファイルの登録名";
const char* const IniWord = "初期設定 ";
const char* const IniChoose = "削除する初期値を選んでください";

const TSetKindInfo SetKinds[SetKindCount] = {
    {{"_A", ".ini", IniCaption, IniPrompt, IniWord, IniChoose, true}, "CB_IniAll", ""},
    {{"_D", ".ini", "パス設定初期値ファイル登録", "作成したパス設定ファイルの登録名", "パス設定 ",
      "削除するパス設定初期値を選んでください", false},
     "CB_IniPath", "Path"},
    {{"_U", ".ini", IniCaption, IniPrompt, IniWord, IniChoose, false}, "CB_IniUI", "UI"},
    {{"_I", ".ini", "設定初期値ファイル登録", "作成した設定ファイルの登録名", "設定 ",
      "削除する設定初期値を選んでください", false},
     "CB_IniDtl", "Dtl"},
    {{"_JD", ".ini", "設定初期値ファイル登録", "作成した設定ファイルの登録名", "設定 ",
      "削除する設定初期値を選んでください", false},
     "CB_IniDio", "Dio"},
    {{"_P", ".inb", IniCaption, IniPrompt, IniWord, IniChoose, false}, "CB_IniPen", "Pen"},
    {{"_L", ".inb", IniCaption, IniPrompt, IniWord, IniChoose, false}, "CB_IniLay", "Lay"},
    {{"_T", ".inb", IniCaption, IniPrompt, IniWord, IniChoose, false}, "CB_IniTxt", "Moji"},
    {{"_JS", ".inb", IniCaption, IniPrompt, IniWord, IniChoose, false}, "CB_IniLStyle", "LStyle"},
    {{"_JP", ".inb", IniCaption, IniPrompt, IniWord, IniChoose, false}, "CB_IniPaper", "Paper"},
};

// Returns a reference so that one mapping serves both directions: ShowSetNames reads through it
// and CollectSetNames assigns through it. Any kind without a case of its own ends at the paper
// name.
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

// Builds the list and its two buttons and enters the list in SetLists under its kind, where the
// other methods look it up. The handlers copy Kind, since they run long after this call.
void TFEnv_Std::BuildSetRow(QWidget* Parent, int Kind, int X, int Y) {
  const TSetKindInfo& k = SetKinds[Kind];
  QComboBox* list = List(Parent, k.ListName, X, Y, 200);
  list->setEditable(true);
  // A typed name must not become a list entry by itself; the list is meant to show sets, not
  // input.
  list->setInsertPolicy(QComboBox::NoInsert);
  const std::string base = k.Base;
  QPushButton* save = Button(Parent, "BB_IniSave" + base, "登録", X + 204, Y, 50);
  QPushButton* del = Button(Parent, "BB_IniDel" + base, "削除", X + 258, Y, 50);
  SetLists[static_cast<std::size_t>(Kind)] = list;
  // activated comes only from a choice by the user, so filling the list or setting its text in
  // code does not load a set.
  connect(list, qOverload<int>(&QComboBox::activated), this, [this, Kind](int) { SetListClick(Kind); });
  connect(save, &QPushButton::clicked, this, [this, Kind] { SetSaveClick(Kind); });
  connect(del, &QPushButton::clicked, this, [this, Kind] { SetDeleteClick(Kind); });
}

void TFEnv_Std::BuildSetRows() {
  BuildSetRow(this, SetWhole, 110, 545);  // beside its label below the pages
  BuildSetRow(TS_01, SetPaths, 8, NamedSetRowY);
  BuildSetRow(TS_02, SetUI, 8, NamedSetRowY);
  BuildSetRow(TS_Std, SetDrawing, 450, NamedSetRowY);
  BuildSetRow(TS_Format, SetExchange, 8, NamedSetRowY);
  BuildSetRow(TS_Pen, SetPens, 8, NamedSetRowY);
  BuildSetRow(TS_Lay, SetLayers, 8, NamedSetRowY);
  BuildSetRow(TS_Txt, SetTextStyles, 8, NamedSetRowY);
}

void TFEnv_Std::FillSetLists() {
  // The test for null passes over a kind whose row has not been built.
  for (int kind = 0; kind < SetKindCount; ++kind)
    if (QComboBox* list = SetLists[static_cast<std::size_t>(kind)]) FillNamedSetList(*list, SetKinds[kind].Rules);
}

void TFEnv_Std::ShowSetNames() {
  for (int kind = 0; kind < SetKindCount; ++kind)
    if (QComboBox* list = SetLists[static_cast<std::size_t>(kind)]) list->setEditText(SjisToQString(RememberedName(kind)));
}

// Takes over the text of each list as it stands, including a typed name that has not been saved as
// a set.
void TFEnv_Std::CollectSetNames() {
  for (int kind = 0; kind < SetKindCount; ++kind)
    if (QComboBox* list = SetLists[static_cast<std::size_t>(kind)]) RememberedName(kind) = TextOf(list);
}

// Loads the chosen set into the settings and then refills the controls that show them. The load
// has to come first, because the Fill methods display what the settings hold at that moment.
void TFEnv_Std::SetListClick(int Kind) {
  QComboBox* list = SetLists[static_cast<std::size_t>(Kind)];
  const std::string name = TextOf(list);
  if (name.empty()) return;
  try {
    switch (Kind) {
      case SetWhole:
        SettingsSetNames.System = name;
        LoadWholeSetIni(name + ".ini", SetPartMain);
        // Shown only after the .ini part is loaded, so the lists present the remembered names as
        // they are from then on. The pages that follow are refilled in two steps, with the .inb
        // part loaded in between.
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
      // Paper sets refresh two displays, as the whole set does above.
      default: LoadPaperSet(name + ".inb"); FillPaperList(); FillPaperLists(); break;
    }
  } catch (const ESetNameError&) {
    // A refused name gets this fixed text; other exceptions show their own message below.
    CadMessageDlg("この名前の初期値ファイルは使用できません。", mtError, {mbOK}, 0, this);
  } catch (const std::exception& e) {
    CadMessageDlg(e.what(), mtError, {mbOK}, 0, this);
  }
}

// Writes the settings in memory to the files of the set, without looking at the controls.
// SetSaveClick therefore collects the page before this runs.
void TFEnv_Std::WriteSet(int Kind, const std::string& Name) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The destructor restores the cursor on every way out, including an exception from one of the
  // save calls.
  struct TRestore {
    ~TRestore() { QApplication::restoreOverrideCursor(); }
  } restore;
  switch (Kind) {
    case SetWhole:
      // Saving covers the colors and the layout as well, while SetListClick loads a whole set with
      // SetPartMain alone.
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

// Works in two stages: the controls are collected into the settings, then SaveNamedSet is given
// WriteSet as the callback that does the writing. If collecting throws, the message is shown and
// nothing is written.
void TFEnv_Std::SetSaveClick(int Kind) {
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
      // The three grids are collected together, so saving one of these kinds also takes over
      // pending edits in the other two.
      case SetPens: case SetLayers: case SetTextStyles: CollectGrids(); break;
      // Line types need no collecting: BRegistClick, BDeleteClick and AddLineType change
      // IniLinePats directly. Values typed but not yet confirmed there are not part of the saved
      // set.
      default: break;
    }
  } catch (const std::exception& e) {
    CadMessageDlg(e.what(), mtError, {mbOK}, 0, this);
    return;
  }
  SaveNamedSet(this, *list, SetKinds[Kind].Rules, OnAskSetName, [this, Kind](const std::string& Name) { WriteSet(Kind, Name); });
}

// Runs from the delete button of a row, and BuildSetRow has entered that row's list by then, so
// the pointer is used without a test.
void TFEnv_Std::SetDeleteClick(int Kind) {
  DeleteNamedSet(this, *SetLists[static_cast<std::size_t>(Kind)], SetKinds[Kind].Rules);
}
