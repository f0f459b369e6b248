// The main window's single-purpose handlers through real menu items and events:
// scanning through scanimage (SANE's test backend and a stand-in program), the overview's
// switch and keys, the further settings program, the manual and web page, fitting to
// the paper, text replacement, the hidden reference reload, the settings backup guard
// and what the end of the program deletes.
#include <QDockWidget>
#include <QFile>
#include <QInputDialog>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <cstdlib>

#include "app/commands/paste/paste_test_fixture.h"
#include "app/dialogs/env_backup/env_backup_dialog.h"
#include "app/main/file_dialog_driver.h"
#include "app/main/main_tools.h"
#include "app/window/snapshot_tag_lock.h"
#include "app/window/undo_snapshot.h"
#include "components/view/qpaint_box.h"
#include "files/converter_drawing.h"
#include "model/entities/entity_builders.h"
#include "model/environment/env_backup.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/cursors.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/picture.h"
#include "platform/scanner.h"
#include "platform/program_path.h"
#include "platform/shell.h"
#include "support/settings_program_peer.h"

namespace kvtest {
namespace {

const char* const ScanFailedText = "画像の取込に失敗しました。\r\rケーブルの接続、電源等をご確認ください。";

// An environment variable set for the life of a scope.
class TScopedEnv {
public:
  TScopedEnv(const char* Name, const std::string& Value) : Name(Name) {
    if (const char* v = std::getenv(Name)) Had = true, Saved = v;
    setenv(Name, Value.c_str(), 1);
  }
  ~TScopedEnv() {
    if (Had) setenv(Name, Saved.c_str(), 1);
    else unsetenv(Name);
  }

private:
  const char* Name;
  std::string Saved;
  bool Had = false;
};

void MakeExecutable(const TScratchFolder& Folder, const std::string& Name) {
  QFile::setPermissions(QString::fromStdString(Folder.Os(Name)), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

class MainToolsTest : public TPasteTest {
protected:
  void TearDown() override {
    SetDesktopOpenHook(nullptr);
    TFEnvBackup::ExecHook = nullptr;
    TPasteTest::TearDown();
  }
  QAction* Action(const char* Name) const {
    auto* a = Main->findChild<QAction*>(QString::fromLatin1(Name));
    EXPECT_TRUE(a) << Name;
    return a;
  }
  std::string LastText() const { return ShownMessageBoxes().empty() ? "" : ShownMessageBoxes().back().Request.Text; }
  // A clipboard that a scan must either replace whole or leave exactly as it is.
  void PutLineOnClipboard() {
    TCadRec& r = Main->ClipSets.ClipRecs.Append();
    r.Kind = CadKind::Line;
    r.X2 = 42;
  }
  void ExpectLineStillOnClipboard() const {
    ASSERT_EQ(Main->ClipSets.ClipRecCount(), 1);
    EXPECT_EQ(Main->ClipSets.ClipRecs[1].Kind, CadKind::Line);
    EXPECT_EQ(Main->ClipSets.ClipRecs[1].X2, 42);
    EXPECT_EQ(Main->ClipSets.ClipPics.Count(), 0);
  }
  // A stand-in scanimage first on the PATH: it lists Sources as given and answers a scan
  // with the file page.png beside it (and exit code Exit), noting its arguments.
  void FakeScanner(const std::string& Sources, int Exit = 0) {
    Bin.Put("scanimage", "#!/bin/sh\nd=$(dirname \"$0\")\nif [ \"$1\" = \"-f\" ]; then printf '%s' '" + Sources +
                             "'; exit 0; fi\necho \"$@\" > \"$d/args.txt\"\ncat \"$d/page.png\"\nexit " +
                             std::to_string(Exit) + "\n");
    MakeExecutable(Bin, "scanimage");
    Path.reset();
    Path = std::make_unique<TScopedEnv>("PATH", Bin.Os("") + ":" + std::getenv("PATH"));
  }
  void PutPage(int Width, int Height, int DotsPerMetre) {
    QImage page(Width, Height, QImage::Format_RGB32);
    page.fill(Qt::darkCyan);
    page.setDotsPerMeterX(DotsPerMetre);
    page.setDotsPerMeterY(DotsPerMetre);
    ASSERT_TRUE(page.save(QString::fromStdString(Bin.Os("page.png")), "PNG"));
  }
  TScratchFolder Bin;
  std::unique_ptr<TScopedEnv> Path;
};

// Records the enabled state at each enabled-change event of the watched widget.
class TEnabledChanges : public QObject {
 public:
  std::vector<bool> Seen;
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::EnabledChange)
      if (auto* w = qobject_cast<QWidget*>(Watched)) Seen.push_back(w->isEnabled());
    return false;
  }
};

// --- Scanning ---

TEST_F(MainToolsTest, SaneTestBackendScanIsPlacedAsOnePicture) {
  if (!ScannerProgramFound()) GTEST_FAIL() << "scanimage (sane-utils) is not installed";
  TScratchFolder sane;
  sane.Put("dll.conf", "test\n");
  sane.Put("test.conf", "");
  TScopedEnv config("SANE_CONFIG_DIR", sane.Os(""));
  PutLineOnClipboard();
  // The main window takes no input while the scan runs: it is disabled before the scan
  // and enabled after it (seen through its enabled-change events, which arrive at once,
  // however quickly the scanner program ends).
  TEnabledChanges changes;
  Main->installEventFilter(&changes);
  Action("N11")->trigger();
  Main->removeEventFilter(&changes);
  EXPECT_EQ(changes.Seen, (std::vector<bool>{false, true}));
  EXPECT_TRUE(Main->isEnabled());
  ASSERT_EQ(Main->OpeType, 3) << LastText();
  // The test backend's bed is 200 mm square; at 72 dpi that is 566 pixels.
  ASSERT_EQ(Main->ClipSets.ClipRecCount(), 1);
  ASSERT_EQ(Sets().PlaceRecCount(), 1);
  const TCadRec& placed = Sets().PlaceRecs[1];
  EXPECT_EQ(placed.Kind, CadKind::Image);
  EXPECT_NEAR(placed.Box.Width, 199.7, 0.05);
  EXPECT_NEAR(placed.Box.Height, 199.7, 0.05);
  EXPECT_DOUBLE_EQ(placed.Box.BaseX, placed.Box.Width / 2);
  std::string bmp;
  ASSERT_TRUE(ReadFileText(ScanFile, bmp));
  ASSERT_GE(bmp.size(), 46u);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(std::uint8_t(bmp[38]) | std::uint8_t(bmp[39]) << 8, 2834);  // the PNG's pixels per metre
  ClickAtWorld(20, 20);
  ASSERT_EQ(W->Elements.Count(), 1);
  EXPECT_EQ(W->Elements[1].Kind, CadKind::Image);
  EXPECT_EQ(W->Pictures.Count(), 1);
  EXPECT_NEAR(W->Elements[1].Box.Width, 199.7, 0.05);
}

TEST_F(MainToolsTest, OneSourceWithoutACommaScansAtThePngsResolution) {
  FakeScanner("fake:0");
  PutPage(2480, 3508, 11811);
  Action("N11")->trigger();
  ASSERT_EQ(Main->OpeType, 3) << LastText();
  EXPECT_EQ(Bin.Get("args.txt"), "-d fake:0 --mode Color --resolution 72 -x 210 -y 290 --format=png\n");
  const TCadRec& r = Main->ClipSets.ClipRecs[1];
  EXPECT_NEAR(r.Box.Width, 210, 0.05);  // 2480 / 11.811
  EXPECT_NEAR(r.Box.Height, 297, 0.05);
  EXPECT_DOUBLE_EQ(r.Box.BaseX, r.Box.Width / 2);
  EXPECT_DOUBLE_EQ(r.Box.BaseY, r.Box.Height / 2);
  EXPECT_EQ(r.Box.BaseType, 0);
  EXPECT_EQ(r.PicId, 1u);
  ASSERT_EQ(Main->ClipSets.ClipPics.Count(), 1);
  EXPECT_EQ(Main->ClipSets.ClipPics[1].Picture->Width(), 2480);
}

TEST_F(MainToolsTest, AFailedOrForeignScanSaysSoAndKeepsTheClipboard) {
  struct TCase {
    const char* Name;
    const char* Page;  // what the stand-in writes; nullptr: a real picture
    int Exit;
  } cases[] = {{"exit code 1", nullptr, 1}, {"not a picture", "%!PS-Adobe-3.0\n", 0}, {"empty output", "", 0}};
  PutLineOnClipboard();
  for (const TCase& c : cases) {
    ResetMessageBoxTestState();
    FakeScanner("fake:0,", c.Exit);
    if (c.Page) Bin.Put("page.png", c.Page);
    else PutPage(10, 10, 2835);
    Action("N11")->trigger();
    EXPECT_EQ(LastText(), ScanFailedText) << c.Name;
    EXPECT_NE(Main->OpeType, 3) << c.Name;
    ExpectLineStillOnClipboard();
  }
}

TEST_F(MainToolsTest, TheChosenSourceIsScannedAndBothItemsNeedSaneUtils) {
  FakeScanner("fake:0,fake:1,");
  PutPage(20, 20, 2835);
  WhenDialogShows<QInputDialog>([](QInputDialog& D) {
    EXPECT_EQ(D.comboBoxItems(), (QStringList{QStringLiteral("fake:0"), QStringLiteral("fake:1")}));
    D.setTextValue(QStringLiteral("fake:1"));
    D.accept();
  });
  Action("N12")->trigger();
  EXPECT_EQ(MainTools(*Main).ChosenScanSource, "fake:1");
  Action("N11")->trigger();
  EXPECT_EQ(Bin.Get("args.txt").substr(0, 10), "-d fake:1 ");
  QTest::keyClick(W->DrawArea, Qt::Key_Escape);

  // No scanner attached: 取り込み says so at once and leaves the clipboard alone.
  FakeScanner("");
  const std::int32_t held = Main->ClipSets.ClipRecCount();
  ResetMessageBoxTestState();
  Action("N11")->trigger();
  EXPECT_EQ(LastText(), "読み取り機器が見つかりません。");
  EXPECT_EQ(Main->ClipSets.ClipRecCount(), held);

  // Without scanimage on the PATH both items say what is missing.
  TScratchFolder empty;
  TScopedEnv path("PATH", empty.Os(""));
  PutLineOnClipboard();
  for (const char* item : {"N12", "N11"}) {
    ResetMessageBoxTestState();
    Action(item)->trigger();
    EXPECT_NE(LastText().find("sane-utils"), std::string::npos) << item;
  }
}

// --- Overview window ---

TEST_F(MainToolsTest, OverviewKeysSetItsCursor) {
  TQPaintBox* over = Main->pntOver;
  // Each key event on its own (QTest would press and release the modifiers around it).
  auto key = [over](QEvent::Type Type, int Key, Qt::KeyboardModifiers Held) {
    QKeyEvent e(Type, Key, Held);
    QApplication::sendEvent(over, &e);
    return WidgetCursorId(over);
  };
  SetWidgetCursor(over, 1);
  EXPECT_EQ(key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier), 33);
  EXPECT_EQ(key(QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier), 34);
  EXPECT_EQ(key(QEvent::KeyRelease, Qt::Key_Control, Qt::ShiftModifier), 34);  // the Ctrl release finds no 33
  EXPECT_EQ(key(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier), 1);
  // Typed characters go nowhere; other keys leave the cursor alone.
  EXPECT_EQ(key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier), 1);
}

TEST_F(MainToolsTest, OverviewSwitchFollowsTheWindow) {
  auto* dock = Main->findChild<QDockWidget*>(QStringLiteral("tw97Over"));
  ASSERT_TRUE(dock);
  QAction* item = Action("PMK_UPVIEW");
  ASSERT_TRUE(item->isChecked());
  ASSERT_TRUE(dock->close());  // its close box
  EXPECT_FALSE(item->isChecked());
  EXPECT_TRUE(dock->isHidden());
  // Shown again fitted to the whole page.
  Main->pntOver->ZoomArea(0, 0, 10, 10);
  item->trigger();
  EXPECT_TRUE(item->isChecked());
  EXPECT_FALSE(dock->isHidden());
  EXPECT_LT(Main->pntOver->LocalToWorldX(0), 0);
  EXPECT_GT(Main->pntOver->LocalToWorldX(Main->pntOver->width()), W->Paper.Width);
  item->trigger();
  EXPECT_FALSE(item->isChecked());
  EXPECT_TRUE(dock->isHidden());
  // Without a drawing nothing changes, not even the check.
  W->close();
  ::kvtest::SettleEvents();
  ASSERT_TRUE(Windows().empty());
  item->trigger();
  EXPECT_FALSE(item->isChecked());
  EXPECT_TRUE(dock->isHidden());
}

// --- Settings programs, manual, web page ---

TEST_F(MainToolsTest, FurtherSettingsProgramIsStartedOrBroughtForwardOrMissing) {
  const std::string savedExeDir = ExeDir;
  TScratchFolder bin;
  ExeDir = IncludeTrailingPathDelimiter(bin.Path());
  Main->PMK_ENVEX->trigger();
  EXPECT_EQ(LastText(), "この拡張機能は本バージョンではサポートされていません。");
  bin.Put("KVE_EX", "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/args.txt\"\n");
  MakeExecutable(bin, "KVE_EX");
  Main->PMK_ENVEX->trigger();
  ASSERT_TRUE(WaitUntil([&] { return bin.Exists("args.txt") && !bin.Get("args.txt").empty(); }));
  EXPECT_EQ(bin.Get("args.txt"), "QCOMM Kivado\n");
  QFile::remove(QString::fromStdString(bin.Os("args.txt")));
  TDrawingProgramPeer running("Kivado", "Kivado-ENV-EX");
  ASSERT_TRUE(running.Ready());
  Main->PMK_ENVEX->trigger();
  ASSERT_TRUE(running.WaitForRecords(2));
  EXPECT_EQ(running.Records()[0], (TDrawingProgramPeer::TRecord{9217, 2, 0}));
  EXPECT_EQ(running.Records()[1], (TDrawingProgramPeer::TRecord{9218, 2, 0}));
  EXPECT_FALSE(bin.Exists("args.txt"));
  ExeDir = savedExeDir;
}

TEST_F(MainToolsTest, ManualAndWebPageOpenOnlyWhatIsThere) {
  std::vector<std::string> opened;
  SetDesktopOpenHook([&](const std::string& What) {
    opened.push_back(What);
    return true;
  });
  const std::string savedExeDir = ExeDir;
  TScratchFolder bin;
  ExeDir = IncludeTrailingPathDelimiter(bin.Path());
  // No manual, no addresses: said, and nothing opens; the message strip opens nothing.
  Action("HELP2")->trigger();
  EXPECT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_NE(LastText().find("manual\\index.htm"), std::string::npos);
  QTest::mouseClick(Main->MsgSCR1, Qt::LeftButton);
  EXPECT_TRUE(opened.empty());
  // Addresses set: the registration page on Yes, the web page from the strip.
  ASSERT_TRUE(WriteFileBytes(SettingsDir + "Kivad.ini", "[WEB]\r\n", 7));
  {
    TIniFile ini(SettingsDir + "Kivad.ini");
    ini.WriteString("WEB", "会員登録ページ", "https://example.org/join");
    ini.WriteString("WEB", "ホームページ", "https://example.org/");
  }
  PushQueuedMessageBoxAnswer(IDOK);
  PushQueuedMessageBoxAnswer(IDYES);
  Action("HELP2")->trigger();
  EXPECT_EQ(LastText(), "今すぐWEB上の会員登録ページにアクセスしますか？");
  QTest::mouseClick(Main->MsgSCR1, Qt::LeftButton);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/join", "https://example.org/"}));
  // A manual that is there opens, and nothing is asked.
  opened.clear();
  ResetMessageBoxTestState();
  QDir().mkpath(QString::fromStdString(bin.Os("manual")));
  bin.Put("manual/index.htm", "<html></html>");
  Action("HELP2")->trigger();
  EXPECT_TRUE(ShownMessageBoxes().empty());
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(ExtractFileName(opened[0]), "index.htm");
  ExeDir = savedExeDir;
}

TEST_F(MainToolsTest, OnlyWebAddressesCount) {
  ASSERT_TRUE(WriteFileBytes(SettingsDir + "Kivad.ini", "[WEB]\r\n", 7));
  const std::pair<const char*, bool> cases[] = {{"https://a.example/", true}, {"HTTP://a.example/", true},
                                                {"file:///etc/passwd", false}, {"/usr/bin/xterm", false},
                                                {"https://", false}, {"", false}};
  for (const auto& [value, kept] : cases) {
    TIniFile(SettingsDir + "Kivad.ini").WriteString("WEB", "ホームページ", value);
    EXPECT_EQ(ConfiguredWebAddress("ホームページ"), kept ? value : "") << value;
  }
}

// --- Tool commands ---

TEST_F(MainToolsTest, FitToPaperAsksAndRecordsOneGeneration) {
  Line(1000, 1000, 3000, 1000);
  Line(1000, 1000, 1000, 2000);
  W->OpeUndo.Save();
  const std::int32_t steps = UndoSteps();
  PushQueuedMessageBoxAnswer(IDNO);
  Action("N44")->trigger();
  EXPECT_EQ(LastText(), "データ範囲を用紙内に自動調整します。よろしいですか？");
  EXPECT_EQ(W->Elements[1].X1, 1000);
  EXPECT_EQ(UndoSteps(), steps);
  PushQueuedMessageBoxAnswer(IDYES);
  Action("N44")->trigger();
  EXPECT_LT(W->Elements[1].X2, W->Paper.Width);
  EXPECT_GT(W->Elements[1].X1, 0);
  EXPECT_EQ(UndoSteps(), steps + 1);
}

TEST_F(MainToolsTest, TextReplacementFromAChosenListIsOneGeneration) {
  std::uint32_t id = 0;
  TCadAttr attr;
  attr.LStyle = 1, attr.PenNo = 1;
  double y = 0;
  for (const char* t : {"A", "B", "C"})
    AddTextRec(*W->DrawArea, true, id, 0, y += 10, 0, 1, 0, 5, 0, 0, "ＭＳ ゴシック", t, 0, 0, 0, 0, 0, false, false, false,
               attr, W->Elements, W->Pool, W->Areas);
  W->InvalidateElementIndex();
  W->OpeUndo.Save();
  const double widthBefore = W->Elements[1].Box.Width;
  const std::int32_t steps = UndoSteps();
  Files.Put("list.txt", "\"A\",\"AAAA\"\r\n\r\n\"B\",\"Y\"\r\n");
  WhenDialogShows<QFileDialog>([&](QFileDialog& D) {
    TypeFileName(D, QString::fromStdString(Files.Os("list.txt")));
    static_cast<QDialog&>(D).accept();
  });
  Action("PMK_TextRep")->trigger();
  EXPECT_EQ(LastText(), "2 個の文字列を置換しました。");
  auto text = [&](int i) {
    std::string s;
    std::int32_t t = W->Elements[i].TextId;
    StrPoolGet(W->Pool, t, s);
    return s;
  };
  EXPECT_EQ(text(1), "AAAA");
  EXPECT_EQ(text(2), "Y");
  EXPECT_EQ(text(3), "C");
  EXPECT_GT(W->Elements[1].Box.Width, widthBefore * 2);  // the box follows the new text
  EXPECT_EQ(UndoSteps(), steps + 1);
  Main->SB_UndoClick();
  EXPECT_EQ(text(1), "A");
  // Cancelled: nothing is read or changed.
  WhenDialogShows<QFileDialog>([](QFileDialog& D) { D.reject(); });
  ResetMessageBoxTestState();
  Action("PMK_TextRep")->trigger();
  EXPECT_TRUE(ShownMessageBoxes().empty());
  EXPECT_EQ(text(1), "A");
}

TEST_F(MainToolsTest, HiddenReloadReportsFailuresAndRecordsOneGeneration) {
  TPicRec linked;
  linked.Id = 1, linked.FileName = Files.Path("gone.png");
  W->Pictures.Append(linked);
  const std::int32_t steps = UndoSteps();
  Action("btnreload")->trigger();
  EXPECT_EQ(LastText(), "1 個の外部参照データの読込が出来ませんでした");
  EXPECT_EQ(UndoSteps(), steps + 1);
}

// --- Settings backup guard ---

TEST_F(MainToolsTest, RestoreIsRefusedOnlyWhileADrawingHasUnsavedChanges) {
  int shown = 0;
  TFEnvBackup::ExecHook = [&](TFEnvBackup& D) {
    EXPECT_EQ(D.Mode(), 1);
    ++shown;
    return int(mrCancel);
  };
  Action("PMK_EnvRec")->trigger();  // an untouched drawing is open
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(Main->isVisible());
  Line(0, 0, 10, 10);
  W->OpeUndo.Save();
  ASSERT_TRUE(W->IsModified());
  Action("PMK_EnvRec")->trigger();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(LastText(), "全ての図面を閉じてから行ってください。");
  EXPECT_EQ(ShownMessageBoxes().back().Request.Title, "エラー");
}

// --- End of the program ---

TEST_F(MainToolsTest, TheEndDeletesOnlyThisRunsTemporaryFiles) {
  // This run's window (W) and a second one that closes before the end; its tag is then
  // taken by another program, whose files must stay. An earlier run's files stay for
  // recovery, and files of other names stay.
  TFCadMDI* second = NewWindow();
  const std::int32_t ownTag = W->WindowNo, givenUpTag = second->WindowNo;
  QPointer<TFCadMDI> gone(second);
  second->close();
  ASSERT_TRUE(WaitUntil([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return gone.isNull();
  }));
  std::unique_ptr<TOwnerLock> other = LockSnapshotTag(TempDir, givenUpTag);
  ASSERT_TRUE(other);
  const std::string own = SnapshotFileName(TempDir, ownTag, 1), others = SnapshotFileName(TempDir, givenUpTag, 1),
                    earlier = SnapshotFileName(TempDir, 977, 1), unrelated = TempDir + "~Kivado_notes.txt";
  for (const std::string& f : {own, others, earlier, unrelated, ConverterDrawingPath()})
    ASSERT_TRUE(WriteFileBytes(f, "x", 1)) << f;
  Main.reset();
  EXPECT_FALSE(FileExists(own));
  EXPECT_FALSE(FileExists(ConverterDrawingPath()));
  EXPECT_TRUE(FileExists(others));
  EXPECT_TRUE(FileExists(earlier));
  EXPECT_TRUE(FileExists(unrelated));
  for (const std::string& f : {others, earlier, unrelated}) DeleteFile(f);
}

}  // namespace
}  // namespace kvtest
