/*
 * Picks data folders by file kind, makes backup copies and tells which extensions can be opened.
 * Both folder lookups end in FolderOfKind unless UseLastPath is set, which sends them to LastPath
 * or the file's own folder instead. Extensions are upper-cased before they are compared, so the
 * case of a file name does not matter.
 */
#include "model/environment/data_folders.h"

#include "model/environment/main_settings.h"
#include "model/environment/settings_folder.h"
#include "platform/file_system.h"
#include "platform/program_path.h"

namespace {

// Compares exactly, so callers pass upper case without a dot. An unknown or empty kind falls
// through to the Kvd folder.
std::string FolderOfKind(const std::string& UpperKind) {
  const TDataFolders& f = DataFolders;
  if (UpperKind == "DXF" || UpperKind == "DWG") return f.Dxf;
  if (UpperKind == "SFC" || UpperKind == "P21") return f.Sxf;
  if (UpperKind == "JWW" || UpperKind == "JWC") return f.Jwc;
  if (UpperKind == "JWK") return f.Jwk;
  if (UpperKind == "PDF") return f.Pdf;
  return f.Kvd;
}

// The extension without its dot, upper case (ASCII letters).
std::string BareExtension(const std::string& FileName) {
  std::string ext = ExtractFileExt(FileName);
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  return UpperCaseAscii(ext);
}

}  // namespace

std::string DataPathForKind(const std::string& Kind) {
  if (UseLastPath) return LastPath;
  return FolderOfKind(UpperCaseAscii(Kind));
}

std::string DataPathForFile(const std::string& FileName) {
  if (UseLastPath) {
    const std::string folder = ExtractFilePath(FileName);
    return folder.empty() ? LastPath : folder;
  }
  return FolderOfKind(BareExtension(FileName));
}

std::string BackupFileName(const std::string& FileName) {
  const std::string ext = ExtractFileExt(FileName);
  if (ext.empty()) return FileName + "~";
  // The old extension stays in the new one, so plan.dxf and plan.dwg get separate backups,
  // plan.~dxf and plan.~dwg.
  return ChangeFileExt(FileName, "") + ".~" + ext.substr(1);
}

void MakeBackupCopy(const std::string& FileName) {
  if (!DrawingSettings.MakeBackup || !FileExists(FileName)) return;
  // Must run before the file is overwritten, since it copies what is on disk now. The result is
  // dropped, so a caller cannot tell whether a backup exists.
  CopyFile(FileName, BackupFileName(FileName), false);
}

bool IsSupportedFileExt(std::uint8_t Kind, const std::string& FileName) {
  const std::string ext = UpperCaseAscii(ExtractFileExt(FileName));
  auto isDrawing = [&ext] {
    // Read at each call, so the answer for ".DWG" follows the current converter setting.
    if (ext == ".DWG") return DwgConverterKind != 0;
    return ext == ".KVP" || ext == ".DXF" || ext == ".JWW" || ext == ".JWC" || ext == ".JWK";
  };
  auto isPicture = [&ext] {
    return ext == ".BMP" || ext == ".JPG" || ext == ".JPEG" || ext == ".WMF" || ext == ".EMF" || ext == ".PNG" ||
           ext == ".ICO";
  };
  switch (Kind) {
    case 0: return isDrawing() || isPicture();
    case 1: return isDrawing();
    case 2: return isPicture();
    default: return false;
  }
}
