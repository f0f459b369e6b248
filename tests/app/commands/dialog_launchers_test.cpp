// The parameter dialog launchers: what they fill in, what comes back for each modal
// result, and that a dialog is released whatever happens.
#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

#include "app/commands/dialog_launchers.h"
#include "model/records/string_pool.h"
#include "platform/message_box.h"

namespace {
// A rotate dialog that answers from a queue and doubles what it was given.
struct TFakeRotate : TRotateDialogContract {
  // The launcher builds its dialog through the factory, so a test never holds the instance;
  // answers, the live count and the throw switch are static to be reachable from outside.
  static inline std::deque<int> Answers;
  static inline int Alive = 0;
  static inline bool ThrowOnGet = false;
  TFakeRotate() { ++Alive; }
  ~TFakeRotate() override { --Alive; }
  // Each launch uses up one answer, so a test must queue one beforehand: front() on an empty deque
  // is undefined.
  int ShowModal() override {
    const int a = Answers.front();
    Answers.pop_front();
    return a;
  }
  void SetParams(std::uint8_t M, std::int32_t C, double A) override { Mode = M, Count = C, Angle = A; }
  void GetParams(std::uint8_t& M, std::int32_t& C, double& A) override {
    M = std::uint8_t(Mode + 1);
    // Throwing between the first and second writes leaves the mode changed but count and angle
    // untouched, which makes a partial store visible to the caller.
    if (ThrowOnGet) throw std::runtime_error("store failed");
    C = Count * 2;
    A = Angle * 2;
  }
  std::uint8_t Mode = 0;
  std::int32_t Count = 0;
  double Angle = 0;
};

struct TFakeInfo : TElementInfoDialogContract {
  // Counts constructions and is not lowered on destruction, so zero proves that the factory was
  // never called.
  static inline int Made = 0;
  TFakeInfo() { ++Made; }
  int ShowModal() override { return mrDialogOk; }
  void LoadEntityInfo(TQPaintBox*, std::int32_t, TElementInfoArrays&) override {}
  bool ApplyEntityInfo(TQPaintBox*, std::int32_t Index, TElementInfoArrays& Data) override {
    // A visible mark in the caller's array, showing that the launcher went on to apply the
    // dialog's data.
    Data.Elements[Index].Kind = 2;
    return true;
  }
};

class DialogLaunchersTest : public ::testing::Test {
protected:
  // The factories and the fakes' statics outlive a single test, so leftovers from an earlier one
  // are cleared here.
  void SetUp() override {
    ParamDialogFactories().Rotate = [] { return std::make_unique<TFakeRotate>(); };
    ParamDialogFactories().ElementInfo = [] { return std::make_unique<TFakeInfo>(); };
    TFakeRotate::Answers.clear();
    TFakeRotate::ThrowOnGet = false;
    TFakeInfo::Made = 0;
  }
  void TearDown() override { ParamDialogFactories() = TParamDialogFactories{}; }
};
}  // namespace

TEST_F(DialogLaunchersTest, RotateWritesBackForEveryResultButCancel) {
  struct Case {
    int Result;
    std::uint8_t Mode;
    double Angle;
    // Starting from mode 3, angle 45 and count 2, the fake returns 3 + 1 = 4, 45 * 2 = 90 and 2 *
    // 2 = 4; a cancel must keep the starting values.
    std::int32_t Count;
  } cases[] = {{mrDialogCancel, 3, 45, 2}, {mrDialogOk, 4, 90, 4}, {6, 4, 90, 4}};
  for (const Case& c : cases) {
    TFakeRotate::Answers.push_back(c.Result);
    std::uint8_t mode = 3;
    double angle = 45;
    std::int32_t count = 2;
    EXPECT_EQ(ExecRotateDialog(mode, angle, count), c.Result);
    EXPECT_EQ(mode, c.Mode) << c.Result;
    EXPECT_EQ(angle, c.Angle) << c.Result;
    EXPECT_EQ(count, c.Count) << c.Result;
    EXPECT_EQ(TFakeRotate::Alive, 0);
  }
}

TEST_F(DialogLaunchersTest, AThrowingStoreReachesTheCallerAfterTheDialogIsFreed) {
  TFakeRotate::Answers.push_back(mrDialogOk);
  TFakeRotate::ThrowOnGet = true;
  std::uint8_t mode = 1;
  double angle = 10;
  std::int32_t count = 1;
  EXPECT_THROW(ExecRotateDialog(mode, angle, count), std::runtime_error);
  EXPECT_EQ(TFakeRotate::Alive, 0);
  EXPECT_EQ(mode, 2);  // written before the failure
  // A completed store would have made this 20.
  EXPECT_EQ(angle, 10);
}

TEST_F(DialogLaunchersTest, ElementInfoOpensNothingForIndexZero) {
  TAry_CadRec elements, blockRecs;
  // Elements are addressed from 1, so this single element is index 1 and index 0 means none.
  elements.SetLength(1);
  TAry_BlockG blocks;
  TAry_PicRec pictures;
  TAry_Hatching hatchings;
  TAry_CadCutArea areas;
  TStrPool pool;
  TElementInfoArrays data{elements, blocks, blockRecs, pictures, hatchings, areas, pool};
  EXPECT_FALSE(ExecElementInfoDialog(nullptr, 0, data));
  EXPECT_EQ(TFakeInfo::Made, 0);
  EXPECT_TRUE(ExecElementInfoDialog(nullptr, 1, data));
  EXPECT_EQ(elements[1].Kind, 2);
  // Without an installed dialog nothing opens.
  ParamDialogFactories().Compass = nullptr;
  double a = 1, d = 2;
  std::uint8_t k = 3;
  EXPECT_FALSE(ExecCompassDialog(a, d, k));
  EXPECT_EQ(a, 1);
}

TEST_F(DialogLaunchersTest, ALauncherWithoutItsDialogSaysSoNamingTheDialog) {
  // Removes the fakes that SetUp installed, so every launcher below finds no dialog.
  ParamDialogFactories() = TParamDialogFactories{};
  ResetMessageBoxTestState();
  double a = 1, d = 2, r = 1, x = 1, y = 1;
  std::uint8_t k = 3, mode = 0;
  std::int32_t count = 0;
  EXPECT_FALSE(ExecCompassDialog(a, d, k));
  EXPECT_EQ(ExecRotateDialog(mode, a, count), mrDialogCancel);
  EXPECT_EQ(ExecScaleDialog(mode, r, x, y, count), mrDialogCancel);
  EXPECT_EQ(ExecMoveDialog(x, y, d, a, count), mrDialogCancel);
  const auto& shown = ShownMessageBoxes();
  // Must stop the test on a mismatch, because the loop indexes the four titles by the number of
  // boxes shown.
  ASSERT_EQ(shown.size(), 4u);
  // Same order as the four launcher calls above.
  const char* titles[] = {"方位記号", "回転", "拡大・縮小", "移動"};
  for (std::size_t i = 0; i < shown.size(); ++i)
    EXPECT_EQ(shown[i].Request.Text, std::string("「") + titles[i] + "」ダイアログはまだ用意されていません");
  ResetMessageBoxTestState();
}
