#pragma once
// The block dialogs, opened through one contract each: "ブロック定義" (the name and
// base point of a block made from the selection), the internal block insert (the
// block, its scales, angle and array) and the block management. The dialogs install their factories; without
// one the launcher tells the user the dialog is not there yet and reports cancel.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/records/cad_arrays.h"

class TFCadMDI;

constexpr int mrBlockOk = 1;
constexpr int mrBlockCancel = 2;
constexpr int mrBlockPickBase = 6;  // "基点を指示"

// "ブロック定義": for a group the name is hidden (NameShown false). OK refuses an empty
// name ("ブロック名称が入力されていません") and one in Names ("すでに同じブロック名称が
// 存在します").
class TBlockNameDialogContract {
public:
  virtual ~TBlockNameDialogContract() = default;
  bool NameShown = true;
  std::vector<std::string> Names;  // the drawing's block names
  std::string Name;
  std::string EX, EY;              // the base point as the dialog shows it
  virtual int ShowModal() = 0;
};

// The internal block insert: the chosen block (index into the drawing's blocks), the
// explode switch, the scales, the angle (degrees), the copies along X and Y (at least 1)
// and their pitches.
class TBlockInsertDialogContract {
public:
  virtual ~TBlockInsertDialogContract() = default;
  TFCadMDI* Drawing = nullptr;
  std::int32_t Block = -1;
  bool Explode = false;
  double XScale = 1.0, YScale = 1.0, Angle = 0;
  std::int32_t XCount = 1, YCount = 1;
  double XPitch = 0, YPitch = 0;
  virtual int ShowModal() = 0;
};

// "ブロックデータの削除と名称変更": deletes unused block definitions of Drawing or
// renames one, working on the drawing directly; Changed tells whether it did either.
class TBlockDelDialogContract {
public:
  virtual ~TBlockDelDialogContract() = default;
  TFCadMDI* Drawing = nullptr;
  bool Changed = false;
  virtual int ShowModal() = 0;
};

struct TBlockDialogFactories {
  std::function<std::unique_ptr<TBlockNameDialogContract>()> BlockName;
  std::function<std::unique_ptr<TBlockInsertDialogContract>()> BlockInsert;
  std::function<std::unique_ptr<TBlockDelDialogContract>()> BlockDel;
};
TBlockDialogFactories& BlockDialogFactories();

// The checks of the name dialog's OK: the message for a refused name, empty when the
// name may be taken.
std::string BlockNameRefusal(const std::string& Name, const std::vector<std::string>& Names);
