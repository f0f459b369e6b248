#include "model/environment/layer_names.h"

#include "model/environment/settings_folder.h"
#include "platform/file_system.h"

namespace {

// A layer-name list is a few hundred bytes; anything far larger is not one.
constexpr std::int64_t MaxLayerListBytes = 4 * 1024 * 1024;

// Lines end with CR LF, LF or CR; a last line without an end counts, an empty text
// after the last end does not.
std::vector<std::string> SplitLines(const std::string& Text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

void LoadLayerNameList(std::vector<std::string>& Choices) {
  Choices.clear();
  const std::string name = SettingsDir + "layerlist.ini";
  std::string text;
  if (FileExists(name) && ReadFileText(name, text, MaxLayerListBytes)) {
    Choices = SplitLines(text);
    return;
  }
  Choices = {"汎用", "通り芯", "躯体", "仕上げ", "寸法"};
}
