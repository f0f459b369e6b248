#pragma once
// The end-symbol form: the symbols drawn at the start and the end of lines and arcs
// and their sizes on the sheet. While the chain button is up the two ends are chosen
// together; pressed down they may differ. The commands read the item indexes and the
// size texts (through the host's mark-size readers). The host keeps the choice for the
// run, so a form made again for the next command starts from it.

#include "app/panels/sub_panel_form.h"

class QComboBox;

class TFCadSubS03 : public TFCadSubPanel {
public:
  explicit TFCadSubS03(TPanelHost& Host);

  // Number of end-symbol kinds: item n of both lists is kind n, 0 none.
  static constexpr int SymbolKinds = 14;

  void CB_End1Change();
  void CB_End2Change();
  void CB_EndSize1Change();
  void CB_EndSize2Change();
  // Enter in the start size goes on to the end size, in the end size back to the
  // drawing; no history is kept. True when the key was swallowed.
  bool CB_EndSize1KeyPress(QComboBox& Size, char& Key);

protected:
  void Setup() override;

private:
  void KeepSizes();  // the host keeps both size texts
  bool Restoring = false;
  bool EndsApart() const;  // the chain button is down
  // Gives Other the index of From unless the chain button is down.
  void Follow(QComboBox* From, QComboBox* Other);
  QComboBox *End1 = nullptr, *End2 = nullptr, *Size1 = nullptr, *Size2 = nullptr;
};
