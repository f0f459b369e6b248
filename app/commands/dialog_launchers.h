#pragma once
// The parameter dialogs of the commands, opened by one contract: the launcher makes
// the dialog (from the factory that the dialog's own code installs), fills it from the
// caller's values, shows it modally and copies the values back when the user
// confirmed. The dialog is released when the launcher ends, also when an exception
// passes (the caller's values may then be partly written). OK is the modal result 1,
// cancel 2.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "model/environment/draw_data.h"
#include "model/records/cad_arrays.h"

class QWidget;
class TFCadMDI;
class TQPaintBox;
class TStrPool;
struct TSunpoDTL;  // the dimension detail record of the dimension commands
struct TSnapshotIds;
using TDimDetailRec = TSunpoDTL;

constexpr int mrDialogOk = 1;
constexpr int mrDialogCancel = 2;

class TParamDialog {
public:
  virtual ~TParamDialog() = default;
  virtual int ShowModal() = 0;
};

class TGridDialogContract : public TParamDialog {
public:
  virtual void LoadFromDrawing(const TGridRec& Grid) = 0;
  virtual void StoreToDrawing(TGridRec& Grid) = 0;
};

// The element arrays of a drawing, as the element information dialog may change them.
struct TElementInfoArrays {
  TAry_CadRec& Elements;
  TAry_BlockG& Blocks;
  TAry_CadRec& BlockRecs;
  TAry_PicRec& Pictures;
  TAry_Hatching& Hatchings;
  TAry_CadCutArea& Areas;
  TStrPool& Pool;
  TDrawData* Env = nullptr;  // the drawing's environment (pens, layers, line patterns, text styles)
  TSnapshotIds* Ids = nullptr;  // the drawing's last ids, raised when a reference is reloaded
  QWidget* Owner = nullptr;     // the drawing window, owner of the reload's messages
};

class TElementInfoDialogContract : public TParamDialog {
public:
  virtual void LoadEntityInfo(TQPaintBox* Surface, std::int32_t Index, TElementInfoArrays& Data) = 0;
  // Writes the edits back; false when the operator edited no row, nothing then written.
  virtual bool ApplyEntityInfo(TQPaintBox* Surface, std::int32_t Index, TElementInfoArrays& Data) = 0;
};

class TRotateDialogContract : public TParamDialog {
public:
  virtual void SetParams(std::uint8_t Mode, std::int32_t CopyCount, double Angle) = 0;
  virtual void GetParams(std::uint8_t& Mode, std::int32_t& CopyCount, double& Angle) = 0;
};

class TScaleDialogContract : public TParamDialog {
public:
  virtual void SetParams(std::uint8_t Mode, std::int32_t CopyCount, double YRatio, double XRatio, double Ratio) = 0;
  virtual void GetParams(std::uint8_t& Mode, std::int32_t& CopyCount, double& YRatio, double& XRatio, double& Ratio) = 0;
};

class TMoveDialogContract : public TParamDialog {
public:
  virtual void SetParams(std::int32_t CopyCount, double Angle, double Dist, double DY, double DX) = 0;
  virtual void GetParams(std::int32_t& CopyCount, double& Angle, double& Dist, double& DY, double& DX) = 0;
};

class TDimDetailDialogContract : public TParamDialog {
public:
  std::uint8_t Mode = 0;
  TTextStyleTable TextStyles{};
  virtual void SetDimData(std::int32_t Style, const TDimDetailRec& Rec) = 0;
  virtual void GetDimData(TDimDetailRec& Rec) = 0;
};

class TCompassDialogContract : public TParamDialog {
public:
  virtual void SetCompassData(std::uint8_t Kind, double Diameter, double Angle) = 0;
  virtual void GetCompassData(std::uint8_t& Kind, double& Diameter, double& Angle) = 0;
};

// "外部参照ファイル管理" on one drawing window; after OK, Changed tells whether a
// reference's file or path mode was changed.
class TInFileDialogContract : public TParamDialog {
public:
  virtual void SetDrawing(TFCadMDI* Drawing) = 0;
  virtual bool Changed() const = 0;
};

// "ﾂｰﾙﾊﾟﾚｯﾄ表示設定": the check boxes of the grid's rows 0..16 stand for the main
// window's tool bars TB_1..TB_17 (row n for TB_n+1); Remember is its check box
// CHB_ToolMem (whether the tool bars' places are kept between runs).
constexpr int ToolBarCount = 17;
using TToolBarFlags = std::array<bool, ToolBarCount>;
class TToolCustomDialogContract : public TParamDialog {
public:
  virtual void SetToolFlags(const TToolBarFlags& Visible, bool Remember) = 0;
  virtual void GetToolFlags(TToolBarFlags& Visible, bool& Remember) = 0;
};

// The factories the dialogs install ("グリッドピッチ調整", "要素情報", "回転",
// "拡大・縮小", "移動", "寸法詳細", "方位記号"); a launcher without one opens nothing
// and tells the user that the dialog is not there yet (DialogNotReadyMessage).
struct TParamDialogFactories {
  std::function<std::unique_ptr<TGridDialogContract>()> Grid;
  std::function<std::unique_ptr<TElementInfoDialogContract>()> ElementInfo;
  std::function<std::unique_ptr<TRotateDialogContract>()> Rotate;
  std::function<std::unique_ptr<TScaleDialogContract>()> Scale;
  std::function<std::unique_ptr<TMoveDialogContract>()> Move;
  std::function<std::unique_ptr<TDimDetailDialogContract>()> DimDetail;
  std::function<std::unique_ptr<TCompassDialogContract>()> Compass;
  std::function<std::unique_ptr<TInFileDialogContract>()> InFile;
  std::function<std::unique_ptr<TToolCustomDialogContract>()> ToolCustom;
};
TParamDialogFactories& ParamDialogFactories();
std::string DialogNotReadyMessage(const std::string& Title);
// Installs the factory of "寸法詳細" (the main window does at start).
void InstallDimDetailDialog();
// Installs the factory of "外部参照ファイル管理" (the main window does at start).
void InstallInFileDialog();
// Installs the factory of "要素情報" (the main window does at start).
void InstallElementInfoDialog();
// Installs the factories of "回転", "拡大・縮小", "移動", "グリッドピッチ調整" and
// "方位記号" (the main window does at start).
void InstallParamDialogs();
// Installs the factory of "ﾂｰﾙﾊﾟﾚｯﾄ表示設定"; its row of the drawing-defaults program's
// tool bar shows only when that program is installed.
void InstallToolCustomDialog(bool CompanionPresent);

// The duplicate criteria of the duplicate-line removal: false on cancel, which leaves
// them; otherwise they take the dialog's check boxes.
bool ExecOverlapDialog(bool& ByLayer, bool& ByColor, bool& ByPen);
// The origin of a drawing area typed in sheet millimetres: OriginX, OriginY are the
// current origin the dialog shows for absolute entry. On OK (true) X and Y are the
// typed values, absolute or relative to the current origin as Absolute says.
bool ExecOriginDialog(double OriginX, double OriginY, double& X, double& Y, bool& Absolute);
// The about box owned by Owner, shown modally.
void ExecAboutDialog(QWidget* Owner = nullptr);

// The current drawing's grid; true on OK.
bool ExecGridDialog();
// True when OK wrote edits back (the caller then records an undo step); false without a
// dialog when Index is 0, after Cancel, and after an OK with no row edited.
bool ExecElementInfoDialog(TQPaintBox* Surface, std::int32_t Index, TElementInfoArrays& Data);
// The modal result; every result but cancel writes the values back.
int ExecRotateDialog(std::uint8_t& Mode, double& Angle, std::int32_t& CopyCount);
int ExecScaleDialog(std::uint8_t& Mode, double& Ratio, double& XRatio, double& YRatio, std::int32_t& CopyCount);
int ExecMoveDialog(double& DX, double& DY, double& Dist, double& Angle, std::int32_t& CopyCount);
bool ExecDimDetailDialog(std::uint8_t Mode, std::int32_t Style, TDimDetailRec& DimRec);
bool ExecCompassDialog(double& Angle, double& Diameter, std::uint8_t& Kind);
// The reference manager on Drawing: true when OK changed a reference, which is then
// recorded as one undo generation of the drawing (so the drawing counts as modified).
bool ExecInFileDialog(TFCadMDI* Drawing);
// The tool-bar dialog on the 17 visibility flags and the remember flag; on OK (true)
// both take the dialog's check boxes, otherwise they stay.
bool ExecToolCustomDialog(TToolBarFlags& Visible, bool& Remember);
