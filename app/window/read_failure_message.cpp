/*
 * Chooses the text shown for a failed read from the reader's result code or from a check of the
 * file's signature, an empty string meaning that there is nothing to show here.
 */
#include "app/window/read_failure_message.h"

#include "exchange/dxf/dxf_entity_reader.h"
#include "exchange/jww/jwc_reader.h"
#include "platform/file_system.h"

const char* const BadDataFormatMessage = "データ形式が正しくないため、読込を中止します";
const char* const UnrecognisedDataMessage = "認識できないデータです";

std::string ReadFailureMessage(std::int32_t Result, const std::string& FileName) {
  switch (Result) {
    case -100:
      return "Kivadoのバージョンが古いため、新しいデータ形式のファイルが読み込めません。\r\rKivadoの最新版を入手してください。";
    case -102: return BadDataFormatMessage;
    case -200: return "ファイル「" + FileName + "」\r\r読込を中止しました";
    case -300: return std::string();
    default: return UnrecognisedDataMessage;
  }
}

std::string JwcHeaderFailureMessage(const std::string& FileName) {
  // The && binds before the ?:, so the message needs both a file that exists and a missing
  // signature.
  return FileExists(FileName) && !FileHasJwcSignature(FileName) ? JwcNotJwcMessage : std::string();
}

std::string JwkHeaderFailureMessage(const std::string& FileName) {
  return FileExists(FileName) && !FileHasJwkSignature(FileName) ? JwcNotJwcMessage : std::string();
}

// A positive Result counts as success even when ReadFailed is set: 5 with true gives false, 0 with
// true gives true.
bool DxfEntitiesFailed(std::int32_t Result, bool ReadFailed) { return Result < 0 || (ReadFailed && Result == 0); }

std::string DxfReadFailureMessage(std::int32_t Result) {
  return Result == DxfReadCancelled ? std::string() : BadDataFormatMessage;
}

std::string PictureLoadFailureMessage() { return UnrecognisedDataMessage; }
