/*
 * Checks moving files to the trash, the special folders, the overwrite question and the mapping of
 * Windows face names to installed fonts. The trash test points XDG_DATA_HOME into a scratch
 * folder, and the confirmation test installs a handler. Both are process-wide state, so each test
 * puts it back at its end.
 */
#include "platform/shell.h"

#include <gtest/gtest.h>

#include "platform/font_faces.h"
#include "platform/scratch_folder.h"

TEST(ShellTest, TrashTakesFilesIntoTheUsersTrash) {
  TScratchFolder home;
  const QByteArray saved = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(home.Os("share")));
  home.Put(u8"work/図.kvd", "x");
  EXPECT_TRUE(MoveToTrash(home.Path() + "\\work\\図.kvd"));
  EXPECT_FALSE(home.Exists(u8"work/図.kvd"));
  EXPECT_EQ(home.Get(u8"share/Trash/files/図.kvd"), "x");
  const std::string info = home.Get(u8"share/Trash/info/図.kvd.trashinfo");
  // Searching with rfind at position 0 matches a prefix only, which leaves the varying date out.
  // The path is percent-encoded UTF-8: 図 is E5 9B B3.
  EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + home.Os() + "/work/%E5%9B%B3.kvd\nDeletionDate=", 0), 0u) << info;
  home.Put(u8"work/図.kvd", "y");  // a second one of the same name
  EXPECT_TRUE(MoveToTrash(home.Path() + "\\work\\図.kvd"));
  EXPECT_EQ(home.Get(u8"share/Trash/files/図.kvd.2"), "y");
  EXPECT_FALSE(MoveToTrash(home.Path() + "\\work\\none"));
  // A variable that was not set comes back as a null array, which is different from one set to
  // empty, so it is removed again.
  if (saved.isNull()) qunsetenv("XDG_DATA_HOME");
  else qputenv("XDG_DATA_HOME", saved);
}

TEST(ShellTest, SpecialFoldersAndConfirmation) {
  EXPECT_EQ(SpecialFolderPath(TSpecialFolder::Favorites), "");
  EXPECT_EQ(SpecialFolderPath(TSpecialFolder::System), "\\usr\\bin");
  const std::string temp = SpecialFolderPath(TSpecialFolder::Temp);
  EXPECT_FALSE(temp.empty());
  EXPECT_NE(temp.back(), '\\');
  EXPECT_FALSE(SpecialFolderPath(TSpecialFolder::Desktop).empty());

  EXPECT_FALSE(ConfirmFileOperation("上書きしますか"));  // nobody to ask: no
  std::string asked;
  SetFileConfirmHandler([&](const std::string& q) { asked = q; return true; });
  EXPECT_TRUE(ConfirmFileOperation("上書きしますか"));
  EXPECT_EQ(asked, "上書きしますか");
  // The handler refers to a local string and must not outlive this test.
  SetFileConfirmHandler(nullptr);
}

TEST(ShellTest, FaceNamesMapToInstalledFaces) {
  EXPECT_EQ(MapFaceName("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
  EXPECT_EQ(MapFaceName("@ＭＳ 明朝"), QStringLiteral("IPAMincho"));
  EXPECT_EQ(MapFaceName("ms pgothic"), QStringLiteral("IPAPGothic"));
  EXPECT_EQ(MapFaceName("IPAGothic"), QStringLiteral("IPAGothic"));
  EXPECT_TRUE(FontFaceAvailable("ＭＳ 明朝"));
  EXPECT_TRUE(FontFaceAvailable("ipagothic"));
  EXPECT_TRUE(FontFaceAvailable("@IPAMincho"));
  EXPECT_FALSE(FontFaceAvailable("No Such Face"));
  bool vertical = false, mapped = false;
  for (const TFontFaceInfo& f : EnumerateFontFaces()) {
    vertical = vertical || (f.FaceName == "@IPAGothic" && f.CharSet == 128);
    mapped = mapped || f.FaceName == "ＭＳ ゴシック";
  }
  EXPECT_TRUE(vertical);
  EXPECT_TRUE(mapped);
}
