#pragma once
// DXF texts for the tests, written into a scratch folder, with the unit's state and the
// settings reset around every test.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "exchange/dxf/dxf_import_state.h"
#include "model/environment/environment_reset.h"
#include "platform/message_box.h"
#include "platform/scratch_folder.h"

// Group pairs as a DXF text: the code right-aligned in three places, as most writers put
// it, CR LF line ends.
inline std::string DxfText(std::initializer_list<std::pair<int, std::string>> Pairs) {
  std::string text;
  for (const auto& [code, value] : Pairs) {
    std::string c = std::to_string(code);
    if (c.size() < 3) c.insert(0, 3 - c.size(), ' ');
    text += c + "\r\n" + value + "\r\n";
  }
  return text;
}

class DxfTest : public ::testing::Test {
protected:
  void SetUp() override { ResetAll(); }
  void TearDown() override { ResetAll(); }

  // Writes Bytes as Name in the scratch folder and returns its program path.
  std::string Put(const std::string& Name, const std::string& Bytes) {
    Scratch.Put(Name, Bytes);
    return Scratch.Path(Name);
  }

  TScratchFolder Scratch;

  // The unit's state and the settings as before the test (also between two reads that
  // must start alike).
  static void ResetAll() {
    ResetEnvironmentState();
    ResetDxfImportState();
    ResetMessageBoxTestState();
  }
};
