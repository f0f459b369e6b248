/*
 * Turns errno values into Japanese texts for the user, with one text for codes that mean the same
 * to him.
 */
#include "platform/file_error_text.h"

#include <cerrno>

std::string FileErrorText(int Code) {
  switch (Code) {
    case EACCES:
    case EPERM:
      return "アクセスが拒否されました。";
    case EROFS:
      return "書き込み禁止の場所です。";
    case ENOSPC:
    case EDQUOT:
      return "ディスクの空き容量が不足しています。";
    case ENOENT:
    case ENOTDIR:
      return "フォルダが見つかりません。";
    case EISDIR:
      return "同じ名前のフォルダがあります。";
    case ENAMETOOLONG:
      return "ファイル名が長すぎます。";
    case EIO:
      return "入出力エラーが発生しました。";
    // Zero and unlisted codes end here, so the text is never empty.
    default:
      return "ファイルに書き込めませんでした。";
  }
}

const char* const NotRegularFileMessage = "通常のファイルではありません";
