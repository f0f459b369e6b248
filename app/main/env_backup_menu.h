#pragma once
// The settings backup and restore of the main window's settings menu.

class TFCadMain;

// "環境設定バックアップ" (Tag 1) and "環境設定復元" (Tag 2): refused while a drawing holds
// unsaved changes; the dialog records the request and the main window closes.
void PMK_EnvRecClick(TFCadMain& Main, int Tag);
// Runs the backup and then the restore that the dialog recorded in this run (see
// TEnvRestore), each with its messages, and forgets them; called at the end of the main
// window's destruction.
void RunRecordedEnvWork();
