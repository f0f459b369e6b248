// The program tests' set-up reads the binary settings file once per process and gives
// later tests a copy: every test must still get the file's tables, whatever an earlier
// test did to its own, and a file of other bytes must be read as it is.
#include <gtest/gtest.h>
#include <vector>

#include "app/app_test_env.h"
#include "model/environment/binary_settings.h"
#include "model/environment/binary_settings_writer.h"
#include "platform/stream.h"

namespace {

using kvtest::TAppTest;

// The tables in the form the settings file keeps them, to compare two states whole.
std::vector<std::uint8_t> TablesBytes() {
  TMemoryStream s;
  WriteInbTables(s);
  return s.Bytes();
}
std::vector<std::uint8_t> ReadAsTheProgramDoes() {
  ResetBinarySettings();
  LoadEnvInb();
  return TablesBytes();
}
std::vector<std::uint8_t> ReadForTest() {
  ResetBinarySettings();
  kvtest::LoadEnvInbForTest();
  return TablesBytes();
}

TEST_F(TAppTest, KeptSettingsTablesAreTheFilesAndATestsChangesStayItsOwn) {
  const std::vector<std::uint8_t> file = ReadAsTheProgramDoes();
  ASSERT_EQ(ReadForTest(), file);
  ASSERT_EQ(ReadForTest(), file);  // now from what was kept

  const auto change = [] {
    IniPens[1].Color ^= 0xFFFFFF;
    IniMojiSyu[2].FontName = "changed";
    IniAttrSets[3] = TAttrSet();
  };
  change();
  const std::vector<std::uint8_t> changed = TablesBytes();
  ASSERT_NE(changed, file);
  EXPECT_EQ(ReadForTest(), file);

  // Saved, the changed tables are a file of other bytes: read as they are, and kept
  // from then on in place of the first.
  change();
  ASSERT_EQ(TablesBytes(), changed);
  SaveEnvInb();
  EXPECT_EQ(ReadForTest(), changed);
  EXPECT_EQ(ReadAsTheProgramDoes(), changed);
  EXPECT_EQ(ReadForTest(), changed);
}

}  // namespace
