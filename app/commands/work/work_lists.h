#pragma once
// The command host's service for its work lists on the screen: the region of the pick
// buffers and of the flagged elements invalidated after a change, and the keeping of a
// picked element as pick 1, 2 or 3 (highlighted, its segment kept as a reference
// segment, a copy in the main window's pending list).

class TFCadSub;
struct TCommandSnap;

class TWorkLists {
public:
  explicit TWorkLists(TFCadSub& Host) : Host(Host) {}
  TWorkLists(const TWorkLists&) = delete;
  TWorkLists& operator=(const TWorkLists&) = delete;

  // Invalidates the region of the pick buffers (of one of them) and of the flagged
  // elements, 45 pixels wider; nothing when it is empty.
  void InvalidateWorkLists();
  void InvalidateWorkList1();
  void InvalidateWorkList2();
  void InvalidateWorkList3();
  // Keeps the element just picked as pick 1, 2 or 3; false when it cannot be kept.
  // Pick 1 also takes the step to the second pick; picks 2 and 3 leave the step to
  // the caller.
  bool KeepPick1(const TCommandSnap& Snap);
  bool KeepPick2(const TCommandSnap& Snap);
  bool KeepPick3(const TCommandSnap& Snap);

private:
  TFCadSub& Host;
};
