#pragma once
// The hatch form: the pattern, angle, pitches and symbol lengths of a hatch, the buttons
// that close the boundary automatically and confirm it, the base-point button and the
// execute button, which fills the confirmed boundary with plain line (or circle)
// elements of one new group, as one undo step.

#include <array>
#include <string>

#include "app/panels/sub_panel_form.h"

class QComboBox;
class TRxCalcEdit;
class TShineSpeedButton;
struct THatchParams;

// The pitch, second pitch, width and height the hatch panel starts from: what it held
// when last confirmed, or what the window-state file kept.
extern std::array<double, 4> HatchPanelSizes;

class TFCadSubS10 : public TFCadSubPanel {
public:
  explicit TFCadSubS10(TPanelHost& Host);
  ~TFCadSubS10() override;

  void SC_HC_AutoClick();
  void SC_HC_OkClick();
  void SI_HC_SB_OkClick();
  void SI_HC_SB_KitenClick();
  bool SI_HC_EB_PitchKeyDown(int VirtualKey);
  bool SI_HC_EB_YPitchKeyDown(int VirtualKey);
  bool SI_HC_EB_TateLKeyDown(int VirtualKey);
  bool SI_HC_CB_KkdKeyDown(int VirtualKey);

  // The panel's values as the generator takes them (S still 1: the area's ratio is the
  // generator's to apply).
  THatchParams ReadParams() const;

  QComboBox* SI_HC_CB_Ptn = nullptr;
  TRxCalcEdit* SI_HC_CB_Kkd = nullptr;
  TRxCalcEdit* SI_HC_EB_Pitch = nullptr;
  TRxCalcEdit* SI_HC_EB_YPitch = nullptr;
  TRxCalcEdit* SI_HC_EB_YokoL = nullptr;
  TRxCalcEdit* SI_HC_EB_TateL = nullptr;
  TShineSpeedButton* SC_HC_Auto = nullptr;
  TShineSpeedButton* SC_HC_Ok = nullptr;
  TShineSpeedButton* SI_HC_SB_Ok = nullptr;
  TShineSpeedButton* SI_HC_SB_Kiten = nullptr;

private:
  void Remember(const char* Popup, const std::string& Entry);
  // Stores the hatch of the confirmed boundary; false (after its message) when the
  // values make none.
  bool StoreHatch();
  void FinishRun();
};
