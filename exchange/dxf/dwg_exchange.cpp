/*
 * Converts drawings between DWG and DXF by running an external converter program on working
 * copies. An import copies the DWG, runs the converter and feeds its DXF to the scale, table and
 * entity passes; an export writes a DXF, converts it and puts the resulting bytes in the user's
 * file. Both first check the converter and refuse to start during another run, then get their
 * names from MakeDwgWorkNames and hold a TRunGuard while they work. The kind number from
 * DwgRunKind decides the command line and whether files or whole folders are handed over.
 */
#include "exchange/dxf/dwg_exchange.h"

#include <vector>

#include "exchange/dxf/dxf_header_pass.h"
#include "exchange/dxf/dxf_import_state.h"
#include "exchange/dxf/dxf_tables_pass.h"
#include "foundation/system_helpers.h"
#include "model/environment/data_folders.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/environment/settings_folder.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/program_path.h"

// In milliseconds and read at the start of each run, so a change applies from the next conversion
// on.
std::int64_t DwgConverterTimeLimitMs = cDwgConverterDefaultTimeLimitMs;

namespace {

TDwgRunHooks RunHooks;
// True while a TRunGuard lives. A second conversion is refused meanwhile: with kind 3 it would
// empty the very folders the first one is using.
bool Running = false;

// The largest DWG file the export copies into place (read whole into memory first).
constexpr std::int64_t cMaxDwgBytes = 1024LL << 20;

const char* const cWorkDwgFolder = "~kivad_dwg";
const char* const cWorkDxfFolder = "~kivad_dxf";

// Marks a conversion as running for its lifetime and brackets it with the hooks.
class TRunGuard {
public:
  TRunGuard() {
    // Set before the Begin hook and cleared after the End hook, so a conversion attempted from
    // inside either hook is still refused.
    Running = true;
    if (RunHooks.Begin) RunHooks.Begin();
  }
  ~TRunGuard() {
    if (RunHooks.End) RunHooks.End();
    Running = false;
  }
  // A copy's destructor would call End a second time and clear Running too early.
  TRunGuard(const TRunGuard&) = delete;
  TRunGuard& operator=(const TRunGuard&) = delete;
};

// A program path as the converter, a program of this system, takes it: one argument.
std::string OsArgument(const std::string& Path) { return Utf8ToSjis(ProgramPathToOsPath(Path)); }

std::string TimeLimitText() {
  const std::int64_t ms = DwgConverterTimeLimitMs;
  // Whole minutes are given in minutes, anything else in seconds rounded up: 120000 gives 2
  // minutes, 90000 gives 90 seconds, 1500 gives 2 seconds.
  if (ms >= 60000 && ms % 60000 == 0) return std::to_string(ms / 60000) + " 分";
  return std::to_string((ms + 999) / 1000) + " 秒";
}

// One converter run: the outcome, and the cause text when it failed.
struct TConverterRun {
  bool Accepted = false;
  std::uint32_t Code = 0;  // exit code, or the start error
  bool HasCode = false;    // Code came from the program's end or its start
  std::string Cause;
};

TConverterRun RunConverter(std::uint8_t Kind, const std::vector<std::string>& Arguments) {
  TProcessRequest r;
  r.Program = GetDwgConverterPath();
  r.Arguments = Arguments;
  r.Wait = true;
  r.PollMs = 100;
  r.TimeLimitMs = DwgConverterTimeLimitMs;
  r.StopRequested = RunHooks.Stop;
  const TProcessResult res = RunProcess(r);
  TConverterRun run;
  switch (res.Outcome) {
    case TProcessOutcome::Exited:
      run.Code = res.ExitCode;
      run.HasCode = true;
      // Kind 3 is also accepted with exit code 1. Acceptance says nothing about the output, so the
      // callers check the file themselves.
      run.Accepted = res.ExitCode == 0 || (Kind == 3 && res.ExitCode == 1);
      if (!run.Accepted) run.Cause = "変換プログラムがエラーで終了しました（終了コード " + std::to_string(res.ExitCode) + "）";
      break;
    case TProcessOutcome::Crashed:
      run.Code = res.ExitCode;
      run.HasCode = true;
      run.Cause = "変換プログラムが異常終了しました";
      break;
    case TProcessOutcome::FailedToStart:
      // A start error shares Code with the exit codes, so the test for 2 or more in ImportDwg
      // covers both.
      run.Code = res.StartError;
      run.HasCode = true;
      if (res.StartError == cErrorFileNotFound) run.Cause = "変換プログラムが見つかりません";
      else if (res.StartError == cErrorAccessDenied) run.Cause = "変換プログラムを実行する権限がありません";
      else run.Cause = "変換プログラムを起動できません（エラー " + std::to_string(res.StartError) + "）";
      break;
    case TProcessOutcome::TimedOut:
      // HasCode stays false here and after a stop, so neither makes ImportDwg lower the found
      // kind.
      run.Cause = "変換が制限時間（" + TimeLimitText() + "）内に終わらなかったため、変換プログラムを終了させました";
      break;
    case TProcessOutcome::Stopped:
      run.Cause = "変換を中止しました";
      break;
    case TProcessOutcome::Started: break;
  }
  return run;
}

void ReportConverterFailure(QWidget* Owner, const std::string& Cause) {
  CadMessageDlg("DWG 変換プログラム \"" + GetDwgConverterPath() + "\" による変換に失敗しました。\r\r" + Cause, mtError,
                {mbOK}, 0, Owner);
}

// Where the settings program names the converter.
const char* const cConverterSetting =
    "環境設定の「ＣＡＤ詳細設定」→「外部データ入出力設定」→「DWG設定...」で、変換プログラムのファイルを指定してください";

void ReportBusy(QWidget* Owner) {
  CadMessageDlg("DWG の変換中です。\r\r変換が終わってから、もう一度操作してください。", mtWarning, {mbOK}, 0, Owner);
}

// The found kind after a failed kind-3 run: the program folder looked at again without
// the kind-3 converter.
void LowerFoundKind() {
  // Kind 2 is looked for last and so wins over kind 1, which needs both of its files. The found
  // kind can only drop: 3 becomes 2, 1 or 0, but a 1 is not raised to 2.
  std::uint8_t kind = 0;
  if (FileExists(ExeDir + "dconvert.exe") && FileExists(ExeDir + "ADINIT.DAT")) kind = 1;
  if (FileExists(ExeDir + "DConvertCon.exe")) kind = 2;
  if (kind < DwgConverterKind) DwgConverterKind = kind;
}

void EmptyFolderOf(const std::string& Folder, const char* Mask) {
  for (const std::string& f : FindMatchingFiles(Folder + PathDelim + Mask, true)) DeleteFile(f);
}

void DeleteWorkFiles(const TDwgWorkNames& N) {
  DeleteFile(N.Dwg);
  DeleteFile(N.Dxf);
}

// A copy of the user's file whose permissions are our own (a read-only DWG gives a
// writable working copy, which the clean-up can always remove).
bool CopyToWorkFile(const std::string& From, const std::string& To) {
  TFileStream in(From, TFileMode::OpenRead);
  // A working file is made again by the next run: no need to wait for the disk.
  TAtomicFileWriter out(To, TSaveDurability::Cached);
  if (!in.IsOpen() || !out.IsOpen()) return false;
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const std::size_t n = in.Read(buffer.data(), buffer.size());
    // Zero bytes can mean the end or a read error. LastError tells them apart below, so a copy cut
    // short is never committed.
    if (n == 0) break;
    if (!out.WriteExact(buffer.data(), n)) return false;
  }
  return in.LastError() == 0 && out.Commit();
}

// Steps after an accepted run: the DXF passes on the converter's output.
std::int32_t ReadConvertedDxf(TDwgImportArgs& A, const std::string& Dxf, const TLayerTable& KeptLayers, bool& Failed) {
  TDrawData& env = *A.DrawData;
  A.SuggestedScale = EstimateDxfScale(false, Dxf);
  const double ltScale = GetDxfLtScale();
  if (!ReadDxfTables(A.ShowErrors, Dxf, DrawingSettings.InputLayerNameTable, env)) {
    Failed = true;
    return 0;
  }
  if (A.KeepLayerAttrs) {
    // ReadDxfTables works on env.Layers, so the old attributes come from a copy taken before the
    // run. Layers are matched by index, not by name, and KeptLayers must be at least as long as
    // env.Layers.
    for (std::size_t i = 0; i < env.Layers.size(); ++i) {
      env.Layers[i].Color = KeptLayers[i].Color;
      env.Layers[i].Width = KeptLayers[i].Width;
      env.Layers[i].LineType = KeptLayers[i].LineType;
    }
  }
  LayerFlagsToStates(env.Layers, env.LayerStates);
  // Set after the conversion of the flags, so these two entries hold 2 whatever it wrote.
  env.LayerStates[256] = env.LayerStates[257] = 2;
  bool passFailed = false;
  const std::int32_t read = ReadDxfEntities(passFailed, Dxf, A.Entities);
  if (passFailed) Failed = true;
  ApplyDxfLinePatterns(env);
  if (DrawingSettings.DxfScaleSetting) env.DrawScale = ltScale != 0 ? ltScale : 1.0;
  // The entity pass counts records on success; the import's success code is 0.
  return read < 0 ? read : 0;
}

}  // namespace

void SetDwgRunHooks(TDwgRunHooks Hooks) { RunHooks = std::move(Hooks); }

// A nonzero DwgType overrides the kind that was found: with a found kind of 2, DwgType 0 runs kind
// 2 and any other value runs kind 3.
std::uint8_t DwgRunKind() { return DrawingSettings.DwgType != 0 ? 3 : DwgConverterKind; }

bool DwgConversionRunning() { return Running; }

std::string DwgImportLabel(std::uint8_t Kind, const std::string& V) {
  struct TLabel {
    const char* Version;
    const char* Kind2;
    const char* Kind3;
  };
  static const TLabel labels[] = {{"R12", "acad11", "ACAD12"},
                                  {"R14", "acad14", "ACAD14"},
                                  {"2000", "acad15", "ACAD2000"},
                                  {"2004", "acad15", "ACAD2004"},
                                  {"2010", "acad15", "ACAD2010"}};
  for (const TLabel& l : labels)
    if (V == l.Version) return Kind == 3 ? l.Kind3 : l.Kind2;
  // Reached by versions not in the table. Kind 2 has the same label for these as for 2000, 2004
  // and 2010.
  return Kind == 3 ? "ACAD2007" : "acad15";
}

std::vector<std::string> DwgImportArguments(std::uint8_t Kind, const std::string& DwgPath, const std::string& DxfPath,
                                            const std::string& DwgToDxfVersion) {
  switch (Kind) {
    // Kinds 1 and 2 are not told the DXF path; the import expects the output under the input's
    // base name. Kind 3 takes folders and a file mask instead. Kind 2 with "R14" gives the path,
    // "-acad14" and "-dxf".
    case 1: return {OsArgument(DwgPath), "dxf"};
    case 2: return {OsArgument(DwgPath), "-" + DwgImportLabel(2, DwgToDxfVersion), "-dxf"};
    case 3:
      return {OsArgument(DwgPath), OsArgument(DxfPath), DwgImportLabel(3, DwgToDxfVersion), "dxf", "0", "0", "*.dwg"};
    default: return {};
  }
}

std::vector<std::string> DwgExportArguments(std::uint8_t Kind, const std::string& DxfPath, const std::string& DwgPath,
                                            std::uint8_t DxfVersion) {
  const bool r12 = DxfVersion == 0;
  if (Kind == 2) return {OsArgument(DxfPath), r12 ? "-acad11" : "-acad14", "-dwg"};
  if (Kind == 3) return {OsArgument(DxfPath), OsArgument(DwgPath), r12 ? "ACAD12" : "ACAD14", "dwg", "0", "0", "*.dxf"};
  return {};
}

std::string DwgWorkFolder() { return PrivateTempDir(); }

bool MakeDwgWorkNames(std::uint8_t Kind, TDwgWorkNames& N) {
  // Names are appended directly, so the folder must end with a path separator.
  const std::string work = DwgWorkFolder();
  if (work.empty()) return false;
  if (Kind == 3) {
    N.DwgFolder = work + cWorkDwgFolder;
    N.DxfFolder = work + cWorkDxfFolder;
    if (!ForceDirectories(N.DwgFolder) || !ForceDirectories(N.DxfFolder)) return false;
    // The kind-3 converter gets the whole folder, so drawings left from an earlier run would be
    // converted along with the new one.
    EmptyFolderOf(N.DwgFolder, "*.dwg");
    EmptyFolderOf(N.DxfFolder, "*.dxf");
    N.Dwg = N.DwgFolder + PathDelim + "KV_0.dwg";
    N.Dxf = N.DxfFolder + PathDelim + "KV_0.dxf";
    return true;
  }
  for (int n = 0; n <= 100; ++n) {
    const std::string base = work + "KV_" + std::to_string(n);
    // Both names must be free, since an old DXF could pass for the converter's output. If KV_0.dxf
    // exists, KV_1 is tried; after KV_100 the search gives up.
    if (FileExists(base + ".dwg") || FileExists(base + ".dxf")) continue;
    N.Dwg = base + ".dwg";
    N.Dxf = base + ".dxf";
    return true;
  }
  return false;
}

// Returns the first obstacle as text, or an empty string when the converter can be run.
std::string DwgConverterProblem() {
  const std::string program = GetDwgConverterPath();
  if (program.empty() || (DrawingSettings.DwgType == 0 && DwgConverterKind == 0))
    return std::string("DWG変換プログラムが設定されていません（") + cConverterSetting + "）";
  if (!FileExists(program) || DirectoryExists(program))
    return "DWG変換プログラム \"" + program + "\" が見つかりません（" + cConverterSetting + "）";
  if (!IsExecutableFile(program))
    return "DWG変換プログラム \"" + program + "\" を実行できません（実行の権限がありません。" + cConverterSetting + "）";
  return std::string();
}

// Returns 0, DwgImportNoOutput or a negative code from the entity pass. 0 also comes back from
// most failures, so the caller must look at Failed, which is raised here but never cleared.
// Reported says whether a message has been shown.
std::int32_t ImportDwg(TDwgImportArgs& A, bool& Failed) {
  A.Reported = false;
  const std::string problem = DwgConverterProblem();
  if (!problem.empty()) {
    Failed = true;
    PlatformMessageBeep(TBeepSound::Default);
    if (A.ShowErrors) {
      CadMessageDlg("ファイル " + A.FileName + " を開けません。\r\r" + problem, mtError, {mbOK}, 0, A.Owner);
      A.Reported = true;
    }
    return 0;
  }
  if (Running) {
    Failed = true;
    if (A.ShowErrors) ReportBusy(A.Owner);
    A.Reported = A.ShowErrors;
    return 0;
  }
  // Comes after the converter and busy checks, so those refusals leave the existing records alone;
  // a missing file does not.
  if (A.Entities.DrawRecs != nullptr) A.Entities.DrawRecs->Clear();
  if (!FileExists(A.FileName)) {
    Failed = true;
    PlatformMessageBeep(TBeepSound::Default);
    return 0;
  }
  const std::uint8_t kind = DwgRunKind();
  TDwgWorkNames names;
  if (!MakeDwgWorkNames(kind, names)) {
    Failed = true;
    return 0;
  }
  std::int32_t result = 0;
  TConverterRun run;
  {
    // The block ends the run before any message appears, so the End hook has been called and
    // Running cleared by then.
    TRunGuard guard;
    if (!CopyToWorkFile(A.FileName, names.Dwg)) {
      run.Cause = "DWG ファイルを作業フォルダにコピーできませんでした";
    } else {
      const TLayerTable kept = A.DrawData->Layers;
      run = RunConverter(kind, DwgImportArguments(kind, kind == 3 ? names.DwgFolder : names.Dwg,
                                                  names.DxfFolder, DrawingSettings.DwgToDxfVersion));
      // An accepted run without a file gets its own result and no message here;
      // DwgOpenFailedMessage words it as an unsupported data version.
      if (run.Accepted && !FileExists(names.Dxf)) {
        result = DwgImportNoOutput;
      } else if (run.Accepted && FileSizeOf(names.Dxf) <= 0) {
        run.Accepted = false;
        run.Cause = "変換プログラムが空の DXF ファイルを出力しました";
      } else if (run.Accepted) {
        result = ReadConvertedDxf(A, names.Dxf, kept, Failed);
      }
    }
    if (!run.Accepted || result == DwgImportNoOutput) Failed = true;
  }
  if (!run.Accepted && !run.Cause.empty() && A.ShowErrors) {
    ReportConverterFailure(A.Owner, run.Cause);
    A.Reported = true;
  }
  // An empty DXF also clears Accepted, but its code is 0 or 1, so it does not count against the
  // converter. An exit code of 2 or more does.
  if (kind == 3 && !run.Accepted && run.HasCode && run.Code >= 2) LowerFoundKind();
  DeleteWorkFiles(names);
  return result;
}

bool ExportDwg(const TDwgExportArgs& A) {
  const std::string problem = DwgConverterProblem();
  if (!problem.empty() || !IsDwgConverterReady2()) {
    // A converter that only reads says the first line alone; a missing one says why.
    ShowPlainMessage(problem.empty() ? std::string("AutoCAD 図面データの出力は出来ません！")
                                     : "AutoCAD 図面データの出力は出来ません！\r\r" + problem,
                     A.Owner);
    return false;
  }
  if (Running) {
    ReportBusy(A.Owner);
    return false;
  }
  const std::uint8_t kind = DwgRunKind();
  TDwgWorkNames names;
  if (!MakeDwgWorkNames(kind, names)) {
    ReportConverterFailure(A.Owner, "作業ファイルを作れません（" + DwgWorkFolder() + "）");
    return false;
  }
  TDxfWriteOptions o = A.Options;
  o.BlockSetting = DrawingSettings.OutputBlockMode == 1 ? 1 : 2;
  o.AreasAsBlocks = o.BlockSetting == 1 && DrawingSettings.OutputAreasAsBlocks;
  o.LayerNameSetting = DrawingSettings.OutputLayerNameTable;
  o.AuxLineOutput = false;
  o.TellAuxLinesLeftOut = false;  // not the user's setting: a DWG never takes them
  // Empty means success so far; each later stage runs only while it stays empty.
  std::string cause;
  {
    TRunGuard guard;
    try {
      WriteDxfFile(A.Surface, names.Dxf, o, A.Drawing);
    } catch (const TDxfWriteError& e) {
      cause = std::string("DXF ファイルを書き出せませんでした。\r") + e.what();
    }
    if (cause.empty()) {
      const TConverterRun run =
          RunConverter(kind, DwgExportArguments(kind, kind == 3 ? names.DxfFolder : names.Dxf, names.DwgFolder, o.Version));
      if (!run.Accepted) cause = run.Cause;
      else if (!FileExists(names.Dwg)) cause = "変換プログラムが DWG ファイルを出力しませんでした";
      else if (FileSizeOf(names.Dwg) <= 0) cause = "変換プログラムが空の DWG ファイルを出力しました";
    }
  }
  if (cause.empty()) {
    std::vector<std::uint8_t> bytes;
    // The result is read in full before the user's file is backed up or replaced, so a failed
    // conversion leaves that file untouched.
    if (!ReadFileBytes(names.Dwg, bytes, cMaxDwgBytes)) {
      cause = "変換結果を読めませんでした";
    } else {
      MakeBackupCopy(A.FileName);
      if (!WriteFileAtomic(A.FileName, bytes.data(), bytes.size()))
        cause = "\"" + A.FileName + "\" に書き込めませんでした";
    }
  }
  DeleteWorkFiles(names);
  if (!cause.empty()) ReportConverterFailure(A.Owner, cause);
  return cause.empty();
}

std::string DwgOpenFailedMessage(std::int32_t Result, const std::string& FileName) {
  // A cancelled read gives an empty text, as there is no failure to report.
  if (Result == DxfReadCancelled) return std::string();
  if (Result == DwgImportNoOutput) return "ファイル " + FileName + "は\r\r未対応データバージョンです";
  return "ファイル " + FileName + " を開けませんでした";
}

void RemoveDwgWorkFolders() {
  const std::string work = DwgWorkFolder();
  // Without this, the bare folder names would be looked up relative to the current folder.
  if (work.empty()) return;
  for (const char* f : {cWorkDxfFolder, cWorkDwgFolder})
    if (DirectoryExists(work + f)) DeleteToRecycleBin(work + f, 2, nullptr);
}

// Not for use during a run: it would drop the End hook and clear Running while the guard is still
// alive.
void ResetDwgExchange() {
  RunHooks = TDwgRunHooks{};
  DwgConverterTimeLimitMs = cDwgConverterDefaultTimeLimitMs;
  Running = false;
}
