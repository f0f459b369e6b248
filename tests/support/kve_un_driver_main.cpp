// The settings removal program's main with the message box answered from a list:
// KVTEST_ANSWERS holds the answers as decimal ids ("6,7"). Afterwards each box shown
// is printed as one line of hexadecimal bytes (its Shift-JIS text), so a test reads
// what was asked without any dialog.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "install/common/settings_removal.h"
#include "platform/message_box.h"

int main(int argc, char** argv) {
  if (const char* answers = std::getenv("KVTEST_ANSWERS")) {
    std::string list = answers;
    std::size_t at = 0;
    while (at < list.size()) {
      const std::size_t comma = list.find(',', at);
      const std::string item = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
      if (!item.empty()) PushQueuedMessageBoxAnswer(std::atoi(item.c_str()));
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
  }
  const int code = KveUnMain(argc, argv);
  for (const TShownMessageBox& box : ShownMessageBoxes()) {
    for (unsigned char c : box.Request.Text) std::printf("%02X", c);
    std::printf("\n");
  }
  return code;
}
