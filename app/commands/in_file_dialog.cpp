// The reference manager behind the launcher's contract, owned by the main window.
#include "app/commands/dialog_launchers.h"
#include "app/dialogs/in_file/cad_in_file.h"
#include "app/window/cad_mdi.h"

namespace {

// Adapts the reference manager's form to the launcher's contract, creating it on first use and
// keeping it, so a later SetDrawing only swaps the drawing; Changed is false before the form
// exists, and any modal result but 1 counts as cancel.
class TInFileDialog : public TInFileDialogContract {
public:
  void SetDrawing(TFCadMDI* Drawing) override {
    if (!Form) Form = std::make_unique<TFCadInFile>(Drawing ? Drawing->window() : nullptr);
    Form->Drawing = Drawing;
  }
  bool Changed() const override { return Form && Form->Changed(); }
  int ShowModal() override {
    if (!Form) Form = std::make_unique<TFCadInFile>();
    return Form->ShowModal() == 1 ? mrDialogOk : mrDialogCancel;
  }

private:
  std::unique_ptr<TFCadInFile> Form;
};

}  // namespace

void InstallInFileDialog() {
  ParamDialogFactories().InFile = [] { return std::make_unique<TInFileDialog>(); };
}
