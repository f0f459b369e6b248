#pragma once
// The popups of a chain being entered point by point, the continuous line's
// (`PM_PolyLine`) and the free polygon's (`PM_OC`): commit the pending segments as one
// polyline, a closed polygon or separate lines, take the last point back, or drop
// them all. While the segments wait no undo generation is recorded; a commit records
// one.

class QMenu;
class TFCadSub;

class TChainPopups {
public:
  // Builds both popups and hands the panel host their commits (PMK_OC2_OkClick for the
  // continuous line, PMK_OC_OkClick for the free polygon).
  explicit TChainPopups(TFCadSub& Host);
  TChainPopups(const TChainPopups&) = delete;
  TChainPopups& operator=(const TChainPopups&) = delete;

  QMenu* PM_PolyLine = nullptr;
  QMenu* PM_OC = nullptr;
  void PMK_OC2_CancelClick();
  void PMK_OC_CancelClick();
  void PMK_OC_AllCancelClick();
  // Drops the chain's last pending segment and redraws what it and the closing line
  // covered; false when nothing was pending (the step goes back to 0).
  bool TakeBackPendingPoint();
  void CommitPendingPolyline();
  void CommitPendingPolygon();

private:
  TFCadSub& Host;
};
