#include "app/window/read_failure_message.h"

const char* const BadDataFormatMessage = "データ形式が正しくないため、読込を中止します";

std::string ReadFailureMessage(std::int32_t Result, const std::string& FileName) {
  switch (Result) {
    case -100:
      return "Kivadoのバージョンが古いため、新しいデータ形式のファイルが読み込めません。\r\rKivadoの最新版を入手してください。";
    case -102: return BadDataFormatMessage;
    case -200: return "ファイル「" + FileName + "」\r\r読込を中止しました";
    case -300: return std::string();
    default: return "認識できないデータです";
  }
}
