// The view operations of the drawing surface: the pixel rectangle, the scale and its
// limits, fitting, centring, scrolling, zooming about a point, the fixed range and the
// XOR overlay protocol.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "components/view/qpaint_box.h"

namespace {

void CheckIndex(int Index, const char* What) {
  if (Index < 0 || Index > 3) throw std::out_of_range(std::string("TQPaintBox.") + What + ": Index is out of range");
}

}  // namespace

std::int32_t TQPaintBox::GetLocal(int Index) const {
  CheckIndex(Index, "GetLocal");
  return View.Local[Index];
}

// A rectangle that would lose its width or height is refused; otherwise the view is
// re-centred on its old world centre at the unchanged scale.
void TQPaintBox::SetLocal(int Index, std::int32_t Value) {
  CheckIndex(Index, "SetLocal");
  if (View.Local[Index] == Value) return;
  const std::int32_t Old = View.Local[Index];
  View.Local[Index] = Value;
  if (View.Local[0] < View.Local[2] && View.Local[1] < View.Local[3]) {
    SetCenter((View.World[0] + View.World[2]) / 2, (View.World[1] + View.World[3]) / 2);
  } else {
    View.Local[Index] = Old;
  }
}

void TQPaintBox::SetLocalRect(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  if (X1 == X2 || Y1 == Y2) return;
  if (X1 > X2) std::swap(X1, X2);
  if (Y1 > Y2) std::swap(Y1, Y2);
  View.Local[0] = X1;
  View.Local[1] = Y1;
  View.Local[2] = X2;
  View.Local[3] = 0;
  SetLocal(3, Y2);
}

void TQPaintBox::SetAutoLocalSize(bool Value) {
  FAutoLocalSize = Value;
  if (Value) SetLocalRect(0, 0, width(), height());
}

// The visible world width stays between MinW and MaxW; the maximum wins when the two
// cross.
double TQPaintBox::LimitScale(double S) const {
  const double W = View.Local[2] - View.Local[0];
  if (W <= 0) return S;
  if (S < FMinW / W) S = FMinW / W;
  if (S > FMaxW / W) S = FMaxW / W;
  return S;
}

void TQPaintBox::SetScale(double S) {
  const double Limited = LimitScale(S);
  if (Limited == View.Scale) return;
  View.Scale = Limited;
  SetCenter((View.World[0] + View.World[2]) / 2, (View.World[1] + View.World[3]) / 2);
}

void TQPaintBox::SetMinW(double Value) {
  FMinW = Value;
  ZoomArea(View.World[0], View.World[1], View.World[2], View.World[3], false);
}

void TQPaintBox::SetMaxW(double Value) {
  FMaxW = Value;
  ZoomArea(View.World[0], View.World[1], View.World[2], View.World[3], false);
}

void TQPaintBox::SetCenter(double X, double Y) {
  const double W = (View.Local[2] - View.Local[0]) * View.Scale;
  const double H = (View.Local[3] - View.Local[1]) * View.Scale;
  View.World[0] = X - W / 2;
  View.World[1] = Y - H / 2;
  View.World[2] = View.World[0] + W;
  View.World[3] = View.World[1] + H;
}

// The whole rectangle fits, its longer side (relative to the view) filling the view.
void TQPaintBox::ZoomArea(double X1, double Y1, double X2, double Y2, bool Save) {
  const double SX = X1 == X2 ? -1 : std::fabs(X2 - X1) / (View.Local[2] - View.Local[0]);
  const double SY = Y1 == Y2 ? -1 : std::fabs(Y2 - Y1) / (View.Local[3] - View.Local[1]);
  if (SX > 0 || SY > 0) View.Scale = LimitScale(std::max(SX, SY));
  SetCenter((X1 + X2) / 2, (Y1 + Y2) / 2);
  if (Save) std::copy(View.World, View.World + 4, PrevView);
}

void TQPaintBox::ShiftWorld(double DX, double DY) {
  View.World[0] += DX;
  View.World[2] += DX;
  View.World[1] += DY;
  View.World[3] += DY;
}

void TQPaintBox::ZoomAt(double X, double Y, double NewScale) {
  const double Limited = LimitScale(NewScale);
  double Corners[4];
  for (int i = 0; i < 4; ++i) {
    const double P = i % 2 == 0 ? X : Y;
    Corners[i] = (View.World[i] - P) / View.Scale * Limited + P;
  }
  ZoomArea(Corners[0], Corners[1], Corners[2], Corners[3], false);
}

void TQPaintBox::DoZoomAll() {
  if (OnZoomAll) OnZoomAll(*this);
}

void TQPaintBox::ZoomDefault() {
  if (FJWFixed) ZoomArea(FixedRange[0], FixedRange[1], FixedRange[2], FixedRange[3], false);
  else DoZoomAll();
}

void TQPaintBox::SetJWFixed(bool Value) {
  if (Value) std::copy(View.World, View.World + 4, FixedRange);
  FJWFixed = Value;
  if (OnJWFixed) OnJWFixed(*this);
}

// The owner's overlay (rubber bands, previews) is recorded as shown or hidden so it is
// never drawn or erased twice. The flag modes only record that the owner has drawn or
// erased it itself; cXmUpdate brings back what was wanted before a repaint.
void TQPaintBox::PaintXor(TXorMode aMode) {
  std::uint8_t Mode = aMode;
  const bool Update = aMode == cXmUpdate;
  if (Update) Mode = OverlayWanted;
  if (Mode == OverlayShown) return;
  std::uint8_t State = Mode;
  if (Mode == cXmHide || Mode == cXmFlagHide) State = 0;
  if (Mode == cXmShow || Mode == cXmFlagShow) State = 1;
  OverlayShown = State;
  OverlayWanted = State;
  if ((Mode == cXmHide || Mode == cXmShow || Update) && OnPaintXor) {
    OnPaintXor(*this, State ? cXmShow : cXmHide);
  }
}
