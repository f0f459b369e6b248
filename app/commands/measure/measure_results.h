#pragma once
// The results of a measurement as the measuring panel and the result grid show them:
// real lengths of the write area in the chosen unit, rounded as chosen, angles in
// degrees or degrees-minutes-seconds. Plain functions of the measured path (or the
// picked element) and the panel's choices; no widget is touched here.

#include <cstdint>
#include <string>
#include <vector>

#include "app/commands/measure/measure_command.h"
#include "foundation/geometry_types.h"
#include "model/records/cad_rec.h"

// How the results read: the unit row (0 mm, 1 cm, 2 m), the rounding row (0 half up,
// 1 down, 2 up), the decimals (0..15), degrees-minutes-seconds, interior angles.
struct TMeasureLook {
  int Unit = 0;
  int Rounding = 0;
  int Digits = 2;
  bool Dms = false;
  bool Interior = false;
};

// What was measured: the path (records 1..Count, in the coordinates of each record's
// area) or the picked element, and the write area's scale N / D.
struct TMeasureInput {
  std::uint8_t Kind = MeasureKind::Distance;
  const TAry_CadRec* Recs = nullptr;
  std::int32_t Count = 0;
  std::uint8_t Step = MeasureStep::First;
  TPoint2D FirstPoint;             // the polygon's first vertex while its path is empty (area coordinates)
  double AngleResult = 0;          // degrees, the turn of the last completed angle
  bool AngleRunning = false;       // the third point of an angle is being shown
  double RayStartDeg = 0, RayEndDeg = 0;
  const TCadRec* Element = nullptr;  // the picked circle, arc or ellipse (kinds 1 and 5)
  double ScaleNum = 1;
  std::int32_t ScaleDen = 1;
};

struct TMeasureCell {
  std::int32_t Row = 0, Col = 0;
  std::string Text;
};

struct TMeasureOutput {
  // False when nothing but the panel's layout changes (no element picked).
  bool HasValues = false;
  std::vector<TMeasureCell> Cells;
  std::int32_t RowsNeeded = 0;      // grid rows the cells reach (the header row included)
  double TotalDist = 0, Dist = 0;   // the two numeric fields, rounded
  bool FieldsFinite = true;         // both fields hold a number the drawing may take
  std::string Kakudo;               // the third field's text
};

// The grid's header row of a kind ("No." and the column titles).
std::vector<std::string> MeasureHeader(std::uint8_t Kind);
// Length factor U of the unit row (1, 0.1, 0.001; 1 for any other row) and area factor A.
double MeasureLengthFactor(int Unit);
double MeasureAreaFactor(int Unit);
// The unit label beside the numeric fields: "mm", "cm", " m", empty for other rows.
std::string MeasureUnitLabel(int Unit);

// X rounded as Look says, with exactly Look.Digits decimals. A value too large for the
// rounding is written as it is; one that is not finite as "---".
std::string MeasureRoundedText(const TMeasureLook& Look, Extended X);
Extended MeasureRounded(const TMeasureLook& Look, Extended X);
// An angle in degrees as its text ("12.50°" or "12°30′00″"), right-aligned with leading
// blanks to at least Width Shift-JIS bytes (never cut).
std::string MeasureAngleText(const TMeasureLook& Look, double Degrees, std::size_t Width = 15);
// Text right-aligned with leading blanks to at least Width bytes.
std::string RightAligned(const std::string& Text, std::size_t Width);

TMeasureOutput ComputeMeasureResult(const TMeasureInput& In, const TMeasureLook& Look);

// The text a measurement is written as: the two numeric fields (Total, Dist) in the
// general float form and the third field's text (Kakudo) trimmed, with the unit of
// Unit; the table variant writes areas as "mm2" and "cm2".
std::string ComposeMeasureText(std::uint8_t Kind, int Unit, bool Table, double Total, double Dist,
                               const std::string& Kakudo);
