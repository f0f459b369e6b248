/*
 * Builds the export note; zero and negative counts give empty text.
 */
#include "model/environment/export_notes.h"

std::string AuxLinesLeftOutNote(std::int64_t Count) {
  if (Count <= 0) return std::string();
  return "補助線 " + std::to_string(Count) +
         " 本は保存していません（環境設定の「外部データ入出力設定」の「補助線属性の要素をデータに出力する」がオフです）。";
}
