/*
 * Exercises the input histories of two combo boxes and a popup menu: adding a text, cutting the
 * list, and saving and loading it. Entries are kept in an ini section named after the control or a
 * sub key, numbered from 0, and a registry key can be used beside the ini file. The fixture points
 * the global SettingsDir at a scratch folder and clears the message box state, then restores both,
 * so tests leave the user's files alone. The controls belong to the window, which deletes them.
 */
#include <QProcess>
#include <QTest>

#include "components/combos/combo_window.h"
#include "components/combos/his_popup_menu.h"
#include "components/combos/inplace_combo.h"
#include "components/combos/q_his_combo.h"
#include "components/combos/s_his_combo.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/scratch_folder.h"

namespace {

using TList = std::vector<std::string>;

TList ItemsOf(const TInplaceItems& Items) { return Items.List(); }

class HistoryTest : public TComboWindowTest {
protected:
  void SetUp() override {
    TComboWindowTest::SetUp();
    SavedSettingsDir = SettingsDir;
    SettingsDir = Scratch.Path() + "\\";
    ResetMessageBoxTestState();
  }
  void TearDown() override {
    SettingsDir = SavedSettingsDir;
    ResetMessageBoxTestState();
    TComboWindowTest::TearDown();
  }
  TQHisCombo* AddCombo(const TList& Items) {
    auto* combo = new TQHisCombo(Window.get());
    // The object name matters: it becomes the section name in the history file when no sub key is
    // set.
    combo->setObjectName(QStringLiteral("CB_Text"));
    combo->SetItems(Items);
    return combo;
  }

  TScratchFolder Scratch;
  std::string SavedSettingsDir;
};

TEST_F(HistoryTest, AddingPutsTheTextFirstOnceAndKeepsItsBlanks) {
  struct TCase {
    TList Before;
    std::string Text;
    TList After;
  };
  // Every earlier copy of the text is removed, a text of nothing but blanks is not added, and the
  // comparison respects both case and surrounding blanks.
  const TCase cases[] = {
      {{"x", "abc", "y", "abc"}, "abc", {"abc", "x", "y"}},
      {{"x", "y"}, "  ", {"x", "y"}},
      {{"x"}, "\t\r\n", {"x"}},
      {{"x", "a"}, " a ", {" a ", "x", "a"}},
      {{"ABC"}, "abc", {"abc", "ABC"}},
  };
  for (const TCase& t : cases) {
    TQHisCombo* c = AddCombo(t.Before);
    c->SetText(t.Text);
    c->AddHistory();
    EXPECT_EQ(ItemsOf(c->Items()), t.After) << "adding [" << t.Text << "]";
    delete c;
  }
}

TEST_F(HistoryTest, AnAddCutsTheListToHistoryCount) {
  TQHisCombo* c = AddCombo({"a", "b", "c"});
  c->SetHistoryCount(3);
  c->SetText("d");
  c->AddHistory();
  // With a limit of 3 the new "d" pushes out the last entry, "c". A limit of 0 empties the list at
  // the next add, as checked below.
  EXPECT_EQ(ItemsOf(c->Items()), (TList{"d", "a", "b"}));
  EXPECT_EQ(c->ItemIndex(), 0);
  c->SetHistoryCount(0);
  c->AddHistory();
  EXPECT_EQ(c->Items().Count(), 0);
}

TEST_F(HistoryTest, MissingNumbersLoadWithoutGapsAndSaveRenumbered) {
  Scratch.Put("His_Text.ini", "[Other]\r\nk=v\r\n[CB_Text]\r\n0=zero\r\n2=two\r\n5=five\r\n");
  TQHisCombo* c = AddCombo({"old"});
  c->SetHisIniFile(Scratch.Path("His_Text.ini"));
  c->LoadHistory();
  // The gaps at 1, 3 and 4 do not stop the loading, and the entries close up in the order of their
  // numbers.
  EXPECT_EQ(ItemsOf(c->Items()), (TList{"zero", "two", "five"}));
  c->SaveHistory();
  // The section is written anew, after the others.
  EXPECT_EQ(Scratch.Get("His_Text.ini"), "[Other]\r\nk=v\r\n\r\n[CB_Text]\r\n0=zero\r\n1=two\r\n2=five\r\n");
}

TEST_F(HistoryTest, LoadingReadsHistoryCountPlusOneEntries) {
  std::string file = "[CB_Text]\r\n";
  for (int i = 0; i <= 12; ++i) file += std::to_string(i) + "=e" + std::to_string(i) + "\r\n";
  Scratch.Put("h.ini", file);
  TQHisCombo* c = AddCombo({});
  c->SetHisIniFile(Scratch.Path("h.ini"));
  c->LoadHistory();
  // Without a set count the limit is 10, but loading reads the numbers 0 to 10, which makes 11
  // entries. The next add cuts to 10: "new" and e0 to e8, so e9 and e10 are lost.
  ASSERT_EQ(c->Items().Count(), 11);
  EXPECT_EQ(c->Items().Strings(10), "e10");
  c->SetText("new");
  c->AddHistory();
  EXPECT_EQ(c->Items().Count(), 10);
  EXPECT_EQ(c->Items().Strings(9), "e8");
}

TEST_F(HistoryTest, AMissingSectionOrFileLeavesTheListAlone) {
  Scratch.Put("h.ini", "[Else]\r\n0=x\r\n");
  TQHisCombo* c = AddCombo({"keep"});
  c->SetHisIniFile(Scratch.Path("h.ini"));
  c->LoadHistory();
  c->SetHisIniFile(Scratch.Path("none.ini"));
  c->LoadHistory();
  // A missing section or file is not the same as an empty history: the current items stay.
  EXPECT_EQ(ItemsOf(c->Items()), TList{"keep"});
}

TEST_F(HistoryTest, SavedFileIsShiftJisWithCrLfThatConfigParserReads) {
  TQHisCombo* c = AddCombo({"図面の文字", "寸法 100", "a=b;c"});
  c->SetHisSubKey("履歴");
  c->SetHisIniFile(Scratch.Path("His_Text.ini"));
  c->SaveHistory();
  const std::string bytes = Scratch.Get("His_Text.ini");
  // The line ends are checked on the raw bytes, since the Python reader further down would accept
  // a bare LF too.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\n') {
      ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "a line ends without CR at " << i;
    }

  QProcess iconv;
  iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("CP932"), QStringLiteral("-t"),
                                        QStringLiteral("UTF-8"), QString::fromStdString(Scratch.Os("His_Text.ini"))});
  ASSERT_TRUE(iconv.waitForFinished());
  // iconv exits with an error on bytes that are not valid in CP932, so this confirms the encoding
  // independently of the program's own conversion.
  ASSERT_EQ(iconv.exitCode(), 0);
  Scratch.Put("utf8.ini", iconv.readAllStandardOutput().toStdString());
  QProcess python;
  // The script looks entries up by number from 0, so a gap in the numbering would make it fail.
  // The entry "a=b;c" shows that the first equals sign alone separates number and text.
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import configparser,sys\n"
                               "p=configparser.RawConfigParser()\n"
                               "p.read(sys.argv[1],encoding='utf-8')\n"
                               "s=p[sys.argv[2]]\n"
                               "sys.stdout.buffer.write('|'.join(s[str(i)] for i in range(len(s))).encode('utf-8'))"),
                QString::fromStdString(Scratch.Os("utf8.ini")), SjisToQString("履歴")});
  ASSERT_TRUE(python.waitForFinished());
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()), SjisToQString("図面の文字|寸法 100|a=b;c"));
}

TEST_F(HistoryTest, EntriesWithLineBreaksOrZeroBytesAreLeftOutOfTheFile) {
  Scratch.Put("h.ini", "; settings\r\n[CB_Text]\r\n0=old\r\n[After]\r\nx=1\r\n");
  // A line break inside an entry could otherwise add a line of its own, here a false entry 9. The
  // explicit length 3 keeps the zero byte in the string. The skipped entries leave no gaps: "a" is
  // 0 and "f" is 1.
  TQHisCombo* c = AddCombo({"a", "b\r\n9=injected", std::string("c\0d", 3), "e\n", "f"});
  c->SetHisIniFile(Scratch.Path("h.ini"));
  c->SaveHistory();
  EXPECT_EQ(Scratch.Get("h.ini"), "; settings\r\n[After]\r\nx=1\r\n\r\n[CB_Text]\r\n0=a\r\n1=f\r\n");
}

TEST_F(HistoryTest, RegistryKeyRulesAndWhichStoreIsUsed) {
  TQHisCombo* c = AddCombo({"reg"});
  c->SetHisRegistryKey("Software\\ZOQ\\Kivado");
  // A missing trailing backslash is added, an existing one is not doubled, and an empty key stays
  // empty.
  EXPECT_EQ(c->HisRegistryKey(), "Software\\ZOQ\\Kivado\\");
  c->SetHisRegistryKey("Software\\ZOQ\\");
  EXPECT_EQ(c->HisRegistryKey(), "Software\\ZOQ\\");
  c->SetHisIniFile(Scratch.Path("h.ini"));
  c->SaveHistory();  // both stores
  // In the tests the registry is a file in the settings folder. Its section is the key followed by
  // the object name.
  EXPECT_EQ(Scratch.Get("His_Registry.ini"), "[Software\\ZOQ\\CB_Text]\r\n0=reg\r\n");
  EXPECT_EQ(Scratch.Get("h.ini"), "[CB_Text]\r\n0=reg\r\n");

  // The two stores now differ, so the loaded text tells which one was read. Once the registry key
  // is empty, loading turns to the ini file.
  Scratch.Put("h.ini", "[CB_Text]\r\n0=from ini\r\n");
  c->LoadHistory();  // the registry only
  EXPECT_EQ(ItemsOf(c->Items()), TList{"reg"});
  c->SetHisRegistryKey("");
  EXPECT_EQ(c->HisRegistryKey(), "");
  c->LoadHistory();
  EXPECT_EQ(ItemsOf(c->Items()), TList{"from ini"});
}

TEST_F(HistoryTest, MenuEntryWithAnAccessKeyCountsAsTheSameText) {
  THisPopupMenu menu;
  menu.setObjectName(QStringLiteral("PM_Dist"));
  menu.AddHistory("x");
  menu.AddHistory("&ab");
  menu.AddHistory("y");
  menu.AddHistory("ab");
  // "&ab" and "ab" are compared without the access key mark, so the later one replaces the earlier
  // and moves to the front.
  EXPECT_EQ(menu.Captions(), (TList{"ab", "y", "x"}));

  menu.SetHisIniFile(Scratch.Path("His_Dist.ini"));
  menu.SaveHistory();
  THisPopupMenu loaded;
  // The same object name leads the second menu to the section saved by the first.
  loaded.setObjectName(QStringLiteral("PM_Dist"));
  loaded.SetHisIniFile(Scratch.Path("His_Dist.ini"));
  loaded.LoadHistory();
  EXPECT_EQ(loaded.Captions(), (TList{"ab", "y", "x"}));

  std::string chosen;
  loaded.OnClickHisItem = [&](QObject* Sender, QAction* Item) {
    if (Sender == &loaded) chosen = THisPopupMenu::Caption(*Item);
  };
  loaded.Popup(20, 20);
  loaded.actions().at(1)->trigger();
  EXPECT_EQ(chosen, "y");
  loaded.close();
}

class SHisComboTest : public HistoryTest {
protected:
  TSHisCombo* AddPaperCombo() {
    auto* c = new TSHisCombo(Window.get());
    c->setObjectName(QStringLiteral("CB_Paper"));
    c->SetStyle(ssDropDownList);
    c->SetTopFixedItems({"A", "B"});
    c->SetItems({"h1"});
    c->SetClearItemVisible(true);
    return c;
  }
  // Chooses the last line of the open list, as a user would.
  void ChooseLast(TSHisCombo* C) {
    C->setFocus(Qt::TabFocusReason);
    // The End key selects the last line, which is the clear item when that is visible.
    QTest::keyClick(C->SharedEditor(), Qt::Key_End);
  }
};

TEST_F(SHisComboTest, ChoosingTheClearItemAsksAndOkEmptiesTheHistory) {
  TSHisCombo* c = AddPaperCombo();
  EXPECT_EQ(ItemsOf(c->DisplayedItems()), (TList{"A", "B", "h1", "履歴のクリア"}));
  Show();
  // The answer is queued beforehand, because the message box is shown while the key press is being
  // handled.
  PushQueuedMessageBoxAnswer(IDOK);
  ChooseLast(c);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "本当に入力履歴を削除してもよろしいですか？");
  EXPECT_EQ(ItemsOf(c->DisplayedItems()), (TList{"A", "B", "履歴のクリア"}));
  // Items holds just the history; the fixed lines and the clear item appear only in
  // DisplayedItems, which is why three lines remain.
  EXPECT_TRUE(c->Items().empty());
  EXPECT_EQ(c->SharedEditor()->count(), 3);
}

TEST_F(SHisComboTest, CancelKeepsTheHistory) {
  TSHisCombo* c = AddPaperCombo();
  Show();
  PushQueuedMessageBoxAnswer(IDCANCEL);
  ChooseLast(c);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(c->Items(), TList{"h1"});
  EXPECT_EQ(ItemsOf(c->DisplayedItems()), (TList{"A", "B", "h1", "履歴のクリア"}));
}

TEST_F(SHisComboTest, AddSelectsTheNewEntryBehindTheFixedItemsAndCustomNeedsTheListStyle) {
  TSHisCombo* c = AddPaperCombo();
  c->SetShowCustom(true);
  EXPECT_EQ(ItemsOf(c->DisplayedItems()), (TList{"A", "B", "h1", "カスタム", "履歴のクリア"}));
  c->SetStyle(ssDropDown);
  c->SetText("h2");
  c->AddHistory();
  EXPECT_EQ(c->Items(), (TList{"h2", "h1"}));
  // The fixed A and B take the indexes 0 and 1, so the newest history entry is at 2.
  EXPECT_EQ(c->ItemIndex(), 2);

  auto* plain = new TSHisCombo(Window.get());
  plain->SetStyle(ssDropDown);
  plain->SetShowCustom(true);
  // Outside the list style the request for the custom line is not taken up, and the list stays
  // empty.
  EXPECT_FALSE(plain->ShowCustom());
  EXPECT_EQ(plain->DisplayedItems().Count(), 0);
}

}  // namespace
