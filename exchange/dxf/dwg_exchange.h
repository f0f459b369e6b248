#pragma once
// DWG import and export by way of DXF: the program reads and writes no DWG bytes of its
// own. The import copies the DWG file into the private work folder, has the configured
// outside converter turn it into DXF and runs the DXF import passes on that; the export
// writes DXF with the DXF writer, has the converter turn it into DWG and puts the result
// in place of the target atomically. Converters are started with argument lists (never
// a shell), one at a time, within a time limit, and can be stopped by the user.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "exchange/dxf/dxf_entity_reader.h"
#include "exchange/dxf/dxf_writer.h"
#include "model/environment/draw_data.h"

class QWidget;

// What the main window does around a converter run: Begin shows its progress window and
// turns input to the main window off, Stop answers (while the converter runs) whether
// "中止" was pressed, End undoes Begin. Any of them may be empty.
struct TDwgRunHooks {
  std::function<void()> Begin;
  std::function<bool()> Stop;
  std::function<void()> End;
};
void SetDwgRunHooks(TDwgRunHooks Hooks);

// How long a converter may run before it is ended. Tests shorten it.
constexpr std::int64_t cDwgConverterDefaultTimeLimitMs = 10 * 60 * 1000;
extern std::int64_t DwgConverterTimeLimitMs;

// The converter kind of one run: 3 when the settings name a converter, else the kind
// found in the program folder at start-up (0 none).
std::uint8_t DwgRunKind();
// Whether a conversion is running now (a second one is refused meanwhile).
bool DwgConversionRunning();

// The argument lists the converters are started with. Paths are program paths; they
// reach the converter as operating-system paths, each as one argument.
std::string DwgImportLabel(std::uint8_t Kind, const std::string& DwgToDxfVersion);
std::vector<std::string> DwgImportArguments(std::uint8_t Kind, const std::string& DwgPath, const std::string& DxfPath,
                                            const std::string& DwgToDxfVersion);
std::vector<std::string> DwgExportArguments(std::uint8_t Kind, const std::string& DxfPath, const std::string& DwgPath,
                                            std::uint8_t DxfVersion);

// The working names of one run in the work folder (the private per-user folder).
struct TDwgWorkNames {
  std::string Dwg, Dxf;              // working files
  std::string DwgFolder, DxfFolder;  // kind 3: the folders converted, no trailing delimiter
};
// Kinds 1 and 2: "KV_<n>.dwg"/"KV_<n>.dxf" with the smallest free n of 0..100; kind 3:
// "~kivad_dwg\KV_0.dwg" and "~kivad_dxf\KV_0.dxf", both folders made and emptied of
// their DWG and DXF files. False when no name is free or the folders cannot be made.
bool MakeDwgWorkNames(std::uint8_t Kind, TDwgWorkNames& Names);
// The folder the working files lie in (ends with a delimiter).
std::string DwgWorkFolder();

// One import.
struct TDwgImportArgs {
  std::string FileName;           // the DWG file
  QWidget* Owner = nullptr;       // owner of the messages
  TDrawData* DrawData = nullptr;  // filled by the table pass; layers, states, patterns, scale adjusted
  bool ShowErrors = true;         // the table pass's and the converter failure's messages
  bool KeepLayerAttrs = false;    // the drawing's layer colours, widths and line types stay
  TDxfEntityTarget Entities;      // handed to the entity pass unchanged
  // Out.
  double SuggestedScale = 1.0;    // what the header pass suggests
  bool Reported = false;          // a converter failure was already shown to the user
};
// Result codes of ImportDwg besides the entity pass's own (0 success, DxfReadNotDxf,
// DxfReadCancelled).
constexpr std::int32_t DwgImportNoOutput = 2;  // the converter ran but left no DXF file

// Imports Args.FileName. Only ever sets Failed (the caller clears it first; the entity
// pass resets it when it starts). With Failed clear, result 0 is a successful import.
std::int32_t ImportDwg(TDwgImportArgs& Args, bool& Failed);

// One export.
struct TDwgExportArgs {
  std::string FileName;  // the DWG target
  QWidget* Owner = nullptr;
  TPaintBoxView* Surface = nullptr;
  TDxfWriteOptions Options;  // Version is the DXF version (0 R12, else R14 labels)
  TDxfWriteDrawing Drawing;
};
// Writes the drawing as DWG. True only when the target now holds the converter's
// complete output; every failure is reported (naming the converter and the cause) and
// leaves an existing target as it was, without a backup copy.
bool ExportDwg(const TDwgExportArgs& Args);

// Why no converter can run, naming the setting that chooses it: none configured, the
// configured or found program missing, or not executable; "" when one is ready.
std::string DwgConverterProblem();

// The message a failed open shows for an import result with Failed set ("" for a
// cancelled one or one the converter failure already reported).
std::string DwgOpenFailedMessage(std::int32_t Result, const std::string& FileName);

// Removes the kind-3 working folders with their contents (at program end).
void RemoveDwgWorkFolders();

// Back to the state at start (tests): no hooks, the default time limit, nothing running.
void ResetDwgExchange();
