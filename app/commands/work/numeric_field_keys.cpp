// The key filter and the focus handler the numeric fields of the panels and of the
// host share, and the key filter of the integer combos.
#include "app/commands/work/command_panels.h"

#include <QComboBox>

#include "app/commands/cad_sub.h"
#include "app/panels/control_tags.h"
#include "app/panels/panel_values.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "components/view/qpaint_box.h"
#include "platform/codepage.h"
#include "platform/float_text.h"

namespace {
constexpr char KeyBackspace = 8, KeyEnter = 13, KeyEsc = 27;
constexpr std::size_t MaxSavedText = 255;  // the saved text's buffer

void FocusDrawingArea(TFCadSub& Host) {
  if (Host.CurrentDrawing && Host.CurrentDrawing->DrawArea) Host.CurrentDrawing->DrawArea->setFocus();
}
}  // namespace

bool TCommandPanels::CB_IntKeyPress(QComboBox& Combo, char& Key) {
  if (Key == KeyBackspace) return false;
  if (Key == KeyEnter) {
    if (QWidget* count = PanelControl(11, "SI_Arc_EB_AnyR")) {
      std::int32_t n = 0;
      if (!TryStrToInt(ControlText(count), n) || n <= 0) SetControlText(count, "1");
    }
    Host.NumEntrySaved = QStringToSjis(Combo.currentText()).substr(0, MaxSavedText);
    FocusDrawingArea(Host);
  } else if (Key == KeyEsc) {
    Combo.setEditText(SjisToQString(Host.NumEntrySaved));
  } else if (Key >= '0' && Key <= '9') {
    return false;
  }
  Key = 0;
  return true;
}

bool TCommandPanels::CB_NumKeyPress(QWidget& Field, char& Key) {
  switch (Key) {
    case KeyBackspace: return false;
    case KeyEnter:
      Host.NumEntrySaved = ControlText(&Field).substr(0, MaxSavedText);
      FocusDrawingArea(Host);
      break;
    case KeyEsc: SetControlText(&Field, Host.NumEntrySaved); break;
    default: {
      // The accepted set first: a refused character stays refused, the point passes
      // only where the field takes decimals.
      const bool accepted = Key == '-' || Key == '.' || (Key >= '0' && Key <= '9');
      if (accepted && !(Key == '.' && TagOf(&Field) == 1)) return false;
      break;
    }
  }
  Key = 0;
  return true;
}

void TCommandPanels::CB_Enter(QWidget& Field) {
  Main.SetEditShortCuts(false);
  Host.NumEntrySaved = ControlText(&Field).substr(0, MaxSavedText);
  Host.NumEntryMarker = 255;
}
