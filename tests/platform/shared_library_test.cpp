/*
 * Checks two separate platform pieces: loading a shared library by absolute program path, and
 * strings that carry their length beside the characters. One library object goes through the
 * refused loads first, then a real load, symbol lookup and release.
 */
#include "platform/shared_library.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include "platform/program_path.h"
#include "platform/system_strings.h"

TEST(SharedLibraryTest, OnlyAbsolutePathsAreOpened) {
  TSharedLibrary lib;
  // A bare name would go through the system's search order: refused.
  EXPECT_FALSE(lib.Load("libm.so.6"));
  EXPECT_FALSE(lib.Load("lib\\libm.so.6"));
  EXPECT_FALSE(lib.Load(""));
  EXPECT_FALSE(lib.Load("\\no\\such\\folder\\libx.so"));
  EXPECT_FALSE(lib.Loaded());
  EXPECT_EQ(lib.Symbol("cos"), nullptr);

  const char* libm = "/lib/x86_64-linux-gnu/libm.so.6";
  // The skip comes after the refusals, so those are still checked on a machine without this file.
  if (!QFileInfo::exists(QString::fromUtf8(libm))) GTEST_SKIP() << "no libm at " << libm;
  ASSERT_TRUE(lib.Load(OsPathToProgramPath(libm)));
  EXPECT_NE(lib.Symbol("cos"), nullptr);
  EXPECT_EQ(lib.Symbol("NoSuchExport"), nullptr);
  lib.Free();
  EXPECT_FALSE(lib.Loaded());
  EXPECT_EQ(SharedLibraryFileName("Tranzel"), "libTranzel.so");
}

TEST(SystemStringsTest, WideAndCountedStrings) {
  BSTR s = SysAllocStringLen(nullptr, 3);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(SysStringLen(s), 3u);
  EXPECT_EQ(s[0], u'\0');
  EXPECT_EQ(s[3], u'\0');
  ASSERT_TRUE(SysReAllocStringLen(&s, u"abcdef", 6));
  // The source lies in the block being replaced, so its characters must be taken before that block
  // is freed; offset 2, length 3 gives "cde".
  ASSERT_TRUE(SysReAllocStringLen(&s, s + 2, 3));  // from inside the old string
  EXPECT_EQ(std::u16string(s, SysStringLen(s)), u"cde");
  EXPECT_EQ(s[3], u'\0');
  EXPECT_FALSE(SysReAllocStringLen(nullptr, u"x", 1));
  SysFreeString(s);
  SysFreeString(nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);

  const TCountedString c("A4A4");
  EXPECT_EQ(CountedStringLength(c.Chars()), 4u);
  EXPECT_EQ(std::string(c.Chars()), "A4A4");
  EXPECT_EQ(CountedStringLength(TCountedString("").Chars()), 0u);
  EXPECT_EQ(CountedStringLength(nullptr), 0u);
}
