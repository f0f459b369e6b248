#pragma once
// Writing the standard settings back into "Kivad.ini" and "paper.ini" of the settings
// folder, in exactly the sections, keys and value forms that main_settings.h and
// paper_sizes.h read. Each writer sets its keys in an ini file held in memory, which
// keeps every section and key it does not write; the whole file is then saved at once
// (atomically), so a failure leaves the previous file as it was.

#include <string>

class TIniFile;

// The section writers, each for the sections its reader of the same name reads
// (WriteIniDrawing: "作図全般" and "用紙サイズ別初期図面枠設定").
void WriteIniDataPaths(TIniFile& Ini);
void WriteIniColors(TIniFile& Ini);
void WriteIniUI(TIniFile& Ini);
void WriteIniDrawing(TIniFile& Ini);
void WriteIniLayout(TIniFile& Ini);
// Section "初期値ファイル選択リスト": the remembered set names; without WithSystem the
// key "システム初期値" is left out (the whole named sets carry the other 34).
void WriteIniSettingsSetNames(TIniFile& Ini, bool WithSystem);

// Saves Ini whole; a failure throws EInOutError naming the file.
void SaveIniFile(TIniFile& Ini);

// Writes "Kivad.ini" (creating the settings folder when missing): the five sections,
// then the set names. Throws EInOutError naming the file when it cannot be saved.
void SaveEnvIni();
// What SaveEnvIni sets in Ini before saving it: the five sections, then the set names.
void WriteEnvIniSections(TIniFile& Ini);
// Writes "paper.ini": "定義数" and the keys of papers 0..count-1. Keys of papers past
// the count that a longer list left stay in the file (readers take "定義数" papers).
void SavePaperIni();
// The keys SavePaperIni sets in the in-memory "paper.ini" before saving it.
void WritePaperIniKeys(TIniFile& Ini);
