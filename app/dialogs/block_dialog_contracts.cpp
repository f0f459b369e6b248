/*
 * Holds the one shared set of dialog factories, created on first use, and checks a block name with
 * its outer ASCII spaces ignored, blank first and then duplicate.
 */
#include "app/dialogs/block_dialog_contracts.h"

#include "platform/program_path.h"

TBlockDialogFactories& BlockDialogFactories() {
  static TBlockDialogFactories f;
  return f;
}

std::string BlockNameRefusal(const std::string& Name, const std::vector<std::string>& Names) {
  std::size_t b = 0, e = Name.size();
  while (b < e && Name[b] == ' ') ++b;
  while (e > b && Name[e - 1] == ' ') --e;
  if (b == e) return "ブロック名称が入力されていません";
  const std::string trimmed = Name.substr(b, e - b);
  for (const std::string& n : Names)
    if (SameTextAscii(n, trimmed)) return "すでに同じブロック名称が存在します";
  return std::string();
}
