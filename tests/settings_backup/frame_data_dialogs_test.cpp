// The frame data editor and selection driven through their widgets, and the main
// window's frame change through the selection.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest/QTest>

#include "app/app_test_env.h"
#include "app/main/frame_command.h"
#include "components/combos/font_name_combo_box.h"
#include "components/dialogs/frame_data/frame_data_dialogs.h"
#include "model/environment/binary_settings.h"
#include "model/environment/paper_sizes.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/program_path.h"

namespace kvtest {
namespace {


// Runs the frame editor and the frame selection on folders of their own and checks the result both
// in the widgets and in the files read back. A test first writes its frame files and sets the
// ZuWaku variables, which tell the dialogs what to edit and which paper to list, and only then
// opens a dialog through Editor or Selection. Where one window opens another modally, an ExecHook
// plays the user instead. Rows of the editor grid count from 0 while the items of a frame count
// from 1, so row 0 is Items[1].
class FrameDialogsTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    // The trailing delimiter is needed because the tests form paths by plain concatenation, Frames
    // + File.
    Frames = IncludeTrailingPathDelimiter(Files.Path("frames"));
    ForceDirectories(Frames);
    Settings = IncludeTrailingPathDelimiter(Files.Path("settings"));
    ForceDirectories(Settings);
    // An empty name makes the editor create a new frame, and paper 0 makes the selection list the
    // frames of all papers. Values left by an earlier test would change both.
    ZuWakuEditName.clear();
    ZuWakuPaperFilter = 0;
    ZuWakuSelectTarget = 0;
  }
  void TearDown() override {
    // The hooks are static and their lambdas refer to locals of a test, so they must not outlive
    // it.
    TFCadZwIn::ExecHook = nullptr;
    TFCadZWSel::ExecHook = nullptr;
    TAppTest::TearDown();
  }
  // Writes a frame file without the editor. File and Name are independent, which lets a test store
  // a name that does not match its file. A failed ASSERT_TRUE leaves only this helper, not the
  // calling test.
  void PutFrame(const std::string& File, int Paper, const std::string& Name) {
    TZuwaku f;
    f.PaperNo = static_cast<std::uint8_t>(Paper);
    f.DataName = Name;
    f.DataFullName = Name + ".DXF";
    ASSERT_TRUE(WriteFrameData(Frames + File, f));
  }
  // The folders are set before show(), so that the dialog already works on the test's files when
  // it loads its data. It is shown without a modal loop, and the pending events are handled before
  // the test goes on.
  std::unique_ptr<TFCadZwIn> Editor() {
    auto e = std::make_unique<TFCadZwIn>();
    e->FrameFolder = Frames;
    e->SettingsFolder = Settings;
    e->show();
    QApplication::processEvents();
    return e;
  }
  std::unique_ptr<TFCadZWSel> Selection() {
    auto s = std::make_unique<TFCadZWSel>();
    s->FrameFolder = Frames;
    s->SettingsFolder = Settings;
    s->show();
    QApplication::processEvents();
    return s;
  }
  // A cell without an item reads as empty text.
  std::string Cell(QTableWidget* G, int Row, int Col) const {
    return G->item(Row, Col) ? QStringToSjis(G->item(Row, Col)->text()) : std::string();
  }
  std::string LastText() const { return ShownMessageBoxes().empty() ? "" : ShownMessageBoxes().back().Request.Text; }
  // The name is typed key by key, as a user would enter it, after the old text is cleared. Only
  // plain Latin text can be passed.
  void TypeName(TFCadZwIn& E, const char* Name) {
    E.EB_KVFName->clear();
    QTest::keyClicks(E.EB_KVFName, QString::fromLatin1(Name));
  }

  // Frame files go to the first folder, zuwaku.ini with the item names to the second. Both end
  // with a delimiter.
  std::string Frames, Settings;
};

TEST_F(FrameDialogsTest, NewFrameShowsTheDefaultItemsAndStoresTheFullWidthName) {
  auto e = Editor();
  EXPECT_EQ(QStringToSjis(e->windowTitle()), "図面枠デ－タ新規作成");
  int shown = 0;
  // The grid keeps a row for every possible item and hides those not in use, so the visible ones
  // have to be counted.
  for (int r = 0; r < FrameItemCount; ++r) shown += e->SG_ZWText->isRowHidden(r) ? 0 : 1;
  EXPECT_EQ(shown, 14);
  EXPECT_EQ(Cell(e->SG_ZWText, 0, ZwColName), "工事名称");
  EXPECT_EQ(Cell(e->SG_ZWText, 12, ZwColName), "縮尺");
  EXPECT_EQ(Cell(e->SG_ZWText, 13, ZwColName), "未使用");
  for (int r = 0; r < FrameItemCount; ++r)
    EXPECT_EQ(e->SG_ZWText->item(r, ZwColEnter)->checkState(), r < 14 ? Qt::Checked : Qt::Unchecked) << r;
  TypeName(*e, "A3-1");
  QTest::mouseClick(e->BB_OK, Qt::LeftButton);
  EXPECT_EQ(e->result(), QDialog::Accepted);
  // The half-width A3-1 typed above is stored full width, and the file is named after the
  // converted form.
  const std::string file = Frames + "\x82\x60\x82\x52\x81\x7C\x82\x50.kvf";
  ASSERT_TRUE(FileExists(file));
  TZuwaku back;
  ReadFrameData(file, back);
  EXPECT_EQ(back.DataName, "Ａ３－１");
  // Item 14 is row 13, the last one shown and checked; item 15 is the first hidden one.
  EXPECT_EQ(back.Items[14].Enter, 1);
  EXPECT_EQ(back.Items[15].Enter, 0);
  EXPECT_EQ(back.Items[1].BasePoint, 5);
  // Accepting the editor also writes the item names to the settings folder.
  EXPECT_EQ(ReadZuwakuItemNames(Settings).Names[1], "工事名称");
}

TEST_F(FrameDialogsTest, PenCellsArePaintedWithSwatchesAndPenAndFontColumnsHaveTheirLists) {
  // The pens are shared by the whole program; their colours are kept here and put back at the end.
  const std::int32_t pen1 = IniPens[1].Color, pen2 = IniPens[2].Color;
  IniPens[1].Color = 0x00FF00;  // green
  // Red sits in the lowest byte of a pen colour, so 0x0000FF has to appear as QColor(255, 0, 0).
  IniPens[2].Color = 0x0000FF;  // red
  auto e = Editor();
  QTableWidget& g = *e->SG_ZWText;
  // The cell of item 1 (pen 1): a swatch at its left painted by the grid itself.
  g.scrollToItem(g.item(0, ZwColPen));
  ::kvtest::SettleEvents();
  // An icon stored in the item would show up under this role; its absence means the swatch is
  // drawn by the grid.
  EXPECT_FALSE(g.item(0, ZwColPen)->data(Qt::DecorationRole).isValid());
  const QRect cell = g.visualItemRect(g.item(0, ZwColPen));
  // The viewport is grabbed, not the whole grid, because visualItemRect gives viewport
  // coordinates.
  const QImage grid = g.viewport()->grab().toImage();
  // A point 7 pixels in from the left edge at half height falls inside the swatch.
  EXPECT_EQ(grid.pixelColor(cell.left() + 7, cell.center().y()), QColor(0, 255, 0));
  EXPECT_EQ(Cell(&g, 0, ZwColPen), "  ペ ン 1");

  // The pen editor lists the special pens by name and paints a swatch on the others.
  g.setCurrentCell(0, ZwColPen);
  g.editItem(g.item(0, ZwColPen));
  // The combo box exists only while the cell is being edited, so it is looked up by object name
  // after editItem.
  auto* pens = g.findChild<QComboBox*>(QStringLiteral("el_CB_Pen"));
  ASSERT_NE(pens, nullptr);
  EXPECT_EQ(QStringToSjis(pens->itemText(0)), "BYLAYER");
  EXPECT_EQ(QStringToSjis(pens->itemText(2)), "ﾍﾟﾝ2");
  EXPECT_EQ(QStringToSjis(pens->itemText(255)), "BYSYSTEM");
  // The list entry is painted by its delegate onto a separate image, which checks the swatch
  // without opening the popup. Index 2 is pen 2, made red above.
  QImage line(90, 16, QImage::Format_RGB32);
  {
    QPainter p(&line);
    QStyleOptionViewItem o;
    o.rect = line.rect();
    o.palette = pens->palette();
    pens->itemDelegate()->paint(&p, o, pens->model()->index(2, 0));
  }
  EXPECT_EQ(line.pixelColor(7, 8), QColor(255, 0, 0));
  // Down moves from pen 1 to pen 2, and Return commits the choice to the cell.
  QTest::keyClick(pens, Qt::Key_Down);
  QTest::keyClick(pens, Qt::Key_Return);
  ::kvtest::SettleEvents();
  EXPECT_EQ(Cell(&g, 0, ZwColPen), "  ペ ン 2");

  // The font column picks from the installed faces.
  g.setCurrentCell(1, ZwColFont);
  g.editItem(g.item(1, ZwColFont));
  auto* fonts = g.findChild<TFontNameComboBox*>(QStringLiteral("el_CB_Font"));
  ASSERT_NE(fonts, nullptr);
  // With at least two faces there is something to choose from; End then takes the last one.
  ASSERT_GE(fonts->count(), 2);
  QTest::keyClick(fonts, Qt::Key_End);
  const std::string face = fonts->Value();
  ASSERT_FALSE(face.empty());
  QTest::keyClick(fonts, Qt::Key_Return);
  ::kvtest::SettleEvents();
  EXPECT_EQ(Cell(&g, 1, ZwColFont), face);

  TypeName(*e, "P1");
  QTest::mouseClick(e->BB_OK, Qt::LeftButton);
  TZuwaku back;
  ReadFrameData(Frames + "\x82\x6F\x82\x50.kvf", back);
  // The pen was changed in row 0 and the font in row 1, hence items 1 and 2.
  EXPECT_EQ(back.Items[1].PenNo, 2);
  EXPECT_EQ(back.Items[2].FontName, face);
  IniPens[1].Color = pen1;
  IniPens[2].Color = pen2;
}

TEST_F(FrameDialogsTest, OverwriteIsAskedOnlyWhenCreating) {
  PutFrame("\x82\x60.kvf", 1, "Ａ");
  {
    auto e = Editor();
    TypeName(*e, "A");
    // The answer to the overwrite question, queued before the click on OK raises it.
    PushQueuedMessageBoxAnswer(mrCancel);
    QTest::mouseClick(e->BB_OK, Qt::LeftButton);
    EXPECT_EQ(LastText(), "同一名称の図面枠が存在します！　上書きしてもよろしいか？");
    EXPECT_TRUE(e->isVisible());  // Cancel keeps the dialog open, the file as it was
    TZuwaku kept;
    ReadFrameData(Frames + "\x82\x60.kvf", kept);
    // The full name is still the one PutFrame wrote, so the file was not replaced.
    EXPECT_EQ(kept.DataFullName, "Ａ.DXF");
  }
  // Clears the overwrite question, so the check for no boxes below sees only the second half.
  ResetMessageBoxTestState();
  // Naming an existing frame opens the editor for a change; saving it under its own name is then
  // expected and not asked about.
  ZuWakuEditName = "Ａ";
  auto e = Editor();
  EXPECT_EQ(QStringToSjis(e->windowTitle()), "既存図面枠デ－タ変更");
  EXPECT_EQ(QStringToSjis(e->EB_DataName->text()), "Ａ.DXF");
  QTest::mouseClick(e->BB_OK, Qt::LeftButton);
  EXPECT_TRUE(ShownMessageBoxes().empty());
  EXPECT_EQ(e->result(), QDialog::Accepted);
}

TEST_F(FrameDialogsTest, RowCountOutsideTheRangeIsRefused) {
  auto e = Editor();
  e->activateWindow();
  e->EB_RowCount->setFocus();
  // The old number is selected so that typing replaces it; otherwise the digits would be added to
  // it.
  e->EB_RowCount->selectAll();
  QTest::keyClicks(e->EB_RowCount, QStringLiteral("60"));
  const std::size_t beeps = SoundedBeeps().size();
  e->EB_RowCountExit();  // leaving the edit
  EXPECT_GT(SoundedBeeps().size(), beeps);
  EXPECT_EQ(LastText(), "1～50までの数値を入力してください！");
  // 60 is above the limit of 50, so the field falls back to 13 and the grid shows 13 rows, one
  // fewer than the 14 a new frame starts with.
  EXPECT_EQ(e->EB_RowCount->text(), QStringLiteral("13"));
  int shown = 0;
  for (int r = 0; r < FrameItemCount; ++r) shown += e->SG_ZWText->isRowHidden(r) ? 0 : 1;
  EXPECT_EQ(shown, 13);
}

TEST_F(FrameDialogsTest, EmptyNameAndBadCellsAreRefusedBeforeAnythingIsWritten) {
  auto e = Editor();
  e->EB_KVFName->clear();
  QTest::mouseClick(e->BB_OK, Qt::LeftButton);
  EXPECT_EQ(LastText(), "図面枠デ－タ名を入力してください。");
  EXPECT_NE(e->result(), QDialog::Accepted);
  TypeName(*e, "a/b");
  QTest::mouseClick(e->BB_OK, Qt::LeftButton);  // "/" becomes "／": a plain name
  EXPECT_TRUE(FileExists(Frames + "\x82\x81\x81\x5E\x82\x82.kvf"));
  // The save just made wrote this file. It is removed so that its absence later proves the refused
  // save wrote nothing.
  DeleteFile(Settings + "zuwaku.ini");
  auto e2 = Editor();
  TypeName(*e2, "B");
  // Row 2 is item 3, the number the message names.
  e2->SG_ZWText->item(2, ZwColX)->setText(QStringLiteral("x"));
  QTest::mouseClick(e2->BB_OK, Qt::LeftButton);
  EXPECT_EQ(LastText(), "項目3の「X位置」に数値を入力してください。");
  EXPECT_FALSE(FileExists(Settings + "zuwaku.ini"));
  EXPECT_FALSE(FileExists(Frames + "\x82\x61.kvf"));
  // The grid moves to the row with the bad value, so the user lands on what has to be corrected.
  EXPECT_EQ(e2->SG_ZWText->currentRow(), 2);
}

TEST_F(FrameDialogsTest, SelectionListsByPaperAndStoresTheChoice) {
  IniPapers.resize(24);
  // Paper numbers count from 1: paper 1 is IniPapers[0] and paper 3 is IniPapers[2].
  IniPapers[0].Name = "Ａ０横";
  IniPapers[2].Name = "Ａ１横";
  PutFrame("a.kvf", 3, "A");
  PutFrame("b.kvf", 1, "B");
  PutFrame("c.kvf", 3, "C");
  {
    auto s = Selection();
    ASSERT_EQ(s->SG1->rowCount(), 3);
    // The list is ordered by paper, so B on paper 1 comes before A and C on paper 3. The paper
    // column leaves out the orientation from the paper's name.
    EXPECT_EQ(Cell(s->SG1, 0, 1), "B");
    EXPECT_EQ(Cell(s->SG1, 0, 0), "   Ａ０");
    EXPECT_EQ(Cell(s->SG1, 0, 2), "B.DXF");
  }
  // With a paper given, only its frames are listed, after a first row that stands for no frame:
  // that row, A and C make three, and B is left out.
  ZuWakuPaperFilter = 3;
  ZuWakuSelectTarget = 0;
  // The current frame is named by its file without the extension, and its row is the one selected
  // at the start.
  ZuWakuEditName = "c";
  auto s = Selection();
  ASSERT_EQ(s->SG1->rowCount(), 3);
  EXPECT_EQ(Cell(s->SG1, 0, 1), "未設定");
  EXPECT_EQ(Cell(s->SG1, s->SG1->currentRow(), 1), "C");
  // SelectRow counts from 1, so this is grid row 0, the entry for no frame; its text is what gets
  // stored for paper 3.
  s->SelectRow(1);
  QTest::mouseClick(s->BB_OK, Qt::LeftButton);
  EXPECT_EQ(s->result(), QDialog::Accepted);
  EXPECT_EQ(ZuWakuPaperNames[3], "未設定");
}

TEST_F(FrameDialogsTest, DeletionAsksAndReportsAFailure) {
  PutFrame("a.kvf", 1, "A");
  // The name stored in this frame points to another place than its file. The deletion has to go by
  // the listed file, so b.kvf disappears and victim.kvf stays.
  PutFrame("b.kvf", 1, "..\\..\\victim");
  Files.Put("victim.kvf", "keep");
  auto s = Selection();
  ASSERT_EQ(s->SG1->rowCount(), 2);
  s->SelectRow(2);
  PushQueuedMessageBoxAnswer(IDOK);
  QTest::mouseClick(s->SB_Del, Qt::LeftButton);
  EXPECT_EQ(ShownMessageBoxes().back().Request.Title, "図枠ファイルの削除");
  EXPECT_EQ(ShownMessageBoxes().back().Request.Text, "図面枠ファイルを削除しますか？");
  EXPECT_EQ(s->SG1->rowCount(), 1);
  EXPECT_EQ(Files.Get("victim.kvf"), "keep");
  EXPECT_TRUE(FileExists(Frames + "a.kvf"));
  // The listed file went away meanwhile: the deletion fails and says so.
  DeleteFile(Frames + "a.kvf");
  s->SelectRow(1);
  PushQueuedMessageBoxAnswer(IDOK);
  // The Delete key in the grid asks and deletes just as the button does.
  QTest::keyClick(s->SG1, Qt::Key_Delete);
  EXPECT_EQ(LastText(), "ファイルの削除に失敗しました。");
  // A failed deletion leaves the row in the list.
  EXPECT_EQ(s->SG1->rowCount(), 1);
}

TEST_F(FrameDialogsTest, EditingOpensTheListedFile) {
  // The stored name leads elsewhere, so an editor that looked for the file by that name would not
  // find real.kvf.
  PutFrame("real.kvf", 1, "..\\elsewhere");
  auto s = Selection();
  std::string opened;
  TFCadZwIn::ExecHook = [&](TFCadZwIn& E) {
    // The hook replaces the modal run, so the activation that loads the frame has to be called by
    // hand.
    E.FormActivate();
    opened = QStringToSjis(E.EB_DataName->text());
    // Rejected closes the editor without saving.
    return int(QDialog::Rejected);
  };
  s->SelectRow(1);
  s->SG1DblClick();
  EXPECT_EQ(opened, "..\\elsewhere.DXF");
}

TEST_F(FrameDialogsTest, MainWindowChangesTheFrameThroughTheSelection) {
  Start();
  TFCadMDI* w = NewWindow();
  ASSERT_NE(w, nullptr);
  const std::string savedFrames = FrameDir;
  // The main window takes its frames from the global FrameDir, which is pointed at the test folder
  // until the end of the test.
  FrameDir = Frames;
  // A shorter list is replaced by the 24 built-in sizes, so that index 2 below exists.
  if (IniPapers.size() < 24) {
    IniPapers.clear();
    for (int n = 1; n <= 24; ++n) IniPapers.push_back(BuiltInPaperSize(n));
  }
  w->Paper = IniPapers[2];
  const std::int32_t paper = FindPaperSizeIndex(w->Paper);
  ASSERT_GT(paper, 0);
  // The frame is stored under the paper number of the drawing itself, otherwise the selection
  // would not list it.
  PutFrame("mine.kvf", paper, "MINE");
  TFCadZWSel::ExecHook = [&](TFCadZWSel& S) {
    S.FormActivate();
    // The entry for no frame and the one frame that fits the paper.
    EXPECT_EQ(S.SG1->rowCount(), 2);
    S.SelectRow(2);
    // A double click accepts the row, and the result is passed on as that of the modal run.
    S.SG1DblClick();
    return S.result();
  };
  Main->CurrentDrawing = w;
  ChangeDrawingFrame(*Main);
  // The drawing keeps the file name without extension apart from the name stored inside the frame
  // data.
  EXPECT_EQ(w->FrameName, "mine");
  EXPECT_EQ(w->Zuwaku.DataName, "MINE");
  FrameDir = savedFrames;
}

}  // namespace
}  // namespace kvtest

namespace kvtest {
namespace {

// With KV_LOOK_DIR set (a run under a virtual X server for a look), the editor, the
// selection and the backup dialog are saved there as pictures.
TEST_F(FrameDialogsTest, LookPictures) {
  const QByteArray folder = qgetenv("KV_LOOK_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "KV_LOOK_DIR not set";
  PutFrame("a.kvf", 3, "A");
  PutFrame("b.kvf", 1, "B");
  auto e = Editor();
  ::kvtest::SettleEvents();
  EXPECT_TRUE(e->grab().save(QString::fromLatin1(folder) + QStringLiteral("/frame_editor.png")));
  // The pen column's editor opened on item 1.
  QTableWidget& g = *e->SG_ZWText;
  g.scrollToItem(g.item(0, ZwColPen));
  g.setCurrentCell(0, ZwColPen);
  g.editItem(g.item(0, ZwColPen));
  if (auto* pens = g.findChild<QComboBox*>(QStringLiteral("el_CB_Pen"))) {
    pens->showPopup();
    ::kvtest::SettleEvents();
    // The open list is a window of its own and does not appear in a grab of the dialog, so its
    // window is saved separately.
    EXPECT_TRUE(pens->view()->window()->grab().save(QString::fromLatin1(folder) + QStringLiteral("/frame_pen_list.png")));
    pens->hidePopup();
  }
  ::kvtest::SettleEvents();
  EXPECT_TRUE(e->grab().save(QString::fromLatin1(folder) + QStringLiteral("/frame_editor_pens.png")));
  auto s = Selection();
  ::kvtest::SettleEvents();
  EXPECT_TRUE(s->grab().save(QString::fromLatin1(folder) + QStringLiteral("/frame_selection.png")));
}

}  // namespace
}  // namespace kvtest
