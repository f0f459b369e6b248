// The file browser "ファイルの読込" on real widgets (offscreen), beside the running main
// window: placement and stored options, filters and options per kind, which files it
// takes, folders and their history, the read scale, the preview box and its operation
// items, and the thumbnail run.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QTreeView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

#include "app/app_test_env.h"
#include "app/dialogs/cad_progress.h"
#include "app/dialogs/file_browser/folder_list_model.h"
#include "app/dialogs/file_browser/thum_settings.h"
#include "app/dialogs/file_browser_driver.h"
#include "app/window/render/draw_context.h"
#include "components/combos/q_combo.h"
#include "components/combos/s_his_combo.h"
#include "components/controls/p_check.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/environment/main_settings.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/gif_encoder.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"

namespace kvtest::file_browser_test {  // own namespace: the test sources are compiled several to a unit

namespace kvtest {
namespace {

// Widget texts are QStrings, while the program's strings and the literals compared here are
// Shift-JIS bytes, so texts are converted before a comparison.
std::string S(const QString& T) { return QStringToSjis(T); }

// A test operation item that counts what the preview hands it.
struct TCountingItem : TQopeItem {
  // The handlers capture this, so an item must stay where it is while the browser may call it. A
  // copy would go on counting in the original.
  TCountingItem() {
    OnInit = [this](TQopeItem&) { ++Inits; };
    OnFinal = [this](TQopeItem&) { ++Finals; };
    OnInput = [this](TQopeItem&) { ++Inputs; };
    // Modes are kept in call order, so a test can check both how often the overlay was drawn and
    // with which mode.
    OnDrawX = [this](TQopeItem&, std::int32_t Mode) { XorCalls.push_back(Mode); };
    OnPaint = [this](TQopeItem&) { ++Paints; };
  }
  int Inits = 0, Finals = 0, Inputs = 0, Paints = 0;
  std::vector<std::int32_t> XorCalls;
};

// The fixture owns at most one browser at a time, made by Open beside the main window. Two path
// forms are in use: Files.Os gives the file system's form with "/", Files.Path the program's form
// with backslashes. Folder is in the first form, results such as TreePath and FFiles come in the
// second.
class FileBrowserTest : public TAppTest {
protected:
  // The browser's settings are globals that Open and the tests write directly, so they are reset
  // before and after each test; otherwise one test's mode or kind would reach the next.
  void SetUp() override {
    TAppTest::SetUp();
    Start();
    ResetThumSettings();
    Folder = Files.Os("data");
    QDir().mkpath(QString::fromStdString(Folder));
  }
  // The browser was made with the main window as its parent, so it goes first, before the base
  // class takes the application down.
  void TearDown() override {
    B.reset();
    ResetThumSettings();
    TAppTest::TearDown();
  }
  // Mode and kind are set before the window is made and FormShow is called, as they decide its
  // filters and options. The former browser is destroyed first, so a reference from an earlier
  // Open is invalid after the next one. The default kind -1 matches no item and selects the first
  // filter.
  TFCadThum& Open(bool Insert, std::int32_t Kind = -1) {
    B.reset();
    ThumInsertMode = Insert;
    ThumFileKind = Kind;
    B = std::make_unique<TFCadThum>(Main.get());
    B->FormShow();
    B->show();
    // Pending show and layout events run here, so sizes and visibility are settled when the test
    // looks at them.
    QApplication::processEvents();
    return *B;
  }
  // One byte of content is enough where just the name counts; tests that load a drawing or picture
  // write a real one.
  void Put(const std::string& Name) { Files.Put("data/" + Name, "x"); }
  void PutPng(const std::string& Name, int W = 8, int H = 4) {
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.save(QString::fromStdString(Folder + "/" + Name), "PNG");
  }
  // Names are sorted by their bytes, which puts capitals first: "B.JPG" comes before "a.jpeg".
  // Tests using this check which files are listed, not the order on screen.
  std::vector<std::string> Listed() {
    std::vector<std::string> names;
    for (const std::string& f : B->ListedFiles()) names.push_back(ExtractFileName(f));
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> ExtItems() const { return B->CB_ext->Items().List(); }
  // Picks a filter by its text, not its index, since the index depends on mode and converter. The
  // change handler is called by hand after the index is set. A failed ASSERT leaves this helper
  // alone, and the calling test goes on.
  void ChooseKind(const std::string& Item) {
    const int i = B->CB_ext->Items().IndexOf(Item);
    ASSERT_GE(i, 0) << Item;
    B->CB_ext->SetItemIndex(i);
    B->CB_extChange();
  }
  void ShowData() { ASSERT_TRUE(ShowFolderInBrowser(*B, Folder)); }
  // The folder is read while events run, so the wait keeps processing them. ListLoaded is asked as
  // well as the count, so that a half-read folder that happens to have N entries is not taken for
  // the result.
  bool ListShows(std::size_t N) {
    return WaitUntil([&] {
      QApplication::processEvents();
      return B->ListLoaded() && B->ListedFiles().size() == N;
    });
  }

  std::string Folder;
  std::unique_ptr<TFCadThum> B;
};

TEST_F(FileBrowserTest, FirstUseIsCentredInDetailsViewAndClosingStoresTheOptions) {
  const QRect desk = QGuiApplication::primaryScreen()->availableGeometry();
  TFCadThum& b = Open(true, 2);
  // The window measures 792 x 573 inside, but it is centred as a box of 800 x 600. A desktop of
  // 1280 x 1024 would place it at x = 240, y = 212.
  EXPECT_EQ(b.width(), 792);
  EXPECT_EQ(b.height(), 573);
  EXPECT_EQ(b.x(), (desk.width() - 800) / 2);
  EXPECT_EQ(b.y(), (desk.height() - 600) / 2);
  EXPECT_EQ(b.ListPattern(), 4);
  EXPECT_EQ(b.CurrentListView(), static_cast<QAbstractItemView*>(b.DetailBox));
  EXPECT_TRUE(b.CHB_Dlg->isChecked());
  EXPECT_EQ(b.RG_KtnIndex(), 1);
  EXPECT_EQ(S(b.RG_KtnButtons->checkedButton()->text()), "中心");
  EXPECT_EQ(S(b.CB_Dlg_Scale->currentText()), "1/1");
  EXPECT_TRUE(b.RB_InFType2->isChecked());
  EXPECT_EQ(S(b.windowTitle()).empty(), false);

  // Every option is moved off its default before closing, so the values read back cannot be
  // defaults. The window is then closed with reject: options are stored even when no file was
  // chosen.
  b.SB_ListPtn[2]->Click();
  b.CB_Dlg_Scale->setCurrentText(QStringLiteral("1/50"));
  b.SetRG_KtnIndex(0);
  b.RB[2]->click();
  b.RB_InFType1->setChecked(true);
  b.reject();
  // The file is opened after the browser closed, to read what closing wrote. A default of -1 keeps
  // a missing key apart from a stored 0.
  TIniFile ini(SettingsDir + "formpos.ini");
  EXPECT_EQ(ini.ReadInteger("ThumWindow", "リスト表示パターン", 0), 2);
  EXPECT_EQ(ini.ReadString("ThumWindow", "読込縮尺", ""), "1/50");
  EXPECT_EQ(ini.ReadInteger("ThumWindow", "挿入基点", -1), 0);
  EXPECT_EQ(ini.ReadInteger("ThumWindow", "線幅設定", -1), 2);
  EXPECT_EQ(ini.ReadInteger("ThumWindow", "外部参照方法", -1), 0);
  EXPECT_EQ(ini.ReadInteger("ThumWindow", "ClientWidth", 0), 792);

  // With 0 in the global, the 2 expected at the end can have come just from the settings file.
  ThumLineWidthMode = 0;  // the stored value wins at the next showing
  TFCadThum& again = Open(true, 2);
  EXPECT_EQ(again.ListPattern(), 2);
  EXPECT_EQ(S(again.CB_Dlg_Scale->currentText()), "1/50");
  EXPECT_EQ(again.RG_KtnIndex(), 0);
  EXPECT_TRUE(again.RB[2]->isChecked());
  EXPECT_TRUE(again.RB_InFType1->isChecked());
  EXPECT_EQ(ThumLineWidthMode, 2);
}

TEST_F(FileBrowserTest, FiltersOfBothModesListTheirFilesInAnyCase) {
  for (const char* n : {"a.jpeg", "B.JPG", "c.jpg", "d.png", "e.kvd", "f.DXF"}) Put(n);
  // The pass without a converter comes first, because the file "conv" is made in the second pass
  // and stays. Both modes are opened in each pass.
  for (bool dwg : {false, true}) {
    DrawingSettings.DwgType = dwg ? 1 : 0;
    DrawingSettings.DwgFile = Files.Path("conv");
    if (dwg) Files.Put("conv", "#!/bin/sh\n");
    TFCadThum& open = Open(false, 1);
    EXPECT_EQ(ExtItems(), ThumFilterItems(false, dwg));
    EXPECT_EQ(open.CB_ext->ItemIndex(), 0);
    TFCadThum& insert = Open(true, 2);
    EXPECT_EQ(ExtItems(), ThumFilterItems(true, dwg));
    // DXF is looked up by its text here, as the test is about the kind selecting the right item in
    // either list.
    EXPECT_EQ(insert.CB_ext->Text(), "Autodesk Drawing Interchange (*.dxf)");
  }
  // The converter is switched off again for the rest of the test.
  DrawingSettings.DwgType = 0;
  for (std::int32_t kind : {16, 17, 18}) {
    Open(true, kind);
    EXPECT_EQ(B->CB_ext->ItemIndex(), 0) << kind;
    EXPECT_EQ(B->CB_ext->Text(), "Kivado perts ファイル (*.kvp)");
  }
  // Kind 10 selects the JPEG item. Of the six files three match: its mask also covers .jpeg, and
  // case does not count, so B.JPG is in.
  Open(true, 10);
  ShowData();
  EXPECT_EQ(B->CB_ext->Text(), "JPEGファイル (*.jpg)");
  ASSERT_TRUE(ListShows(3));
  EXPECT_EQ(Listed(), (std::vector<std::string>{"B.JPG", "a.jpeg", "c.jpg"}));
  ChooseKind("Autodesk Drawing Interchange (*.dxf)");
  ASSERT_TRUE(ListShows(1));
  EXPECT_EQ(Listed(), (std::vector<std::string>{"f.DXF"}));
}

TEST_F(FileBrowserTest, OptionsFollowTheKind) {
  TFCadThum& b = Open(true, 2);
  // One row for each sort of kind: a foreign drawing, a part, a picture and "all files". The flags
  // say which option groups show for it.
  struct TCase { const char* Item; bool LineWidth, Scale, TextScale, BasePoint, AreaOpen; };
  const TCase cases[] = {
      {"Autodesk Drawing Interchange (*.dxf)", true, true, true, true, false},
      {"Kivado perts ファイル (*.kvp)", false, true, false, true, false},
      {"Portable Network Graphics (*.png)", false, false, false, true, false},
      {"すべてのファイル (*.*)", false, true, true, true, true},
  };
  for (const TCase& c : cases) {
    ChooseKind(c.Item);
    // isVisibleTo asks whether the widget would show if the window did, so the answer depends on
    // the option rules and not on the state of the window.
    EXPECT_EQ(b.GB_LineWidth->isVisibleTo(&b), c.LineWidth) << c.Item;
    EXPECT_EQ(b.CB_Dlg_Scale->isVisibleTo(&b), c.Scale) << c.Item;
    EXPECT_EQ(b.LB_Scale->isVisibleTo(&b), c.Scale) << c.Item;
    EXPECT_EQ(b.CHB_TextScale->isVisibleTo(&b), c.TextScale) << c.Item;
    EXPECT_EQ(b.RG_Ktn->isVisibleTo(&b), c.BasePoint) << c.Item;
    // The area panel counts as closed when its height is 0, so its height is checked, not its
    // visibility.
    EXPECT_EQ(b.Pnl_Area->height() > 0, c.AreaOpen) << c.Item;
  }
  // The link shows the path form and the line-width rule of foreign drawings, hides the
  // text switch and fixes the area box.
  ChooseKind("Autodesk Drawing Interchange (*.dxf)");
  // The state is set first and the click handler then called by hand, in the order a real click
  // would have.
  b.CHB_InsertFile->SetChecked(true);
  b.CHB_InsertFileClick();
  EXPECT_TRUE(ThumLinkFile);
  EXPECT_TRUE(b.GB_InFType->isVisibleTo(&b));
  EXPECT_TRUE(b.GB_LineWidth->isVisibleTo(&b));
  EXPECT_FALSE(b.CHB_TextScale->isVisibleTo(&b));
  EXPECT_FALSE(b.CHB_Area->isEnabled());

  // In open mode nothing of the read-in options shows, and the slot goes back to 0.
  Main->OpeType = 5;
  // OpeType starts at 5, so the 0 checked below must come from opening the browser. The host needs
  // the main window before Open for that.
  ThumHost.Main = Main.get();
  TFCadThum& o = Open(false, 2);
  EXPECT_FALSE(o.CHB_InsertFile->isVisibleTo(&o));
  EXPECT_FALSE(o.CB_Dlg_Scale->isVisibleTo(&o));
  EXPECT_FALSE(o.RG_Ktn->isVisibleTo(&o));
  EXPECT_FALSE(o.GB_LineWidth->isVisibleTo(&o));
  EXPECT_EQ(Main->OpeType, 0);
}

TEST_F(FileBrowserTest, InsertModeTakesOneFileOfAnAcceptedKind) {
  for (const char* n : {"a.kvd", "b.dwg", "c.png", "d.kvp"}) Put(n);
  TFCadThum& b = Open(true, 2);
  ChooseKind("すべてのファイル (*.*)");
  ShowData();
  ASSERT_TRUE(ListShows(4));
  EXPECT_EQ(b.ThumbnailBox1->selectionMode(), QAbstractItemView::SingleSelection);
  // Both files are listed under "all files" and still refused: a .kvd is a drawing to open, not to
  // insert, and a .dwg needs a converter. Being listed does not mean being accepted.
  for (const char* refused : {"a.kvd", "b.dwg"}) {
    ASSERT_TRUE(SelectInBrowser(b, {refused}));
    b.SB_OpenClick();
    QApplication::processEvents();
    EXPECT_TRUE(b.FFiles.empty()) << refused;
    EXPECT_TRUE(b.isVisible()) << refused;  // nothing taken: the window stays open
  }
  ASSERT_TRUE(SelectInBrowser(b, {"c.png"}));
  b.ThumbnailBox1DblClick();
  ASSERT_EQ(b.FFiles.size(), 1u);
  EXPECT_EQ(b.FFiles[0], Files.Path("data/c.png"));
  // The file is taken at once, but the window may close a little later, so its closing is waited
  // for.
  EXPECT_TRUE(WaitUntil([&] { return !b.isVisible(); }));
  EXPECT_EQ(b.result(), QDialog::Accepted);
  // The folder of the taken file is remembered with its trailing delimiter.
  EXPECT_EQ(LastPath, Files.Path("data/"));

  // A picture is no drawing to open.
  TFCadThum& o = Open(false, 1);
  ChooseKind("すべてのファイル (*.*)");
  ShowData();
  ASSERT_TRUE(ListShows(4));
  ASSERT_TRUE(SelectInBrowser(o, {"c.png"}));
  // The same picture that insert mode took is refused in open mode.
  o.SB_OpenClick();
  EXPECT_TRUE(o.FFiles.empty());
}

TEST_F(FileBrowserTest, TheOpenButtonOpensBothDrawingsInListOrderAndKeepsTheFolder) {
  WriteDrawing("data/one.kvd", 1);
  WriteDrawing("data/two.kvd", 2);
  // One empty window is there at the start. Two drawings then make two windows, not three, because
  // the first goes into the untouched one.
  ASSERT_EQ(Windows().size(), 1u);
  // The files are named in reverse on purpose: one.kvd still has to open first, as the list's
  // order counts and not the order of selection. The action is set up before the click, since the
  // click does not return until the browser has closed.
  WhenBrowserShows(Folder, {"two.kvd", "one.kvd"});
  Main->SB_Open->Click();
  ASSERT_EQ(Windows().size(), 2u);
  EXPECT_EQ(Windows()[0]->DrawingName, Files.Path("data/one.kvd"));
  EXPECT_EQ(Windows()[1]->DrawingName, Files.Path("data/two.kvd"));
  TIniFile his(SettingsDir + "His_Path.ini");
  EXPECT_EQ(his.ReadString("パス", "ラスト", ""), Files.Path("data") + "\\");
  // The global pointer to the browser is cleared once it has closed.
  EXPECT_EQ(FCadThum, nullptr);

  // Esc closes without a choice.
  WhenDialogShows<TFCadThum>([](TFCadThum& D) { QTest::keyClick(&D, Qt::Key_Escape); });
  Main->SB_Open->Click();
  EXPECT_EQ(Windows().size(), 2u);
}

// A drawing whose name is no UTF-8 (Shift-JIS bytes copied from Windows) is listed with
// its bad bytes on their stand-in characters, and previews and opens under its own bytes.
TEST_F(FileBrowserTest, AFileWhoseNameIsNoUtf8IsListedPreviewedAndOpened) {
  // These two bytes are not valid UTF-8, so Qt cannot carry the name unchanged. The returned
  // program path has to lead back to the very same bytes, which the next line checks.
  const std::string path = WriteDrawing("data/\x82\xA0.kvd", 2);  // あ in Shift-JIS
  ASSERT_EQ(ProgramPathToOsPath(path), Files.Os("data/\x82\xA0.kvd"));
  WhenDialogShows<TFCadThum>([&](TFCadThum& D) {
    D.CHB_Dlg->setChecked(true);
    EXPECT_TRUE(ShowFolderInBrowser(D, Folder));
    EXPECT_EQ(D.ListedFiles(), std::vector<std::string>{path});
    QAbstractItemView* v = D.ThumbnailBox1;
    const QModelIndex item = v->model()->index(0, 0, v->rootIndex());
    EXPECT_EQ(item.data().toString(), SjisToQString(ExtractFileName(path)));
    // The row is selected through the view's own model, which starts the preview as a user's
    // selection would. The preview loads later, hence the wait.
    v->selectionModel()->select(item, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_TRUE(WaitUntil([&] { return D.FPreviewFile == path; }));
    // The drawing was written with two elements, so a count of 2 shows that its content was read,
    // not just its name.
    EXPECT_EQ(D.Preview.Elements.Count(), 2);
    D.SB_OpenClick();
    // If nothing was taken the browser would stay open and the click below would never return, so
    // it is closed here and the test fails on its checks instead.
    if (D.FFiles.empty()) D.reject();
  });
  Main->SB_Open->Click();
  EXPECT_TRUE(ShownMessageBoxes().empty());
  ASSERT_EQ(Windows().size(), 1u);  // into the untouched empty window
  EXPECT_EQ(Windows()[0]->DrawingName, path);
  EXPECT_EQ(Windows()[0]->Elements.Count(), 2);
}

// Folders whose names are no UTF-8 (Shift-JIS or Latin-1 bytes, made with those very
// bytes) are in the tree: listed, expanded, chosen with the mouse, gone up from and back
// to, typed into the path box; and the tree and the list follow the changes inside them.
TEST_F(FileBrowserTest, FoldersWhoseNamesAreNoUtf8AreInTheTreeAndFollowed) {
  const std::string aOs = Files.Os("data/\x82\xA0"), moonOs = aOs + "/\x8C\x8E";  // あ, 月 in Shift-JIS
  // The folders are made with mkdir itself, because a QString would change these bytes. The fourth
  // name is plain, to check how both sorts mix in one list.
  for (const std::string& d : {aOs, moonOs, Files.Os("data/caf\xE9"), Files.Os("data/plain")})
    ASSERT_EQ(::mkdir(d.c_str(), 0755), 0) << d;
  const std::string a = OsPathToProgramPath(aOs) + "\\", moon = OsPathToProgramPath(moonOs) + "\\";
  const std::string drawing = WriteDrawing("data/\x82\xA0/\x8C\x8E/\x90}.kvd", 1);  // 図
  TFCadThum& b = Open(false, 1);
  ShowData();
  QTreeView& tree = *b.TreeView;
  auto shown = [](const std::string& OsName) { return TFolderListModel::ShownName(OsPathToProgramPath(OsName)); };
  auto children = [&tree](const QModelIndex& Parent) {
    QStringList names;
    for (int r = 0; r < tree.model()->rowCount(Parent); ++r) names << tree.model()->index(r, 0, Parent).data().toString();
    return names;
  };
  // ShowData leaves the data folder as the tree's current item; the rows below are counted from
  // it.
  const QModelIndex data = tree.currentIndex();
  tree.expand(data);
  // In the list's order: the bytes' stand-in characters come after the letters.
  EXPECT_EQ(children(data), (QStringList{shown("caf\xE9"), QStringLiteral("plain"), shown("\x82\xA0")}));

  // A click on あ shows it; its one subfolder is in the list and, expanded, in the tree.
  const QModelIndex aItem = tree.model()->index(2, 0, data);
  tree.scrollTo(aItem);
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, tree.visualRect(aItem).center());
  EXPECT_EQ(b.TreePath(), a);
  EXPECT_EQ(b.E_path->Text(), ShownPathText(a));
  EXPECT_TRUE(ListShows(1));
  // A folder in the list has no trailing delimiter, while TreePath has one, so it is cut off for
  // the comparison.
  EXPECT_EQ(b.ListedFiles(), std::vector<std::string>{ExcludeTrailingPathDelimiter(moon)});
  tree.expand(aItem);
  EXPECT_EQ(children(aItem), QStringList{shown("\x8C\x8E")});

  ASSERT_TRUE(b.MoveTreeTo(moon));
  // The parent must be the item already expanded; a second branch for the same folder would give
  // another index.
  EXPECT_EQ(tree.currentIndex().parent(), aItem);
  EXPECT_TRUE(ListShows(1));
  EXPECT_EQ(b.ListedFiles(), std::vector<std::string>{drawing});
  // Going up is itself a step in the history, so "back" afterwards leads down again to 月.
  b.btn_up->Click();
  EXPECT_EQ(b.TreePath(), a);
  b.btn_back->Click();
  EXPECT_EQ(b.TreePath(), moon);
  b.E_path->SetText(ShownPathText(a));
  b.E_pathEnter();
  EXPECT_EQ(b.TreePath(), a);
  EXPECT_EQ(b.E_path->Items().front(), ShownPathText(a));

  // A folder made and removed inside あ comes and goes in the list and the tree.
  const std::string newOs = aOs + "/\x93\xFA";  // 日
  ASSERT_EQ(::mkdir(newOs.c_str(), 0755), 0);
  // Tree and list may notice a change at different moments, so both counts are waited for
  // together.
  EXPECT_TRUE(WaitUntil([&] { return children(aItem).size() == 2 && b.ListedFiles().size() == 2; }));
  EXPECT_EQ(children(aItem), (QStringList{shown("\x8C\x8E"), shown("\x93\xFA")}));
  ASSERT_EQ(::rmdir(newOs.c_str()), 0);
  EXPECT_TRUE(WaitUntil([&] { return children(aItem).size() == 1 && b.ListedFiles().size() == 1; }));
  // Changes inside the folder must not move the user out of it.
  EXPECT_EQ(b.TreePath(), a);
}

// The preview's snapping follows the main window's area clipping button, read while
// the browser is open.
TEST_F(FileBrowserTest, ThePreviewSnappingFollowsTheAreaClipButton) {
  const bool saved = RenderShared().ClipLock;
  std::vector<bool> seen;
  for (bool down : {true, false}) {
    // The button's state is flipped while the browser is open. With true at the start this gives
    // true, false; with false at the start false, true. A value copied at opening would show
    // twice.
    RenderShared().ClipLock = down;
    WhenDialogShows<TFCadThum>([&](TFCadThum& D) {
      seen.push_back(D.ClipLock());
      RenderShared().ClipLock = !down;
      seen.push_back(D.ClipLock());
      QTest::keyClick(&D, Qt::Key_Escape);
    });
    Main->SB_Open->Click();
  }
  // The state is shared by the whole program, so it is put back before the checks.
  RenderShared().ClipLock = saved;
  EXPECT_EQ(seen, (std::vector<bool>{true, false, false, true}));
  EXPECT_FALSE(ThumHost.ClipLock);  // nothing of the main window stays behind
}

TEST_F(FileBrowserTest, TheChosenScaleComesBackAsNumeratorAndDenominator) {
  Put("p.dxf");
  struct TCase { const char* Text; double Numer; std::int32_t Denom; };
  const TCase cases[] = {{"1/50", 1, 50}, {"2.5/100", 2.5, 100}, {"3", 3, 1}, {"1/0", 1, 1}};
  for (const TCase& c : cases) {
    ThumInsertMode = true;
    ThumFileKind = 2;
    // ShowFileOpenBrowser returns only when the browser has closed, so the hook does the user's
    // work from inside: it waits for the list, types the scale, selects the file and opens it.
    ThumShownHook = [&](TFCadThum& D) {
      ShowFolderInBrowser(D, Folder);
      (void)QTest::qWaitFor([&] { return D.ListedFiles().size() == 1; });
      // The text is set without Enter or leaving the box, so the scale must be put right when the
      // file is taken: "3" gives 3 and 1, "1/0" gives 1 and 1.
      D.CB_Dlg_Scale->setCurrentText(QString::fromLatin1(c.Text));
      SelectInBrowser(D, {"p.dxf"});
      D.SB_OpenClick();
    };
    // The results start as values no case expects, so a result left unset would be noticed.
    bool text = false;
    double numer = 0;
    std::int32_t denom = 0;
    std::vector<std::string> files;
    EXPECT_TRUE(ShowFileOpenBrowser(false, TPaperSize{}, "", text, numer, denom, files, nullptr)) << c.Text;
    EXPECT_EQ(numer, c.Numer) << c.Text;
    EXPECT_EQ(denom, c.Denom) << c.Text;
    EXPECT_EQ(files, std::vector<std::string>{Files.Path("data/p.dxf")});
  }
  // The hook holds references to variables of this test, so it must be gone before they are.
  ThumShownHook = nullptr;
}

TEST_F(FileBrowserTest, FoldersTypedMissingGoBackAndTheHistoryKeepsTen) {
  TFCadThum& b = Open(false, 1);
  for (int i = 0; i < 11; ++i) QDir().mkpath(QString::fromStdString(Folder + "/f" + std::to_string(i)));
  ShowData();
  const std::string shown = b.TreePath();
  EXPECT_EQ(shown, Files.Path("data") + "\\");
  b.E_path->SetText(Files.Path("missing"));
  // Earlier beeps are forgotten, so the one counted below belongs to the missing folder.
  ResetMessageBoxTestState();
  b.E_pathEnter();
  EXPECT_EQ(SoundedBeeps().size(), 1u);
  EXPECT_EQ(b.TreePath(), shown);
  // A folder that does not exist changes nothing: the tree stays where it was and the typed text
  // is replaced by the current path.
  EXPECT_EQ(b.E_path->Text(), ShownPathText(shown));  // the path box shows "/"

  // The history is filled with f0 to f9 and f10 is then entered. The result is f10, f0 ... f8:
  // still ten items, with f9 dropped from the end, so the last one is ten[8].
  std::vector<std::string> ten;
  for (int i = 0; i < 10; ++i) ten.push_back(Files.Path("data/f" + std::to_string(i)) + "\\");
  b.E_path->SetItems(ten);
  b.E_path->SetText(Files.Path("data/f10"));
  b.E_pathEnter();
  EXPECT_EQ(b.TreePath(), Files.Path("data/f10") + "\\");
  ASSERT_EQ(b.E_path->Items().size(), 10u);
  EXPECT_EQ(b.E_path->Items().front(), ShownPathText(Files.Path("data/f10") + "\\"));
  EXPECT_EQ(b.E_path->Items().back(), ten[8]);  // the oldest went first
  TIniFile his(SettingsDir + "His_Path.ini");
  // The history is stored at once, newest under key "0", without waiting for the browser to close.
  EXPECT_EQ(his.ReadString("E_path", "0", ""), ShownPathText(Files.Path("data/f10") + "\\"));

  // Back returns to the folder shown before the last.
  ASSERT_TRUE(b.MoveTreeTo(Files.Path("data/f3")));
  EXPECT_TRUE(b.btn_back->isEnabled());
  b.btn_back->Click();
  EXPECT_EQ(b.TreePath(), Files.Path("data/f10") + "\\");
  b.btn_up->Click();
  EXPECT_EQ(b.TreePath(), Files.Path("data") + "\\");

  // A folder typed with "/" is taken as well, and shown so.
  b.E_path->SetText(Files.Os("data/f5"));
  b.E_pathEnter();
  EXPECT_EQ(b.TreePath(), Files.Path("data/f5") + "\\");
  EXPECT_EQ(b.E_path->Text(), Files.Os("data/f5") + "/");
}

TEST_F(FileBrowserTest, ExistingDataFoldersAreFixedItemsWithATrailingDelimiter) {
  // The second byte of 表 in Shift-JIS equals a backslash. A test of the last byte alone would take
  // the delimiter as already there and leave it out.
  QDir().mkpath(QString::fromStdString(Files.Os(u8"表")));
  DataFolders.Kvd = Files.Path(u8"表");
  // A folder that does not exist gives no item, nor do the two empty settings below, so two items
  // are left of five settings.
  DataFolders.Dxf = Files.Path("gone");
  // This one already ends in a delimiter and must not get a second.
  DataFolders.Jwc = Files.Path("data") + "\\";
  DataFolders.Dwg.clear();
  DataFolders.Sxf.clear();
  TFCadThum& b = Open(false, 1);
  EXPECT_EQ(b.E_path->BottomFixedItems(),
            (std::vector<std::string>{ShownPathText(Files.Path(u8"表") + "\\"), ShownPathText(Files.Path("data") + "\\")}));
  for (const std::string& item : b.E_path->BottomFixedItems()) EXPECT_EQ(item.back(), '/');
}

TEST_F(FileBrowserTest, TheReadScaleIsNormalisedAndEscRestoresIt) {
  TFCadThum& b = Open(true, 2);
  QLineEdit* e = b.CB_Dlg_Scale->lineEdit();
  // Goes through the steps of a user's entry: enter the box, change the text, press Return. The
  // enter handler has to run before the text changes, as Esc goes back to the text of that moment.
  auto type = [&](const char* Text) {
    b.CB_Dlg_ScaleEnter();
    e->setText(QString::fromLatin1(Text));
    QTest::keyClick(e, Qt::Key_Return);
    return S(b.CB_Dlg_Scale->currentText());
  };
  EXPECT_EQ(type("1/50"), "1/50");
  EXPECT_EQ(type("3"), "3/1");
  b.CB_Dlg_ScaleEnter();
  e->setText(QStringLiteral("7/9"));
  // "7/9" was never confirmed, so Esc brings back "3/1", the last confirmed scale.
  b.CB_Dlg_ScaleEscape();
  EXPECT_EQ(S(b.CB_Dlg_Scale->currentText()), "3/1");
  // A change clears the loaded preview, so it is read again at the new scale.
  b.FLoadedPreviewFile = "x";
  b.Preview.Elements.Append().Kind = 1;
  EXPECT_EQ(type("1/100"), "1/100");
  EXPECT_TRUE(b.FLoadedPreviewFile.empty());
  EXPECT_EQ(b.Preview.Elements.Count(), 0);
  EXPECT_EQ(b.ReadScaleDenom(), 100);
}

TEST_F(FileBrowserTest, WheelStepsZoomAboutTheCursorsWorldPoint) {
  TFCadThum& b = Open(true, 2);
  TQPaintBox& box = *b.DrawAreaSub;
  // A known scale and centre make the factors below exact. The world point under the cursor is
  // taken before the first step.
  box.SetScale(1.0);
  box.SetCenter(0, 0);
  const QPoint at(30, 20);
  const double wx = box.LocalToWorldX(at.x()), wy = box.LocalToWorldY(at.y());
  auto wheel = [&](int Delta) {
    QWheelEvent ev(at, box.mapToGlobal(at), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                   false);
    QApplication::sendEvent(&box, &ev);
  };
  // A turn of -120 multiplies the scale by 1.15, one of +120 by 0.85. One of each gives 0.9775 and
  // not 1, as neither factor is the inverse of the other.
  wheel(-120);
  EXPECT_DOUBLE_EQ(box.Scale(), 1.15);
  EXPECT_NEAR(box.LocalToWorldX(at.x()), wx, 1e-9);
  EXPECT_NEAR(box.LocalToWorldY(at.y()), wy, 1e-9);
  wheel(120);
  EXPECT_DOUBLE_EQ(box.Scale(), 1.15 * 0.85);  // not back to 1
}

TEST_F(FileBrowserTest, TheOverlayIsRedrawnAfterARepaintAndSetOnlyOnce) {
  TCountingItem item;
  // The host gets the item before Open, so the browser finds it when "任意" is chosen.
  ThumHost.ThumSelect = &item;
  TFCadThum& b = Open(true, 2);
  b.SetRG_KtnIndex(2);
  b.RG_KtnClick();  // "任意": slot 1 and the item's init
  EXPECT_EQ(b.OpeSlot(), 1);
  EXPECT_EQ(item.Inits, 1);
  // The second call asks for the state already set and must draw nothing, because drawing an XOR
  // overlay twice would erase it.
  b.SetPreviewXor(1, 1);
  b.SetPreviewXor(1, 1);
  EXPECT_EQ(item.XorCalls, std::vector<std::int32_t>{1});
  const int paints = item.Paints;
  // A repaint wipes the overlay off the picture, so it has to be drawn again although its state
  // did not change. This gives one more paint and a second entry in XorCalls, and the state
  // remains 1.
  b.DrawAreaSub->Repaint();  // erases the overlay, then draws it again
  EXPECT_EQ(item.Paints, paints + 1);
  EXPECT_EQ(item.XorCalls, (std::vector<std::int32_t>{1, 1}));
  EXPECT_EQ(b.PreviewViews[1].XorState, 1);

  // Ctrl, asked of the keyboard when the input is dispatched, adds 32.
  b.DrawAreaSub->LastClick = 1;
  // The key is really pressed, not passed along: event 1 becomes 1 + 32 = 33 while Ctrl is down
  // and is 1 again after the release.
  QTest::keyPress(b.DrawAreaSub, Qt::Key_Control, Qt::ControlModifier);
  b.DispatchPreviewInput(1);
  EXPECT_EQ(b.PreviewInput.Event, 33);
  QTest::keyRelease(b.DrawAreaSub, Qt::Key_Control, Qt::NoModifier);
  b.DispatchPreviewInput(1);
  EXPECT_EQ(b.PreviewInput.Event, 1);
  EXPECT_EQ(item.Inputs, 2);

  // "基点" ends the item and sets the point to the origin, "中心" to the preview's centre.
  b.FPreviewCentre[0] = 12;
  b.FPreviewCentre[1] = 34;
  b.SetRG_KtnIndex(1);
  b.RG_KtnClick();
  EXPECT_EQ(item.Finals, 1);
  EXPECT_EQ(b.OpeSlot(), 0);
  EXPECT_EQ(b.InsertBase()[0], 12);
  EXPECT_EQ(b.InsertBase()[1], 34);
  b.SetRG_KtnIndex(0);
  b.RG_KtnClick();
  EXPECT_EQ(b.InsertBase()[0], 0);
  EXPECT_EQ(b.InsertBase()[1], 0);
}

TEST_F(FileBrowserTest, AHiddenAreaGetsNeitherShadowNorFrameAndTheCursorShows) {
  ThumHost.Main = Main.get();
  TFCadThum& b = Open(true, 2);
  TQPaintBox& box = *b.DrawAreaSub;
  // ZoomArea may change the scale, so it is set to 1 again afterwards. One world unit is then one
  // pixel, and the offsets below can be read as pixels.
  box.SetScale(1.0);
  box.ZoomArea(0, 0, box.width(), box.height());
  box.SetScale(1.0);
  // Two areas are laid side by side, 40 wide, starting at pixels 10 and 70. They differ just in
  // place and visibility, so a difference in drawing comes from Visible.
  b.Preview.Areas.resize(3);
  for (int n : {1, 2}) {
    TCadCutArea& a = b.Preview.Areas[std::size_t(n)];
    a.OrgX = box.LocalToWorldX(10 + (n - 1) * 60);
    a.OrgY = box.LocalToWorldY(60);
    a.Width = 40;
    a.Height = 40;
    a.Visible = n == 1;
  }
  box.Repaint();
  const QImage& img = box.BackBuffer();
  // Screen colours have red in the lowest byte, QRgb has blue there, so the bytes are swapped. The
  // mask drops the alpha part, which is not compared.
  auto rgb = [](std::int32_t Bgr) { return QColor(Bgr & 0xFF, (Bgr >> 8) & 0xFF, (Bgr >> 16) & 0xFF).rgb() & 0xFFFFFF; };
  auto at = [&](int X, int Y) { return img.pixel(X, Y) & 0xFFFFFF; };
  const QRgb frame = rgb(ScreenColour(ScreenColor::AreaFrame)), shadow = rgb(ScreenColour(ScreenColor::PaperShadow));
  // An area's origin is its lower left corner: the frame is looked for 10 pixels above it on the
  // left edge, the shadow 2 pixels below the lower edge.
  const int left1 = box.WorldToLocalX(b.Preview.Areas[1].OrgX), bottom = box.WorldToLocalY(b.Preview.Areas[1].OrgY);
  EXPECT_EQ(at(left1, bottom - 10), frame);
  EXPECT_EQ(at(left1 + 20, bottom + 2), shadow);
  const int left2 = box.WorldToLocalX(b.Preview.Areas[2].OrgX);
  // The hidden area is probed at the same offsets, where neither colour may appear.
  EXPECT_NE(at(left2, bottom - 10), frame);
  EXPECT_NE(at(left2 + 20, bottom + 2), shadow);

  b.ShowPreviewCursorPos(10, 20);
  char x[32], y[32];
  // The number is left-aligned in 8 places, so 10 gives "10.00" and three spaces. The padding is
  // part of the text compared.
  std::snprintf(x, sizeof x, "X=%-8.2f", box.LocalToWorldX(10));
  std::snprintf(y, sizeof y, "Y=%-8.2f", box.LocalToWorldY(20));
  EXPECT_EQ(Main->StatusTexts[2], x);
  EXPECT_EQ(Main->StatusTexts[3], y);
}

// A run of thirty pictures may take long on a loaded machine; the waits end as soon as
// the run does.
constexpr int ThumbnailRunLimitMs = 120000;

TEST_F(FileBrowserTest, TheThumbnailRunShowsProgressAndStopsOnRequest) {
  // Thirty pictures keep the run going long enough to be seen and stopped.
  for (int i = 0; i < 30; ++i) PutPng("p" + std::to_string(i) + ".png", 300, 100);
  TFCadThum& b = Open(true, 14);
  ShowData();
  ASSERT_TRUE(ListShows(30));
  // Button 5 switches to thumbnails and starts the run; the checks that follow need it still
  // going.
  b.SB_ListPtn[5]->Click();
  ASSERT_TRUE(b.ThumbnailRunActive());
  TFCadProgress* p = b.ThumbProgress();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->isVisible());
  // The browser's controls are disabled during a run, while the progress window stays usable for
  // its stop button.
  EXPECT_FALSE(b.Body->isEnabled());
  QTest::mouseClick(p->btnStop, Qt::LeftButton);
  EXPECT_TRUE(WaitUntil([&] { return !b.ThumbnailRunActive(); }, ThumbnailRunLimitMs));
  // The progress window ends with the run, so p must not be used from here on.
  EXPECT_EQ(b.ThumbProgress(), nullptr);
  EXPECT_TRUE(b.Body->isEnabled());

  // A whole run (the refresh button starts one) scales every picture into 150 x 150.
  b.SpeedButton1->Click();
  auto thumbOf = [&](int Row) {
    return b.ThumbnailBox1->model()->index(Row, 0, b.ThumbnailBox1->rootIndex()).data(Qt::DecorationRole).value<QPixmap>();
  };
  // The last row is waited for first. A picture of 300 x 100 is halved to 150 x 50, so its
  // proportions are kept and not stretched to a square.
  EXPECT_TRUE(WaitUntil([&] { return thumbOf(29).size() == QSize(150, 50); }, ThumbnailRunLimitMs));
  EXPECT_EQ(thumbOf(0).size(), QSize(150, 50));
  EXPECT_TRUE(WaitUntil([&] { return !b.ThumbnailRunActive(); }, ThumbnailRunLimitMs));

  // A double click while a run goes on stops it before the file is taken.
  b.SB_ListPtn[5]->Click();
  ASSERT_TRUE(b.ThumbnailRunActive());
  ASSERT_TRUE(SelectInBrowser(b, {"p3.png"}));
  // The pointer is fetched before the double click, as ThumbProgress gives null once the run is
  // over.
  TFCadProgress* running = b.ThumbProgress();
  ASSERT_NE(running, nullptr);
  b.ThumbnailBox1DblClick();
  EXPECT_TRUE(running->Stopped);
  EXPECT_EQ(b.FFiles, std::vector<std::string>{Files.Path("data/p3.png")});
  EXPECT_TRUE(WaitUntil([&] { return !b.ThumbnailRunActive() && !b.isVisible(); }, ThumbnailRunLimitMs));
}

// Pictures whose names are no UTF-8 get their thumbnails as any other does: read from
// their bytes, in each format, scaled into 150 x 150.
TEST_F(FileBrowserTest, PicturesWhoseNamesAreNoUtf8GetTheirThumbnails) {
  struct TPictureCase {
    const char* OsName;
    const char* Format;
    // The longer side becomes 150 and the other follows. Small pictures are enlarged too: 8 x 4
    // times 18.75 gives 150 x 75, and 40 x 80 gives 75 x 150.
    QSize Size, Thumb;
    QColor Colour;
  };
  const std::vector<TPictureCase> cases = {
      {"\x82\xA0.png", "PNG", {8, 4}, {150, 75}, Qt::red},        // あ in Shift-JIS
      {"caf\xE9.jpg", "JPG", {300, 100}, {150, 50}, Qt::blue},     // café in Latin-1
      {"\x90}.bmp", "BMP", {40, 80}, {75, 150}, Qt::green},        // 図, a trail byte '}'
      {"\x93\xFA.gif", "GIF", {30, 30}, {150, 150}, Qt::yellow},   // 日
      {"plain.png", "PNG", {10, 20}, {75, 150}, Qt::magenta},
  };
  for (const TPictureCase& c : cases) {
    QImage img(c.Size, QImage::Format_RGB32);
    img.fill(c.Colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Qt writes no GIF: the program's own encoder does.
    const TByteSink sink = [&bytes](const void* Data, std::size_t Count) {
      bytes.append(static_cast<const char*>(Data), static_cast<qsizetype>(Count));
      return true;
    };
    ASSERT_TRUE(std::string(c.Format) == "GIF" ? WriteGif(img, sink) : img.save(&buffer, c.Format)) << c.Format;
    // The file is made with the system's own call, because the name's bytes would not survive a
    // QString.
    const int fd = ::open(Files.Os(std::string("data/") + c.OsName).c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0) << c.OsName;
    EXPECT_EQ(::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())), bytes.size());
    ::close(fd);
  }
  TFCadThum& b = Open(true, 14);
  ChooseKind("すべてのファイル (*.*)");
  ShowData();
  ASSERT_TRUE(ListShows(cases.size())) << testing::PrintToString(Listed());
  b.SB_ListPtn[5]->Click();
  EXPECT_TRUE(WaitUntil([&] { return !b.ThumbnailRunActive(); }, ThumbnailRunLimitMs));
  QAbstractItemModel& m = *b.ThumbnailBox1->model();
  const QModelIndex root = b.ThumbnailBox1->rootIndex();
  for (const TPictureCase& c : cases) {
    SCOPED_TRACE(c.OsName);
    const QString name = TFolderListModel::ShownName(OsPathToProgramPath(c.OsName));
    QPixmap thumb;
    for (int r = 0; r < m.rowCount(root); ++r)
      if (m.index(r, 0, root).data().toString() == name) thumb = m.index(r, 0, root).data(Qt::DecorationRole).value<QPixmap>();
    ASSERT_EQ(thumb.size(), c.Thumb);
    // The middle pixel proves that the right picture was decoded for this name. The differences of
    // the three channels are added up and may reach 39, which leaves room for JPEG loss and
    // scaling.
    const QColor middle = thumb.toImage().pixelColor(c.Thumb.width() / 2, c.Thumb.height() / 2);
    EXPECT_LT(std::abs(middle.red() - c.Colour.red()) + std::abs(middle.green() - c.Colour.green()) +
                  std::abs(middle.blue() - c.Colour.blue()),
              40);
  }
}

// The details list gives a file's change time in the Japanese form, whatever language
// the desktop speaks.
TEST_F(FileBrowserTest, TheDetailsListDatesInTheJapaneseForm) {
  // A default-made QLocale is the present default; it is kept to be put back at the end, since the
  // default holds for the whole process.
  const QLocale saved;
  // The American form is set before the browser opens, so a date following the locale would fail
  // the check.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  Put("plan.kvd");
  TFCadThum& b = Open(false, 0);
  ShowData();
  ASSERT_TRUE(ListShows(1));
  QAbstractItemModel* model = b.DetailBox->model();
  QModelIndex file;
  for (int r = 0; r < model->rowCount(b.DetailBox->rootIndex()); ++r) {
    const QModelIndex i = model->index(r, 0, b.DetailBox->rootIndex());
    if (i.data().toString() == QStringLiteral("plan.kvd")) file = i;
  }
  ASSERT_TRUE(file.isValid());
  // Column 3 holds the change time; the row was searched for by name because folders could stand
  // before the file.
  const QString shown = model->index(file.row(), 3, file.parent()).data().toString();
  const QDateTime now = QDateTime::currentDateTime();
  EXPECT_TRUE(shown.startsWith(now.toString(QStringLiteral("yyyy/MM/dd")))) << shown.toStdString();
  // The date takes 10 characters, and 6 more are left for a space and a time such as 09:05.
  // Seconds or an AM/PM mark would make the text longer.
  EXPECT_EQ(shown.size(), 16) << shown.toStdString();
  QLocale::setDefault(saved);
}

}  // namespace
}  // namespace kvtest
}  // namespace kvtest::file_browser_test
