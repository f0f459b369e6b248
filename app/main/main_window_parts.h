#pragma once
// The main window's seventeen tool bars with their layouts and visibility flags, its
// messages on the link to the settings and layout programs, and the look it takes from
// the settings. They live beside the window in one object that the window creates at
// its start (MainParts finds it).

#include <QObject>
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>

class QAction;
class QMenu;
class QToolBar;
class TFCadMain;
class TShineSpeedButton;

class TMainWindowParts : public QObject {
public:
  explicit TMainWindowParts(TFCadMain& M);
  TFCadMain& Main;

  // --- Tool bars, their two layouts and the visibility flags (tool_bars.cpp) ---
  std::array<QToolBar*, 18> ToolBars{};   // TB_1..TB_17 by their Tags; element 0 unused
  std::array<bool, 18> ToolBarVisible{};  // flag n belongs to TB_n; element 0 unused
  std::uint8_t ToolBarLayout = 1;         // 1 wide, 2 simple, 3 hidden
  bool ToolBarRemember = true;            // the tool-bar dialog's CHB_ToolMem
  QAction* PMK_ToolWide = nullptr;
  QAction* PMK_ToolSimple = nullptr;
  QAction* PMK_ToolHide = nullptr;
  QAction* PMK_ToolCustom = nullptr;
  QAction* PMK_Scale = nullptr;
  TShineSpeedButton* SB_IniSet = nullptr;
  TShineSpeedButton* SB_Haichi = nullptr;
  TShineSpeedButton* BtnCol = nullptr;
  // Gives every tool bar of TB_1..TB_17 its Tag, creates the ones no other part
  // builds, watches their close buttons and adds the tool-bar menu to View.
  void RegisterToolBars(QMenu* View);
  void ApplyButtonLayout(std::uint8_t Layout);
  void PMK_ToolWideClick();
  void PMK_ToolSimpleClick();
  void PMK_ToolHideClick();
  void PMK_ToolCustomClick();
  void PMK_ScaleClick();
  void TB_1Close(QToolBar* Sender);
  void ShowToolBarsByFlags();

  // --- The message link (link_messages.cpp) ---
  void qcmMsg(const std::string& MsgSenderID, std::uint32_t Msg, std::int32_t WParam, std::int32_t LParam,
              std::int32_t& MsgResult);
  void SB_IniSetClick();
  void SB_HaichiClick();
  void BtnColClick();
  // The settings reload of 9221 and the layout of 9238, run once the program is idle.
  void ReloadSettings();
  void TakeLayout(std::int32_t WParam);
  std::deque<std::pair<std::uint32_t, std::int32_t>> LinkQueue;  // message, parameter
  void RunLinkQueue();

  // --- Settings and look (main_look.cpp) ---
  void ApplySettings(bool StartUp, bool KeepSelection, bool RebuildLists);
  void LoadWallpapers();
  void ApplyButtonStyle();
  void LoadCursors();
  // CBox1: each paper of the list as its name and "[%4.f x %4.f]" of its size.
  void FillPaperCombo();
  // The choices of the area grid's scale editor: each scale of the list as its
  // numerator, "/" and its denominator (kept on SG_Area under AreaScaleListProperty).
  void FillAreaScaleList();
  bool WallpaperShown = false;
  std::string WallpaperFile;

  // --- The title-block texts of the active drawing (title_block_command.cpp) ---
  void PMK_ZukakukmkClick();
};

// The property of SG_Area that holds the scale editor's choices (a QStringList).
constexpr const char* AreaScaleListProperty = "ScaleList";

// The parts of the main window M (created with it).
TMainWindowParts& MainParts(TFCadMain& M);
