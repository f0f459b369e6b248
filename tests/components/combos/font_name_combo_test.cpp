/*
 * Checks which fonts a font name combo offers, how it selects one and how it draws a line. Most
 * tests replace the shared screen font list with a small made-up set of faces, build a combo on
 * it, change filters or name lists and compare the names left. The shared list must be installed
 * before a combo is built and reset after the combos are gone. The last test resets it first, so
 * that the combo offers the machine's real fonts, and compares them with the output of fc-list.
 */
#include <QPainter>
#include <QProcess>
#include <QSet>

#include "components/combos/combo_window.h"
#include "components/combos/font_name_combo_box.h"
#include "components/combos/screen_font_list.h"
#include "platform/codepage.h"
#include "platform/font_faces.h"

namespace {

using TNames = std::vector<std::string>;

TFontFaceInfo Face(const std::string& Name, std::uint32_t Type, std::uint8_t CharSet, bool Fixed = false,
                   bool Vector = false) {
  TFontFaceInfo f;
  f.FaceName = Name;
  f.FontType = Type;
  f.CharSet = CharSet;
  f.FixedPitch = Fixed;
  f.VectorFont = Vector;
  return f;
}

// Faces of every kind, in the order a font enumeration reports them.
std::vector<TFontFaceInfo> SampleFaces() {
  // The lists expected by the tests on this fixture derive from these eight faces, so adding or
  // changing one alters many of them.
  return {
      Face("Gothic", 4, 128),   Face("@Gothic", 4, 128), Face("Mono", 4, 128, true), Face("Latin", 4, 0),
      Face("Symbols", 4, 2),    Face("Raster", 1, 0),    Face("Plotter", 0, 0, false, true),
      Face("Device", 2, 128),
  };
}

// Copies the names in the order the box lists them, so a comparison covers the sorting as well as
// the filtering.
TNames Listed(const TFontNameComboBox& Box) {
  TNames names;
  for (const TScreenFont* f : Box.ListedFaces()) names.push_back(f->Name);
  return names;
}

class FontNameComboTest : public TComboWindowTest {
protected:
  void SetUp() override {
    TComboWindowTest::SetUp();
    // The list is shared by the whole program, so it is replaced before the test body creates a
    // box.
    InstallScreenFontList(BuildScreenFontList(SampleFaces()));
  }
  void TearDown() override {
    // The window and its children go first, because a box holds pointers to the faces in the
    // shared list.
    TComboWindowTest::TearDown();
    ResetScreenFontList();
  }
};

TEST_F(FontNameComboTest, FacesDifferingOnlyInCaseAreListedOnce) {
  // The first spelling met is kept, so ZETA is merged into Zeta. The order ignores case too: by
  // plain character codes "Zeta" would come before "alpha".
  const std::vector<TScreenFont> list = BuildScreenFontList({Face("Zeta", 4, 0), Face("ZETA", 4, 128), Face("alpha", 4, 0)});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Name, "alpha");
  EXPECT_EQ(list[1].Name, "Zeta");
  EXPECT_TRUE(GetFontKinds(list[1]).Contains(fnfPrinter));
}

TEST_F(FontNameComboTest, CollectFiltersChooseTheKindsListed) {
  TFontNameComboBox box(Window.get());
  // The default 255 does not include fnfLyingFont, which is why @Gothic is missing from the list
  // below.
  EXPECT_EQ(box.CollectFilters().Bits(), 255);
  EXPECT_EQ(Listed(box), (TNames{"Device", "Gothic", "Latin", "Mono", "Plotter", "Raster", "Symbols"}));

  box.SetCollectFilters({fnfTrueType, fnfJapanese});
  EXPECT_EQ(Listed(box), (TNames{"Gothic", "Latin"})) << "no symbol, fixed-pitch or vertical face";
  box.SetCollectFilters({fnfTrueType, fnfJapanese, fnfFixedPitch});
  EXPECT_EQ(Listed(box), (TNames{"Gothic", "Latin", "Mono"}));
  box.SetCollectFilters({fnfTrueType, fnfJapanese, fnfLyingFont});
  EXPECT_EQ(Listed(box), (TNames{"@Gothic", "Gothic", "Latin"}));
  // Naming other font types drops the TrueType faces, even though Gothic still satisfies
  // fnfJapanese.
  box.SetCollectFilters({fnfVector, fnfDevice, fnfJapanese});
  EXPECT_EQ(Listed(box), (TNames{"Device", "Plotter"}));
}

TEST_F(FontNameComboTest, NameListsOverrideTheFiltersAndExcludeEachOther) {
  TFontNameComboBox box(Window.get());
  box.SetCollectFilters({fnfTrueType});
  box.VisibleFontNames().Add("raster");  // fails every filter, listed anyway
  // With fnfTrueType alone Latin passes, but Gothic would also need fnfJapanese. Raster is here
  // through its name, which is matched without regard to case and shown in the face's own
  // spelling.
  EXPECT_EQ(Listed(box), (TNames{"Latin", "Raster"}));

  box.VisibleFontNames().Add("Latin");
  box.InvisibleFontNames().Add("LATIN");
  // Adding LATIN to one list removed Latin from the other. Being invisible also beats the filter,
  // so Latin disappears although it is TrueType.
  EXPECT_EQ(box.VisibleFontNames().List(), TNames{"raster"});
  EXPECT_EQ(box.InvisibleFontNames().List(), TNames{"LATIN"});
  EXPECT_EQ(Listed(box), (TNames{"Raster"}));

  box.SetVisibleFontNames({"Latin"});
  // Assigning a whole list applies the same exclusion: Latin leaves the invisible names. The old
  // entry "raster" is replaced, so that face fails the filter again.
  EXPECT_TRUE(box.InvisibleFontNames().Empty());
  EXPECT_EQ(Listed(box), (TNames{"Latin"}));
}

TEST_F(FontNameComboTest, ExclusiveFiltersKeepOnlyTheNewlyAddedFontType) {
  TFontNameComboBox box(Window.get());
  box.SetExclusiveFilters({fnfTrueType});
  // Here a face's type is enough: Mono and Symbols appear without fnfFixedPitch or fnfSymbolFont.
  // The vertical @Gothic stays out.
  EXPECT_EQ(Listed(box), (TNames{"Gothic", "Latin", "Mono", "Symbols"}));
  box.SetExclusiveFilters({fnfTrueType, fnfRaster});
  // fnfTrueType was already set, so the type that is new in this call, fnfRaster, displaces it.
  EXPECT_EQ(box.ExclusiveFilters(), TFontNameFilters({fnfRaster}));
  EXPECT_EQ(Listed(box), (TNames{"Raster"}));
  box.SetExclusiveFilters({fnfRaster, fnfJapanese});
  // fnfJapanese is no font type and can stand beside fnfRaster. A face must then meet both, and
  // Raster does not.
  EXPECT_EQ(box.ExclusiveFilters(), TFontNameFilters({fnfRaster, fnfJapanese}));
  EXPECT_TRUE(Listed(box).empty());
  box.SetExclusiveFilters({fnfPrinter});
  EXPECT_TRUE(Listed(box).empty()) << "no face is printer-only";
}

TEST_F(FontNameComboTest, HeightSetsTheItemHeight) {
  TFontNameComboBox box(Window.get());
  EXPECT_EQ(box.ItemHeight(), 16);
  box.SetBounds(0, 0, 150, 20);
  // The item height is the box height less 6, so 20 gives 14. A height of 6 would leave 0, and the
  // previous 14 is kept instead.
  EXPECT_EQ(box.ItemHeight(), 14);
  EXPECT_EQ(box.height(), 20);
  box.SetBounds(0, 0, 150, 6);
  EXPECT_EQ(box.ItemHeight(), 14);
  box.SetItemHeight(8);
  EXPECT_LE(QFontInfo(box.font()).pixelSize(), 12) << "the font shrinks towards the item height";
}

TEST_F(FontNameComboTest, ValueSelectsTheNamedFaceOrTheFirstAndFollowsToAnotherWidget) {
  TFontNameComboBox box(Window.get());
  QWidget follower;
  box.SetChangeControl(&follower);
  int changes = 0;
  box.OnChange = [&](QObject*) { ++changes; };
  box.SetValue("mono");
  EXPECT_EQ(box.Value(), "Mono");
  // The name is found without regard to case, and the selection change also passes the font on to
  // the follower.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(follower.font().family(), QStringLiteral("Mono"));
  box.SetValue("Unlisted");
  EXPECT_EQ(box.currentIndex(), 0);
  // An unlisted name falls back to the first line, which is Device, and that counts as a change.
  EXPECT_EQ(box.Value(), "Device");
  EXPECT_EQ(changes, 2);
  box.SetValue("Device");
  EXPECT_EQ(changes, 2) << "an unchanged selection fires nothing";
  box.SetCollectFilters({fnfTrueType, fnfJapanese});  // Device goes: the first face is selected
  EXPECT_EQ(box.Value(), "Gothic");
}

// A refill tells the combo only what changed; what it shows must still be the list, and
// a face still listed stays selected (the change runs again, the list being new).
TEST_F(FontNameComboTest, RefillsKeepTheComboInStepAndTheFaceSelected) {
  TFontNameComboBox box(Window.get());
  box.List();  // the open list's widget hears of the changes too
  box.SetValue("Mono");
  int changes = 0;
  box.OnChange = [&](QObject*) { ++changes; };
  const TFontNameFilters steps[] = {
      TFontNameFilters::FromBits(255 | (1 << fnfLyingFont)),  // vertical faces come in front
      {fnfTrueType, fnfJapanese, fnfFixedPitch},              // faces go at both ends
      {fnfTrueType, fnfJapanese, fnfFixedPitch, fnfSymbolFont},
      {fnfRaster},                                            // Mono goes: the first is taken
      TFontNameFilters::FromBits(255),
  };
  const char* const expected[] = {"Mono", "Mono", "Mono", "Raster", "Raster"};
  for (std::size_t n = 0; n < std::size(steps); ++n) {
    box.SetCollectFilters(steps[n]);
    ASSERT_EQ(box.count(), static_cast<int>(box.ListedFaces().size()));
    // The lines hold the face's Face text, not its Name. ASSERT stops at the first line out of
    // step, since the selection checks would mean little after that.
    for (int i = 0; i < box.count(); ++i) ASSERT_EQ(box.itemText(i), box.ListedFaces()[static_cast<std::size_t>(i)]->Face);
    EXPECT_EQ(box.Value(), expected[n]) << "step " << n;
    EXPECT_EQ(box.currentText(), SjisToQString(expected[n])) << "step " << n;
    // One change per refill is expected, also when Mono stays selected. In the last step Raster
    // remains selected although Device is now the first line.
    EXPECT_EQ(changes, static_cast<int>(n + 1));
  }
}

TEST_F(FontNameComboTest, LinesShowTheKindIconAndTheName) {
  TFontNameComboBox box(Window.get());
  QImage line(200, 16, QImage::Format_RGB32);
  // The painter is local to this lambda, so it has finished with the image before the pixels are
  // read. Each call starts from a white line.
  const auto paint = [&](int Index, bool Icon) {
    line.fill(Qt::white);
    QPainter p(&line);
    p.setBrush(Qt::white);
    p.setPen(Qt::black);
    DrawFontItem(p, false, box.CollectFilters(), line.rect(), Index, box.ListedFaces(), fipTrueType, Icon, true);
  };
  // Looks for a pixel that is not white in the columns From up to, but not including, To.
  const auto inked = [&](int From, int To) {
    for (int x = From; x < To; ++x)
      for (int y = 0; y < 16; ++y)
        if (line.pixel(x, y) != qRgb(255, 255, 255)) return true;
    return false;
  };
  paint(1, true);  // Gothic, TrueType
  EXPECT_TRUE(inked(2, 18));
  EXPECT_TRUE(inked(20, 200));
  paint(1, false);
  // Without the icon the name moves left to column 2, leaving just the first two columns blank.
  EXPECT_FALSE(inked(0, 2));
  EXPECT_TRUE(inked(2, 60));
}

// The installed faces, as fontconfig lists them, are the faces the box offers.
TEST(FontNameComboSystemTest, ListedFamiliesMatchFontconfig) {
  // Drops a list left by another test, so that the box reads the installed fonts.
  ResetScreenFontList();
  QProcess fcList;
  fcList.start(QStringLiteral("fc-list"), {QStringLiteral(":"), QStringLiteral("family")});
  ASSERT_TRUE(fcList.waitForFinished());
  const QStringList lines = QString::fromUtf8(fcList.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());

  TFontNameComboBox box;
  QSet<QString> offered, fontconfigNames;
  // An entry whose name maps to a different face is an alias and would have no family of its own
  // in fontconfig, so it is skipped.
  for (const TScreenFont* f : box.ListedFaces())
    if (MapFaceName(f->Name) == f->Face) offered.insert(f->Face.toCaseFolded());  // the Windows faces map onto these
  for (const QString& line : lines) {
    // fc-list can give several comma-separated names for one family; the box has to offer at least
    // one of them.
    bool found = false;
    for (const QString& name : line.split(QLatin1Char(','))) {
      fontconfigNames.insert(name.trimmed().toCaseFolded());
      found = found || offered.contains(name.trimmed().toCaseFolded());
    }
    EXPECT_TRUE(found) << "fontconfig family not offered: " << line.toStdString();
  }
  for (const QString& face : offered) EXPECT_TRUE(fontconfigNames.contains(face)) << face.toStdString();
  for (const TScreenFont* f : box.ListedFaces()) EXPECT_NE(f->Name.front(), '@') << "vertical faces are not collected";
}

}  // namespace
