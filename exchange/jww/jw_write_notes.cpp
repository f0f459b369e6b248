// The note a JWW or JWC save gives about what the file could not hold as it stands.
#include <string>

#include "exchange/jww/jww_writer.h"
#include "model/environment/export_notes.h"

std::string JwWriteNotesText(const TJwWriteNotes& Notes) {
  std::string text;
  auto add = [&text](const std::string& Line) { text += (text.empty() ? "" : "\r") + Line; };
  if (Notes.AuxLinesLeftOut > 0) add(AuxLinesLeftOutNote(Notes.AuxLinesLeftOut));
  if (Notes.TextsCut > 0)
    add("255 バイトを超える文字列 " + std::to_string(Notes.TextsCut) +
        " 行は、255 バイトまでの文字の切れ目で切って保存しました。");
  return text;
}
