#include <gtest/gtest.h>

#include <vector>

#include "components/commands/qope_item.h"
#include "components/commands/undo_ring.h"

namespace {

// Records which slots the ring asked its owner to write and to read.
struct TRingLog {
  std::vector<int> Saved;
  std::vector<int> Loaded;
  int Changes = 0;

  void Attach(TQUndo& Ring) {
    Ring.OnSave = [this](TQUndo&, std::int32_t Slot) { Saved.push_back(Slot); };
    Ring.OnLoad = [this](TQUndo&, std::int32_t Slot) { Loaded.push_back(Slot); };
    Ring.OnChange = [this](TQUndo&) { ++Changes; };
  }
};

TEST(UndoRing, SavesWrapRoundAndUndoRedoWalkTheRing) {
  TQUndo Ring;
  TRingLog Log;
  Log.Attach(Ring);
  ASSERT_EQ(Ring.Count(), 5);
  for (int i = 0; i < 7; ++i) Ring.Save();
  EXPECT_EQ(Log.Saved, (std::vector<int>{0, 1, 2, 3, 4, 5, 0}));
  EXPECT_EQ(Ring.UndoSteps(), 5);

  for (int i = 0; i < 6; ++i) Ring.Undo();  // the sixth finds nothing to undo
  EXPECT_EQ(Log.Loaded, (std::vector<int>{5, 4, 3, 2, 1}));
  EXPECT_FALSE(Ring.CanUndo());
  ASSERT_TRUE(Ring.CanRedo());

  Log.Loaded.clear();
  for (int i = 0; i < 6; ++i) Ring.Redo();
  EXPECT_EQ(Log.Loaded, (std::vector<int>{2, 3, 4, 5, 0}));
  EXPECT_FALSE(Ring.CanRedo());
  EXPECT_EQ(Log.Changes, 7 + 5 + 5);  // the refused steps fire nothing
}

TEST(UndoRing, FirstSaveIsTheStartingStateAndNewSavesDropRedo) {
  TQUndo Ring;
  TRingLog Log;
  Log.Attach(Ring);
  Ring.Save();
  EXPECT_FALSE(Ring.CanUndo());
  Ring.Save();
  Ring.Save();
  Ring.Undo();
  ASSERT_TRUE(Ring.CanRedo());
  Ring.Save();
  EXPECT_FALSE(Ring.CanRedo());
  EXPECT_EQ(Log.Saved.back(), 2);  // the undone generation is overwritten
}

TEST(UndoRing, ChangingTheCountForgetsEveryGeneration) {
  TQUndo Ring;
  TRingLog Log;
  Log.Attach(Ring);
  Ring.Save();
  Ring.Save();
  Ring.SetCount(5);  // equal: nothing forgotten
  EXPECT_TRUE(Ring.CanUndo());
  Ring.SetCount(3);
  EXPECT_EQ(Ring.CurrentSlot(), -1);
  Ring.Save();
  EXPECT_EQ(Log.Saved.back(), 0);
  EXPECT_FALSE(Ring.CanUndo());
}

TEST(UndoRing, FinalizeLetsTheOwnerDeleteItsSlots) {
  bool Finalized = false;
  {
    TQUndo Ring;
    Ring.OnFinalize = [&](TQUndo&) { Finalized = true; };
  }
  EXPECT_TRUE(Finalized);
}

TEST(CommandItem, WithoutHandlersDoesNothingAndChecksPass) {
  TQopeItem Item;
  Item.DoInit();
  Item.DoFinal();
  Item.DoInput();
  Item.DoDrawX(1);
  Item.DoPaint();
  EXPECT_TRUE(Item.DoBeforeInit());
  EXPECT_TRUE(Item.DoBeforePrev());
  EXPECT_TRUE(Item.DoBeforeNext());
}

TEST(CommandItem, HandlersSeeTheItemAndChecksCanRefuse) {
  TQopeItem Item;
  std::vector<std::string> Calls;
  Item.OnInit = [&](TQopeItem& Sender) { Calls.push_back(&Sender == &Item ? "init" : "?"); };
  Item.OnDrawX = [&](TQopeItem&, std::int32_t Mode) { Calls.push_back("drawx" + std::to_string(Mode)); };
  Item.BeforeInit = [](TQopeItem&, bool& Ok) { Ok = false; };
  Item.DoInit();
  Item.DoDrawX(0);
  EXPECT_EQ(Calls, (std::vector<std::string>{"init", "drawx0"}));
  EXPECT_FALSE(Item.DoBeforeInit());
  EXPECT_TRUE(Item.DoBeforeNext());
}

TEST(CommandItem, ParamsAssignmentCopies) {
  TQopeItem Item;
  std::vector<std::string> Source{"a", "b"};
  Item.SetParams(Source);
  Source.push_back("c");
  EXPECT_EQ(Item.Params(), (std::vector<std::string>{"a", "b"}));
}

}  // namespace

// An owner that cannot write a slot: the ring stays on the last written generation, one
// undo returns there, nothing is redone past it, and the next good save goes on.
TEST(UndoRing, AFailedSaveKeepsWhatTheRingHas) {
  TQUndo Ring;
  TRingLog Log;
  bool fail = false;
  Log.Attach(Ring);
  Ring.OnSave = [&](TQUndo& R, std::int32_t Slot) {
    Log.Saved.push_back(Slot);
    if (fail) R.SaveFailed();
  };
  for (int i = 0; i < 3; ++i) Ring.Save();  // slots 0, 1, 2: two undo steps
  Ring.Undo();
  ASSERT_TRUE(Ring.CanRedo());
  fail = true;
  Ring.Save();
  Ring.Save();  // still failing: the same slot is tried again
  EXPECT_EQ(Log.Saved, (std::vector<int>{0, 1, 2, 2, 2}));
  EXPECT_EQ(Ring.CurrentSlot(), 1);
  EXPECT_TRUE(Ring.HasUnwrittenChange());
  EXPECT_FALSE(Ring.CanRedo());  // slot 2 no longer follows from the drawing
  ASSERT_TRUE(Ring.CanUndo());
  Ring.Undo();  // back to slot 1's generation, without moving
  EXPECT_EQ(Log.Loaded, (std::vector<int>{1, 1}));
  EXPECT_EQ(Ring.UndoSteps(), 1);
  Ring.Undo();
  EXPECT_EQ(Log.Loaded.back(), 0);
  EXPECT_FALSE(Ring.CanUndo());
  fail = false;
  Ring.Save();
  EXPECT_EQ(Log.Saved.back(), 1);
  EXPECT_FALSE(Ring.HasUnwrittenChange());
  // The very first save failing leaves nothing to undo.
  TQUndo fresh;
  fresh.OnSave = [](TQUndo& R, std::int32_t) { R.SaveFailed(); };
  fresh.Save();
  EXPECT_FALSE(fresh.CanUndo());
  EXPECT_EQ(fresh.CurrentSlot(), -1);
}

// Giving back room only shortens how far undo reaches, also from inside a save, and a
// failing save after that does not bring the forgotten steps back.
TEST(UndoRing, KeepUndoStepsForgetsTheOldest) {
  TQUndo Ring;
  TRingLog Log;
  Log.Attach(Ring);
  std::int32_t keep = -1;
  bool fail = false;
  Ring.OnSave = [&](TQUndo& R, std::int32_t) {
    if (keep >= 0) R.KeepUndoSteps(keep);
    if (fail) R.SaveFailed();
  };
  for (int i = 0; i < 5; ++i) Ring.Save();
  EXPECT_EQ(Ring.UndoSteps(), 4);
  keep = 2;
  Ring.Save();
  EXPECT_EQ(Ring.UndoSteps(), 2);
  keep = 1;
  fail = true;
  Ring.Save();
  EXPECT_EQ(Ring.UndoSteps(), 0);  // one kept step was the slot now current
  EXPECT_TRUE(Ring.CanUndo());     // the unwritten change still returns to it
}

// An owner that writes its slots in the background and learns of a failure only when the
// ring is about to move (OnSettle): every sequence ends as if the save had failed at once.
TEST(UndoRing, AFailureFoundWhenTheRingMovesOnEndsAsAFailureAtOnce) {
  enum TStep { Save, FailingSave, Undo, Redo };
  const std::vector<std::vector<TStep>> cases = {
      {Save, Save, FailingSave, Undo},
      {Save, Save, Save, Undo, FailingSave, Save},
      {Save, Save, Save, Undo, FailingSave, Redo, Undo},
      {FailingSave, Save, Undo},
      {Save, FailingSave, FailingSave, Undo, Undo},
  };
  for (const std::vector<TStep>& steps : cases) {
    TQUndo now, later;
    bool failNow = false, failLater = false, pending = false;
    now.OnSave = [&](TQUndo& R, std::int32_t) {
      if (failNow) R.SaveFailed();
    };
    later.OnSave = [&](TQUndo&, std::int32_t) { pending = failLater; };
    later.OnSettle = [&](TQUndo& R) {
      if (pending) R.SaveFailedLater();
      pending = false;
    };
    std::vector<std::int32_t> loadedNow, loadedLater;
    now.OnLoad = [&](TQUndo&, std::int32_t Slot) { loadedNow.push_back(Slot); };
    later.OnLoad = [&](TQUndo&, std::int32_t Slot) { loadedLater.push_back(Slot); };
    for (TStep s : steps) {
      failNow = failLater = s == FailingSave;
      if (s == Save || s == FailingSave) {
        now.Save();
        later.Save();
      } else if (s == Undo) {
        now.Undo();
        later.Undo();
      } else {
        now.Redo();
        later.Redo();
      }
    }
    later.OnSettle(later);
    SCOPED_TRACE(::testing::PrintToString(steps));
    EXPECT_EQ(later.CurrentSlot(), now.CurrentSlot());
    EXPECT_EQ(later.UndoSteps(), now.UndoSteps());
    EXPECT_EQ(later.RedoSteps(), now.RedoSteps());
    EXPECT_EQ(later.HasUnwrittenChange(), now.HasUnwrittenChange());
    EXPECT_EQ(loadedLater, loadedNow);
  }
}
