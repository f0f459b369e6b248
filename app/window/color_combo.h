#pragma once
// The colour combo box of the attribute bar: a few named colours first (the pen and the
// layer colour), then the standard colours, then one custom entry that shows the
// colour last chosen outside the list.

#include <QComboBox>
#include <cstdint>
#include <string>
#include <vector>

class TColorComboBox : public QComboBox {
public:
  // Names of the leading entries; their colours follow the drawing (SetUserColor).
  TColorComboBox(QWidget* Parent, const std::vector<std::string>& UserNames);

  int UserCount() const { return static_cast<int>(UserColors.size()); }
  void SetUserColor(int Index, std::int32_t Colour);
  std::int32_t UserColor(int Index) const;
  // The colour value (0x00BBGGRR) of an entry; the custom entry gives CustomColor.
  std::int32_t ColorAt(int Index) const;
  std::int32_t CustomColor() const { return Custom; }
  void SetCustomColor(std::int32_t Colour);
  int CustomIndex() const { return count() - 1; }

private:
  std::vector<std::int32_t> UserColors;
  std::vector<std::int32_t> Standard;
  std::int32_t Custom = 0xFFFFFF;
  void Paint(int Index, std::int32_t Colour);
};

// Selects the first entry after the named ones showing Colour; with none, Colour becomes
// the custom colour and the custom entry is selected.
void SelectColorComboColor(TColorComboBox& Combo, std::int32_t Colour);
