#pragma once
// One PDF content stream built in memory: the drawing of a page, or the cell of a
// tiling pattern. Each operation appends operators as text, one per line ended by a
// single CR; the stream is Flate-compressed when the file is written.
//
// The stream keeps a small drawing state (font, character size, line width, join and
// cap, three colours, text spacing, line style with its dash array, the saved states)
// which the composite operations write themselves, so a caller sets fields and calls
// one operation per element. Coordinates and lengths are points in the page's user
// space (origin lower left, y up); angles are radians, counter-clockwise.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/pdf_sxf/pdf_object.h"
#include "platform/float_text.h"

// Flags of TPDFContents::TextOut.
enum : std::uint8_t {
  pdfTextBold = 1,
  pdfTextItalic = 2,
  pdfTextStrikeOut = 4,
  pdfTextUnderline = 8,
};

class TPDFContents : public TPDFObject {
public:
  explicit TPDFContents(TPDFMaker& Maker);
  void WriteBody(TStream& Stream) override;

  // The operator text written so far (Shift-JIS and ASCII bytes).
  const std::string& OperatorText() const { return Ops; }

  // --- Drawing state, set directly ---
  std::string FontName;     // face of TextOut; "@" first: vertical writing
  float CharHeight = 10;    // vertical text scale, points
  float CharWidth = 0;      // horizontal text scale; callers set it before writing text
  float LineWidth = 1;
  std::uint8_t LineJoin = 0;
  std::uint8_t LineCap = 0;
  std::int32_t FillColor = 0, TextColor = 0, StrokeColor = 0;  // colour values, black
  float Leading = 0, CharSpace = 0, WordSpace = 0;
  bool ClipEndsPath = false;  // clip operators also end the path ("W n")

  // --- Single operators: one line each ---
  void MoveTo(Extended X, Extended Y);
  void LineTo(Extended X, Extended Y);
  void CurveTo(Extended X1, Extended Y1, Extended X2, Extended Y2, Extended X3, Extended Y3);
  void Rectangle(Extended X, Extended Y, Extended Width, Extended Height);
  void ClosePath();   // h
  void Fill();        // f
  void Stroke();      // S
  void CloseStroke(); // s
  void FillStroke();  // B
  void EndPath();     // n
  void Clip();        // W
  void EoClip();      // W*
  void GSave();       // q, not counted
  void GRestore();    // Q, not counted
  void PushState();   // q, counted
  void PopState();    // Q while a counted state is open
  void WriteLineWidth(Extended Width);
  void SetLineJoin(std::uint8_t Join);
  void SetLineCap(std::uint8_t Cap);  // nothing for cap 0, the initial state
  void SetFillColor(std::int32_t Color);
  void SetStrokeColor(std::int32_t Color);
  void SelectPatternColorSpace();
  void SetPatternColor(std::int32_t Color, std::int32_t PatternNo);
  void SetDash(Extended On, Extended Off, Extended Phase);
  // The first Count values of Values (stopping at one that is not positive).
  void SetDashArray(const double* Values, std::int32_t Count, Extended Phase);
  void DoImage(std::int32_t Index);

  // --- State setters: write nothing ---
  void SetLineWidth(float Width);  // a negative width becomes 1
  // 0 no line, 1 solid, 2 to 5 built-in dash patterns, 6 the pattern of SetDashPattern.
  void SetLineStyle(std::uint8_t Style);
  std::uint8_t LineStyle() const { return Style; }
  // Millimetre lengths up to the entry before the first zero after the first entry (at
  // most 100, an odd last one dropped). A list without such a zero raises.
  void SetDashPattern(const std::vector<double>& Values);
  std::int32_t DashCount() const { return DashCount_; }
  bool DashActive() const { return DashActive_; }

  // --- Composite operations ---
  void DrawLine(Extended X1, Extended Y1, Extended X2, Extended Y2);
  void FillRect(bool ClipIt, Extended X1, Extended Y1, Extended X2, Extended Y2);
  // Points (X[i], Y[i]) for i < Count; nothing below 2 points. A Count beyond the
  // arrays raises.
  void DrawPolyline(const std::vector<float>& X, const std::vector<float>& Y, std::int32_t Count, bool FillIt,
                    bool Closed, bool ClipIt, bool ClipOnly, bool Restore);
  // Point 0 starts, every further three points are one cubic segment; nothing below 3.
  void DrawBezier(const std::vector<float>& X, const std::vector<float>& Y, std::int32_t Count, bool FillIt,
                  bool Closed, bool ClipIt, bool ClipOnly, bool Restore);
  // An elliptic arc: radius RX along the ellipse's own x axis, RY along its y axis, the
  // ellipse turned by Rotation, from parameter StartAngle to EndAngle (>= StartAngle).
  void DrawArc(bool FillIt, bool Closed, Extended CX, Extended CY, Extended RX, Extended RY, Extended Rotation,
               Extended StartAngle, Extended EndAngle, bool ClipIt, bool ClipOnly, bool Restore);
  void DrawEllipse(bool FillIt, Extended X1, Extended Y1, Extended X2, Extended Y2);
  // Image XObject Index stretched to Width x Height with its lower-left corner at (X, Y),
  // turned about that corner; an index that names no image raises "無効なXObjectID".
  void DrawImage(std::int32_t Index, Extended X, Extended Y, Extended Width, Extended Height, Extended Angle);
  void SetImageMatrix(Extended X, Extended Y, Extended Width, Extended Height, Extended Angle);

  // --- Text ---
  void BeginText();  // BT
  void EndText();    // ET
  void NextLine();   // T*
  // Selects the font registered for Name at size 1.
  void SetFont(const std::string& Name);
  void SetTextColor(std::int32_t Color);
  void SetLeading(Extended Value);
  void SetCharSpace(Extended Value);
  void SetWordSpace(Extended Value);
  void SetTextRenderMode(std::uint8_t Mode);
  void ShowText(const std::string& Text);     // literal string, ( ) \ escaped
  void ShowTextHex(const std::string& Text);  // hexadecimal string
  void SetCharSize(float Width, float Height);
  void SetFontSize(float Size);
  // One text object: Text (Shift-JIS, lines split at CR with an optional LF) from the
  // baseline start (X, Y) along Angle, then its underline and strike-out bars.
  void TextOut(std::uint8_t Flags, const std::string& Text, float X, float Y, float Angle, bool UseRenderMode,
               std::uint8_t RenderMode);
  void SetTextMatrix(std::uint8_t Flags, float X, float Y, float Angle);

private:
  struct TPaint {
    bool Fill, Closed, Clip, ClipOnly, Restore;
  };
  enum class TDashUse { Line, Polyline, Bezier, Arc };

  void Put(const std::string& Line);
  void DashPrelude(TDashUse Use, bool Restore);
  void ResetDash() { SetDash(0, 0, 0); }
  void WriteDashArray() { SetDashArray(Dash.data(), DashCount_, 0); }
  void Paint(const TPaint& P, bool EvenOdd);
  void PolylinePoints(const std::vector<float>& X, const std::vector<float>& Y, std::int32_t Count);
  void DashedPolyline(const std::vector<float>& X, const std::vector<float>& Y, std::int32_t Count,
                      const TPaint& P);
  void ArcSegments(bool FillIt, Extended CX, Extended CY, Extended RX, Extended RY, Extended Rotation,
                   Extended StartAngle, Extended EndAngle);
  Extended TextLength(const std::string& Text) const;
  void ShowLines(const std::string& Text);
  void WriteBoldSettings(std::uint8_t Flags);
  void TextBars(std::uint8_t Flags, Extended Length, Extended X, Extended Y, Extended Angle);

  std::string Ops;
  std::uint8_t Style = 1;
  std::array<double, 100> Dash{};
  std::int32_t DashCount_ = 0;
  bool DashActive_ = false;
  std::int32_t SavedDepth = 0;
  bool StateOpen = false;
  bool BoldActive = false;
  std::uint8_t LastRenderMode = 0;
};
