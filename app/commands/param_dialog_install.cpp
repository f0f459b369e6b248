// The parameter dialogs behind the launchers' contracts, and the launchers of the small
// dialogs that need no stand-in: the duplicate criteria, the numeric origin and the
// about box.
#include "app/commands/dialog_launchers.h"
#include "app/dialogs/params/compass_dialog.h"
#include "app/dialogs/params/grid_dialog.h"
#include "app/dialogs/params/param_dialogs.h"
#include "app/dialogs/params/small_dialogs.h"
#include "app/dialogs/tool_bars/tool_custom.h"

namespace {

// The contract and the form order their arguments differently, and this class only reorders them.
// The setters take values, so a count and an angle swapped there would convert without a compile
// error.
class TRotateDialog : public TRotateDialogContract {
public:
  void SetParams(std::uint8_t Mode, std::int32_t CopyCount, double Angle) override { Form.SetParams(Mode, CopyCount, Angle); }
  void GetParams(std::uint8_t& Mode, std::int32_t& CopyCount, double& Angle) override {
    // The form hands back the angle before the copy count, unlike its own SetParams.
    Form.GetParams(Mode, Angle, CopyCount);
  }
  int ShowModal() override { return Form.ShowModal(); }
  TFDlgRot Form;
};

class TScaleDialog : public TScaleDialogContract {
public:
  void SetParams(std::uint8_t Mode, std::int32_t CopyCount, double YRatio, double XRatio, double Ratio) override {
    // The contract runs from the count to the common ratio and the form the other way round. Three
    // neighbouring doubles give the compiler nothing to check, so the order has to be kept by hand
    // here and in GetParams.
    Form.SetParams(Mode, Ratio, XRatio, YRatio, CopyCount);
  }
  void GetParams(std::uint8_t& Mode, std::int32_t& CopyCount, double& YRatio, double& XRatio, double& Ratio) override {
    Form.GetParams(Mode, Ratio, XRatio, YRatio, CopyCount);
  }
  int ShowModal() override { return Form.ShowModal(); }
  TFDlgRatio Form;
};

class TMoveDialog : public TMoveDialogContract {
public:
  void SetParams(std::int32_t CopyCount, double Angle, double Dist, double DY, double DX) override {
    // Again the reverse of the contract's order: DX comes first here and the copy count last.
    Form.SetParams(DX, DY, Dist, Angle, CopyCount);
  }
  void GetParams(std::int32_t& CopyCount, double& Angle, double& Dist, double& DY, double& DX) override {
    Form.GetParams(DX, DY, Dist, Angle, CopyCount);
  }
  int ShowModal() override { return Form.ShowModal(); }
  TFDlgMove Form;
};

class TGridDialog : public TGridDialogContract {
public:
  void LoadFromDrawing(const TGridRec& Grid) override { Form.LoadFromDrawing(Grid); }
  void StoreToDrawing(TGridRec& Grid) override { Form.StoreToDrawing(Grid); }
  int ShowModal() override { return Form.ShowModal(); }
  TFDlgGrid Form;
};

class TCompassDialog : public TCompassDialogContract {
public:
  void SetCompassData(std::uint8_t Kind, double Diameter, double Angle) override {
    Form.SetCompassData(Kind, Diameter, Angle);
  }
  void GetCompassData(std::uint8_t& Kind, double& Diameter, double& Angle) override {
    Form.GetCompassData(Kind, Diameter, Angle);
  }
  // The compass form reports acceptance as 1; every other result is turned into a cancel.
  int ShowModal() override { return Form.ShowModal() == 1 ? mrDialogOk : mrDialogCancel; }
  TFCad_Compass Form;
};

}  // namespace

namespace {

// The tool-bar dialog lists the first sixteen bars; the numeric-input bar (the last
// flag) is not among its rows and keeps its state.
class TToolCustomDialog : public TToolCustomDialogContract {
public:
  explicit TToolCustomDialog(bool CompanionPresent) : Form(CompanionPresent) {}
  void SetToolFlags(const TToolBarFlags& Visible, bool Remember) override {
    // The full set of flags is kept because the form takes only ToolBarRowCount of them.
    // GetToolFlags needs the rest.
    Shown = Visible;
    std::array<bool, ToolBarRowCount> rows{};
    for (std::size_t r = 0; r < rows.size(); ++r) rows[r] = Visible[r];
    Form.SetFlags(rows, Remember);
  }
  void GetToolFlags(TToolBarFlags& Visible, bool& Remember) override {
    // Start from the flags handed in, then overwrite those that have a row. In the other order the
    // rows' answers would be lost; without this line a flag beyond the rows would come back with
    // whatever the caller's variable held.
    Visible = Shown;
    const std::array<bool, ToolBarRowCount> rows = Form.Flags();
    for (std::size_t r = 0; r < rows.size(); ++r) Visible[r] = rows[r];
    Remember = Form.SavePositions();
  }
  int ShowModal() override { return Form.exec() == QDialog::Accepted ? mrDialogOk : mrDialogCancel; }

private:
  TFCadToolCustom Form;
  TToolBarFlags Shown{};
};

}  // namespace

void InstallToolCustomDialog(bool CompanionPresent) {
  // The flag is captured by value because the factory runs after this function has returned.
  ParamDialogFactories().ToolCustom = [CompanionPresent] { return std::make_unique<TToolCustomDialog>(CompanionPresent); };
}

void InstallParamDialogs() {
  TParamDialogFactories& f = ParamDialogFactories();
  // Each call of a factory builds a new dialog that the caller owns, so no form outlives its use
  // or shares values with the next one.
  f.Rotate = [] { return std::make_unique<TRotateDialog>(); };
  f.Scale = [] { return std::make_unique<TScaleDialog>(); };
  f.Move = [] { return std::make_unique<TMoveDialog>(); };
  f.Grid = [] { return std::make_unique<TGridDialog>(); };
  f.Compass = [] { return std::make_unique<TCompassDialog>(); };
}

// The three flags go in as the first state of the check boxes and come back changed only when the
// dialog was not cancelled, so a caller can pass its stored settings directly.
bool ExecOverlapDialog(bool& ByLayer, bool& ByColor, bool& ByPen) {
  TFOverLap d;
  d.SetLayerCheck(ByLayer);
  d.SetColorCheck(ByColor);
  d.SetPenCheck(ByPen);
  // Every result but cancel counts as acceptance here, whereas ExecOriginDialog asks for OK
  // itself.
  if (d.ShowModal() == mrDialogCancel) return false;
  ByLayer = d.GetLayerCheck();
  ByColor = d.GetColorCheck();
  ByPen = d.GetPenCheck();
  return true;
}

// OriginX and OriginY only feed the dialog. X, Y and Absolute are written on OK alone, so the
// caller must not read them after a false result unless it set them before.
bool ExecOriginDialog(double OriginX, double OriginY, double& X, double& Y, bool& Absolute) {
  TFCadGenten d;
  d.OriginX = OriginX;
  d.OriginY = OriginY;
  if (d.ShowModal() != mrDialogOk) return false;
  X = d.GetX();
  Y = d.GetY();
  Absolute = d.IsAbsolute();
  return true;
}

void ExecAboutDialog(QWidget* Owner) {
  TFCad_Ver d(Owner);
  d.ShowModal();
}
