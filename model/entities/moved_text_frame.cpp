#include "model/entities/moved_text_frame.h"

#include <cmath>
#include <cstring>

namespace {

bool SameBits(double A, double B) { return std::memcmp(&A, &B, sizeof A) == 0; }

// What CalcTextFrame measures a text record's frame by, other than its base point.
bool SameFrameValues(const TMeasuredTextFrame& A, const TCadRec& B) {
  return A.Kind == CadKind::Text && B.Kind == CadKind::Text && A.TextId == B.TextId && A.FontId == B.FontId &&
         A.Posi == B.Posi && A.TextIniID == B.TextIniID && A.Dire == B.Dire && SameBits(A.Angle, B.Angle) &&
         SameBits(A.Width, B.Width) && SameBits(A.Height, B.Height) && SameBits(A.Pitch, B.Pitch);
}

}  // namespace

TMeasuredTextFrame TMeasuredTextFrame::Of(const TCadRec& Text) {
  TMeasuredTextFrame f;
  f.Kind = Text.Kind, f.Posi = Text.Posi, f.TextIniID = Text.TextIniID, f.Dire = Text.Dire;
  f.TextId = Text.TextId, f.FontId = Text.FontId;
  f.Angle = Text.Angle, f.Width = Text.Width, f.Height = Text.Height, f.Pitch = Text.Pitch;
  f.BoxOrgX = Text.Box.OrgX, f.BoxOrgY = Text.Box.OrgY, f.BoxWidth = Text.Box.Width, f.BoxHeight = Text.Box.Height;
  f.MKX = Text.MKX, f.MKY = Text.MKY;
  return f;
}

bool MovedTextFrameWithin(const TCadRec& Measured, const TCadRec& Moved, TRect2D& Within) {
  return MovedTextFrameWithin(TMeasuredTextFrame::Of(Measured), Moved, Within);
}

bool MovedTextFrameWithin(const TMeasuredTextFrame& Measured, const TCadRec& Moved, TRect2D& Within) {
  if (!SameFrameValues(Measured, Moved)) return false;
  const double reach = std::fabs(Measured.BoxWidth) + std::fabs(Measured.BoxHeight);
  const double x = Measured.BoxOrgX + (Moved.MKX - Measured.MKX), y = Measured.BoxOrgY + (Moved.MKY - Measured.MKY);
  // The frame's corners are rounded where they lie, before and after the move: the
  // slack is taken relative to the largest value either way.
  const double size = reach + std::fabs(Measured.BoxOrgX) + std::fabs(Measured.BoxOrgY) + std::fabs(Measured.MKX) +
                      std::fabs(Measured.MKY) + std::fabs(Moved.MKX) + std::fabs(Moved.MKY);
  const double spread = reach + 1e-9 * size + 1e-300;
  if (!std::isfinite(size) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(spread)) return false;
  Within = TRect2D{x - spread, y - spread, x + spread, y + spread};
  return true;
}
