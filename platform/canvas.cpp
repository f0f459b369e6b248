/*
 * Holds the drawing state of a canvas and readies its device for drawing. Calls reach the pixels
 * in two ways: Painter opens a QPainter on demand and brings its clip and origin up to date, while
 * PrepareDirect describes the image's rows so that pixels can be written without a painter. Both
 * rest on Applied, whose flags say which derived values still match the canvas's fields, so code
 * that changes a field must clear the flags depending on it. The font is realised only when first
 * asked for, and saved states are copies of the tools, modes, origin and clip that ApplyState puts
 * back.
 */
#include "platform/canvas.h"

#include <QPaintDevice>
#include <algorithm>

#include "platform/canvas_state.h"
#include "platform/system_colors.h"

using namespace canvas_detail;

// The colour value has red in its low byte, the pixel has blue there: a resolved 0x0000FF becomes
// 0xFFFF0000. The alpha is always 0xFF.
QRgb CanvasColorToPixel(std::int32_t Colour) {
  const auto c = static_cast<std::uint32_t>(SystemColorToRgb(Colour));
  return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Drops the alpha, so the result lies between 0 and 0xFFFFFF and cannot be mistaken for the -1
// that Pixel gives outside the image.
std::int32_t CanvasPixelToColor(QRgb P) { return std::int32_t(qRed(P) | (qGreen(P) << 8) | (qBlue(P) << 16)); }

TLogFont DefaultCanvasFont() {
  TLogFont font;
  font.Height = -12;
  font.FaceName = "ＭＳ Ｐゴシック";
  return font;
}

TCanvas::TCanvas() : Applied(std::make_unique<TPainterState>()), Font(DefaultCanvasFont()) {}

TCanvas::TCanvas(QImage* Image)
    : Target(Image), Device(Image), Applied(std::make_unique<TPainterState>()), Font(DefaultCanvasFont()) {}

TCanvas::TCanvas(QPaintDevice* Other)
    : Device(Other), Applied(std::make_unique<TPainterState>()), Font(DefaultCanvasFont()) {
  // An image passed as a plain paint device still becomes Target, so that the pixel calls work on
  // it.
  if (Other && Other->devType() == QInternal::Image) Target = static_cast<QImage*>(Other);
}

TCanvas::TCanvas(std::int32_t Width, std::int32_t Height)
    : Applied(std::make_unique<TPainterState>()), Font(DefaultCanvasFont()) {
  // Applied must exist by now, as SetSize writes to it; Device is still null, so SetSize does not
  // take the canvas for one on a caller's device.
  SetSize(Width, Height);
}

// Ends the painter on the device, which is why a caller's device must outlive the canvas.
TCanvas::~TCanvas() { ReleaseDevice(); }

// --- The painter ---

QPainter* TCanvas::Painter() {
  if (!Device || Device->width() <= 0 || Device->height() <= 0) return nullptr;
  // A copy of the image taken meanwhile shares its pixels: the painter would draw into
  // the copy too. Opening the painter again parts the two.
  if (Paint && Target && !Target->isDetached()) ReleaseDevice();
  if (!Paint) {
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(Device)) return nullptr;
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    Paint = std::move(painter);
    // A new painter has neither the clip nor the origin of the one before, so what was noted as
    // applied no longer holds.
    Applied->ResetKeepingOutlines();
  }
  if (!Applied->ClipValid) {
    // Clip regions are in device pixels: set them without the origin's translation.
    Paint->resetTransform();
    if (Clipped) {
      // Qt's raster engine keeps clipping off after setClipping(false) even when a
      // region is set afterwards: switch it on again first.
      Paint->setClipping(true);
      Paint->setClipRegion(Clip);
    } else
      Paint->setClipping(false);
    Applied->ClipValid = true;
    // The transform was reset for the clip, so the origin has to be set again below.
    Applied->OriginValid = false;
  }
  if (!Applied->OriginValid) {
    // With the origin at (10, 20), logical point (15, 25) lands on device pixel (5, 5).
    Paint->setTransform(QTransform::fromTranslate(-WindowOrg.X, -WindowOrg.Y));
    Applied->OriginValid = true;
  }
  ++Draws;
  return Paint.get();
}

void TCanvas::ReleaseDevice() {
  if (Paint) Paint->end();
  Paint.reset();
}

bool TCanvas::CanMixPixels() const { return Target && Target->width() > 0 && Target->height() > 0; }

// Returns the description kept in Applied while it still fits the image, otherwise a new one. The
// pointer leads to that shared description, which a later call may rewrite, so use it at once.
const TCanvas::TDirectTarget* TCanvas::PrepareDirect() {
  const TDirectTarget& direct = Applied->Direct;
  if (!Target || !direct.Describes(*Target)) return DescribeTarget();
  ++Draws;
  return &direct;
}

// PrepareDirect's description made afresh (kept apart so that the common call, which
// only tests the one it has, stays short).
const TCanvas::TDirectTarget* TCanvas::DescribeTarget() {
  TDirectTarget& direct = Applied->Direct;
  // Cleared first, so that the early return below leaves no old description in use.
  direct.Valid = false;
  if (!CanMixPixels()) return nullptr;
  // Writing into a shared image would part it from the buffer the painter draws on.
  if (Paint && !Target->isDetached()) ReleaseDevice();
  direct.Rows = TImageRows(*Target);
  direct.Image = Target;
  direct.Key = Target->cacheKey();  // after bits(), which moves it on
  direct.Format = Target->format();
  direct.Clip = RasterClip();
  direct.Valid = true;
  ++Draws;
  return &direct;
}

TRasterClip TCanvas::RasterClip() const {
  TPainterState& a = *Applied;
  const QSize size(Width(), Height());
  // The size is compared here, so a resized image needs no flag; a changed clip does.
  if (a.RasterClipValid && a.RasterClipSize == size) return a.RasterClip;
  TRasterClip clip;
  clip.Box = QRect(QPoint(0, 0), size);
  if (Clipped) {
    clip.Box &= Clip.boundingRect();
    // Points at the Clip member, not at a copy. A change to Clip or Clipped must also clear
    // RasterClipValid, or the box kept beside it would be out of date.
    if (Clip.rectCount() > 1) clip.Region = &Clip;
  }
  a.RasterClip = clip;
  a.RasterClipSize = size;
  a.RasterClipValid = true;
  return clip;
}

QColor TCanvas::DrawColour(std::int32_t Colour, TPenMode Mode) const {
  const QRgb p = CanvasColorToPixel(Colour);
  return QColor::fromRgb(IsCopyLike(Mode) ? CopyLikeColour(Mode, p) : p);
}

const QPen& TCanvas::DrawPen() {
  if (!Applied->PenValid) {
    Applied->Pen = MakeQPen(PenValue, DrawColour(PenValue.Color, PenValue.Mode));
    Applied->PenValid = true;
  }
  return Applied->Pen;
}

const QBrush& TCanvas::DrawBrush() {
  if (!Applied->BrushValid) {
    // The brush has no mix mode of its own and takes the pen's.
    Applied->Brush = MakeQBrush(BrushValue, DrawColour(BrushValue.Color, PenValue.Mode));
    Applied->BrushValid = true;
  }
  return Applied->Brush;
}

// --- Tools ---

void TCanvas::SetPen(const TCanvasPen& Value) {
  if (Value == PenValue) return;
  PenValue = Value;
  // The brush goes stale as well, because its colour is worked out with the pen's mode.
  Applied->PenValid = Applied->BrushValid = Applied->RasterPenValid = false;
}
void TCanvas::SetBrush(const TCanvasBrush& Value) {
  // Most elements keep the brush of the one before: its drawing brush stays valid. The
  // background is set again all the same, as SetBkMode and SetBkColor may have changed it.
  if (Value != BrushValue) {
    BrushValue = Value;
    Applied->BrushValid = false;
  }
  BackgroundFromBrush();
}

std::int32_t TCanvas::SetBkMode(std::int32_t Mode) {
  const std::int32_t old = BkMode;
  // An unknown mode changes nothing, yet the current one is still returned; the fill mode, arc
  // direction and stretch mode setters do the same.
  if (Mode == TRANSPARENT || Mode == OPAQUE) BkMode = Mode;
  return old;
}
std::int32_t TCanvas::SetBkColor(std::int32_t Value) {
  const std::int32_t old = BkColor;
  BkColor = Value;
  return old;
}
std::int32_t TCanvas::SetPolyFillMode(std::int32_t Mode) {
  const std::int32_t old = FillMode;
  if (Mode == ALTERNATE || Mode == WINDING) FillMode = Mode;
  return old;
}
std::int32_t TCanvas::SetArcDirection(std::int32_t Direction) {
  const std::int32_t old = ArcDirection;
  if (Direction == AD_COUNTERCLOCKWISE || Direction == AD_CLOCKWISE) ArcDirection = Direction;
  return old;
}
std::int32_t TCanvas::SetStretchBltMode(std::int32_t Mode) {
  const std::int32_t old = StretchMode;
  if (Mode >= BLACKONWHITE && Mode <= HALFTONE) StretchMode = Mode;
  return old;
}

// --- Coordinates and device ---

TCanvasPoint TCanvas::SetWindowOrg(std::int32_t X, std::int32_t Y) {
  const TCanvasPoint old = WindowOrg;
  WindowOrg = {X, Y};
  // Only the painter's transform goes stale: the direct pixel calls subtract WindowOrg each time.
  Applied->OriginValid = false;
  return old;
}

void TCanvas::SetPixelsPerInch(std::int32_t Value) { Dpi = std::max(Value, 0); }

std::int32_t TCanvas::GetDeviceCaps(std::int32_t Index) const {
  // A set Dpi comes first, then the device's own value; an image counts as 96 whatever resolution
  // it carries.
  const std::int32_t dpiX = Dpi ? Dpi : (Device && !Target ? Device->logicalDpiX() : 96);
  const std::int32_t dpiY = Dpi ? Dpi : (Device && !Target ? Device->logicalDpiY() : 96);
  const auto mm = [](std::int32_t Pixels, std::int32_t PerInch) {
    // Whole millimetres, rounded down: 800 pixels at 96 dpi give 203200 / 960 = 211. The product
    // is taken in 64 bits so that it cannot overflow.
    return PerInch > 0 ? std::int32_t(std::int64_t(Pixels) * 254 / (PerInch * 10)) : 0;
  };
  switch (Index) {
    case LOGPIXELSX: return dpiX;
    case LOGPIXELSY: return dpiY;
    case HORZRES:
    case PHYSICALWIDTH: return Width();
    case VERTRES:
    case PHYSICALHEIGHT: return Height();
    case HORZSIZE: return mm(Width(), dpiX);
    case VERTSIZE: return mm(Height(), dpiY);
    case BITSPIXEL: return Target ? Target->depth() : 32;
    case PLANES: return 1;
    default: return 0;
  }
}

// An image answers without the paint device's virtual metric call.
std::int32_t TCanvas::Width() const { return Target ? Target->width() : Device ? Device->width() : 0; }
std::int32_t TCanvas::Height() const { return Target ? Target->height() : Device ? Device->height() : 0; }

void TCanvas::SetSize(std::int32_t W, std::int32_t H) {
  // A caller's device keeps its size; a canvas that only measured has no device and gets an image
  // of its own here.
  if (Device && !Owned) return;
  // The painter and the described rows refer to the old image, which is freed when Owned is
  // replaced, so both are given up first.
  ReleaseDevice();
  Applied->Direct.Valid = false;
  // A negative size counts as 0. Device is then set but empty, and Painter returns null for it.
  Owned = std::make_unique<QImage>(std::max(W, 0), std::max(H, 0), QImage::Format_RGB32);
  Owned->fill(0xFF000000u);
  Target = Owned.get();
  Device = Owned.get();
}

std::int32_t TCanvas::Pixel(std::int32_t X, std::int32_t Y) const {
  // Takes device coordinates, so unlike SetPixel it does not subtract the window origin.
  if (!Target || X < 0 || Y < 0 || X >= Width() || Y >= Height()) return -1;
  return CanvasPixelToColor(Target->pixel(X, Y));
}

void TCanvas::SetPixel(std::int32_t X, std::int32_t Y, std::int32_t Colour) {
  const TDirectTarget* direct = PrepareDirect();
  if (!direct) {
    if (QPainter* p = Painter()) {
      p->setPen(ToQColor(Colour));
      p->drawPoint(X, Y);
      // The painter now carries this pixel's colour, so the pen kept for drawing must not pass as
      // the one applied.
      Applied->PenValid = false;
    }
    return;
  }
  // No painter transform works here, so the origin is subtracted by hand.
  RasterPixel(direct->Rows, direct->Clip, X - WindowOrg.X, Y - WindowOrg.Y, CanvasColorToPixel(Colour), pmCopy);
}

// Readies the image and converts the colour once for the whole run. Without an image each point
// goes through SetPixel, and Bounds, which only saves tests, is not used.
template <class TPoint>
void TCanvas::SetPointPixels(const TPoint* Points, std::int32_t Count, std::int32_t DX, std::int32_t DY,
                             std::int32_t Colour, const TCanvasRect* Bounds) {
  if (!Points || Count <= 0) return;
  const TDirectTarget* direct = PrepareDirect();
  if (!direct) {
    for (std::int32_t i = 0; i < Count; ++i) SetPixel(Points[i].X + DX, Points[i].Y + DY, Colour);
    return;
  }
  const auto pixel = CanvasColorToPixel(Colour);
  // Offset and origin are joined into one shift: with DX 10 and origin X 4, a point at X 3 lands
  // on column 9.
  RasterPixels(direct->Rows, direct->Clip, Points, Count, DX - WindowOrg.X, DY - WindowOrg.Y, pixel, pmCopy, Bounds);
}

void TCanvas::SetPixels(const TCanvasPoint* Points, std::int32_t Count, std::int32_t DX, std::int32_t DY,
                        std::int32_t Colour, const TCanvasRect* Bounds) {
  SetPointPixels(Points, Count, DX, DY, Colour, Bounds);
}

void TCanvas::SetPixels(const TCanvasOffset* Points, std::int32_t Count, std::int32_t DX, std::int32_t DY,
                        std::int32_t Colour, const TCanvasRect* Bounds) {
  SetPointPixels(Points, Count, DX, DY, Colour, Bounds);
}

// --- Saved states ---

TCanvas::TState TCanvas::CurrentState() const {
  // The values are matched by position, so their order must follow TState's. The resolution and
  // the recorded path are not part of a state.
  return {Font, Color, CharExtra, Mapping, PenValue, BrushValue, BkMode, BkColor, FillMode, ArcDirection,
          StretchMode, CopyModeValue, WindowOrg, Position, Clipped, Clip};
}

std::int32_t TCanvas::SaveDC() {
  Saved.push_back(CurrentState());
  return std::int32_t(Saved.size());
}

bool TCanvas::RestoreDC(std::int32_t Level) {
  const std::int32_t count = std::int32_t(Saved.size());
  // With three states saved, -1 gives index 2 and level 2 gives index 1; level 0 gives -1 and
  // fails.
  const std::int32_t index = Level < 0 ? count + Level : Level - 1;
  if (index < 0 || index >= count) return false;
  // Copied before the resize, which destroys this entry along with those above it.
  const TState s = Saved[std::size_t(index)];
  Saved.resize(std::size_t(index));
  ApplyState(s);
  return true;
}

// Defined here, where TState is complete: the unique_ptr needs the full type to delete it.
TCanvas::TKeptState::TKeptState() = default;
TCanvas::TKeptState::~TKeptState() = default;

void TCanvas::KeepState(TKeptState& Out) const {
  Out.State = std::make_unique<TState>(CurrentState());
}

// The kept state is not used up and can be put back again; an empty one changes nothing.
void TCanvas::PutBackState(const TKeptState& In) {
  if (In.State) ApplyState(*In.State);
}

void TCanvas::ApplyState(const TState& s) {
  SetFont(s.Font);
  Color = s.Color;
  CharExtra = s.CharExtra;
  Mapping = s.Mapping;
  SetPen(s.Pen);
  // Set without SetBrush, since the background comes from the saved state and may differ from the
  // one the brush implies.
  BrushValue = s.Brush;
  BkMode = s.BkMode;
  BkColor = s.BkColor;
  FillMode = s.FillMode;
  ArcDirection = s.ArcDirection;
  StretchMode = s.StretchMode;
  CopyModeValue = s.CopyMode;
  WindowOrg = s.WindowOrg;
  Position = s.Position;
  Clipped = s.Clipped;
  Clip = s.Clip;
  // Brush, origin and clip were written without their setters, so the applied state is reset once,
  // after the last field.
  Applied->ResetKeepingOutlines();
}

// --- Font ---

void TCanvas::SetFont(const TLogFont& Value) {
  if (Real && Value == Font) return;
  if (Real) {
    bool kept = false;
    // A font already in the ring is not stored twice, which would push out another one.
    for (const auto& recent : RecentFonts) kept = kept || recent.second == Real;
    if (!kept) {
      RecentFonts[NextRecentFont] = {Font, Real};
      NextRecentFont = static_cast<std::uint8_t>((NextRecentFont + 1) % RecentFonts.size());
    }
  }
  // Comes after the ring entry is written, as that pairs the old logical font with its realised
  // one.
  Font = Value;
  Real.reset();
}

const TRealFont& TCanvas::RealFont() const {
  if (!Real) {
    // A font held before is the one the cache would give: a realised font depends on
    // nothing but its logical font.
    for (const auto& recent : RecentFonts)
      if (recent.second && recent.first == Font) {
        Real = recent.second;
        return *Real;
      }
    Real = RealiseFont(Font);
  }
  return *Real;
}

TTextMetrics TCanvas::GetTextMetrics() const {
  TTextMetrics tm = RealFont().Metrics();
  // Underline and strike-out are taken from the logical font and set on a copy, leaving the
  // realised font's metrics as they are.
  tm.Underlined = Font.Underline;
  tm.StruckOut = Font.StrikeOut;
  return tm;
}

std::int32_t TCanvas::SetTextCharacterExtra(std::int32_t Extra) {
  const std::int32_t old = CharExtra;
  CharExtra = Extra;
  return old;
}
