// The note a JWW or JWC save gives about what the file could not hold as it stands.
#include <string>

#include "exchange/jww/jww_writer.h"

std::string JwWriteNotesText(const TJwWriteNotes& Notes) {
  std::string text;
  auto add = [&text](const std::string& Line) { text += (text.empty() ? "" : "\r") + Line; };
  if (Notes.AuxLinesLeftOut > 0)
    add("補助線 " + std::to_string(Notes.AuxLinesLeftOut) +
        " 本は保存していません（環境設定の「外部データ入出力設定」の「補助線属性の要素をデータに出力する」がオフです）。");
  if (Notes.TextsCut > 0)
    add("255 バイトを超える文字列 " + std::to_string(Notes.TextsCut) +
        " 行は、255 バイトまでの文字の切れ目で切って保存しました。");
  return text;
}
