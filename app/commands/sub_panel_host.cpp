// The host's multi-line text box (its caret format and its wheel zoom are text services,
// work/text_services.h).
#include <stdexcept>

#include "app/commands/cad_sub.h"
#include "components/rich_edit/s_rich_edit.h"

TSRichEdit* TFCadSub::MTextBox() const {
  auto* box = dynamic_cast<TSRichEdit*>(PanelControl(0, "CB_MTextBox"));
  if (!box) throw std::logic_error("CB_MTextBox is not the rich-text editor");
  return box;
}
