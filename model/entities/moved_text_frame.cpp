#include "model/entities/moved_text_frame.h"

#include <cmath>
#include <cstring>

namespace {

bool SameBits(double A, double B) { return std::memcmp(&A, &B, sizeof A) == 0; }

// What CalcTextFrame measures a text record's frame by, other than its base point.
bool SameFrameValues(const TCadRec& A, const TCadRec& B) {
  return A.Kind == CadKind::Text && B.Kind == CadKind::Text && A.TextId == B.TextId && A.FontId == B.FontId &&
         A.Posi == B.Posi && A.TextIniID == B.TextIniID && A.Dire == B.Dire && SameBits(A.Angle, B.Angle) &&
         SameBits(A.Width, B.Width) && SameBits(A.Height, B.Height) && SameBits(A.Pitch, B.Pitch);
}

}  // namespace

bool MovedTextFrameWithin(const TCadRec& Measured, const TCadRec& Moved, TRect2D& Within) {
  if (!SameFrameValues(Measured, Moved)) return false;
  const TCadBox& box = Measured.Box;
  const double reach = std::fabs(box.Width) + std::fabs(box.Height);
  const double x = box.OrgX + (Moved.MKX - Measured.MKX), y = box.OrgY + (Moved.MKY - Measured.MKY);
  // The frame's corners are rounded where they lie, before and after the move: the
  // slack is taken relative to the largest value either way.
  const double size = reach + std::fabs(box.OrgX) + std::fabs(box.OrgY) + std::fabs(Measured.MKX) +
                      std::fabs(Measured.MKY) + std::fabs(Moved.MKX) + std::fabs(Moved.MKY);
  const double spread = reach + 1e-9 * size + 1e-300;
  if (!std::isfinite(size) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(spread)) return false;
  Within = TRect2D{x - spread, y - spread, x + spread, y + spread};
  return true;
}
