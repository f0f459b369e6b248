#pragma once
// The measure command: a chain of distances, one circle's circumference, the angle
// between two rays, coordinates from an origin, a polygon's area and centroid, or one
// circle's area, with its results shown in the measuring panel and the result grid and,
// on request, written into the drawing as a text.

#include <cstdint>
#include <string>

#include "app/commands/cad_command.h"
#include "app/commands/preview/preview_steps.h"
#include "app/commands/prompt_rows.h"
#include "foundation/geometry_types.h"

struct TCommandSnap;
struct TMeasureInput;
struct TMeasureLook;

// First waits for the first point (or the circle of the circle kinds), Next for the
// next point, Third for the angle's third point; Text and Table while a result is
// being placed as a single-line or a table text. No step reaches AnglePointGuide:
// the angle's third-point guide is given to it. Text has the number of the angle-
// reference pick of other commands (cStepAngleRef, 77); this command has no such pick,
// so the two never meet in one command, and the number stays what it always was.
namespace MeasureStep {
enum : std::uint8_t {
  First = 0, Next = PreviewStep::MeasureNext, Third = PreviewStep::MeasureThird, AnglePointGuide = 3,
  Text = PreviewStep::MeasureText, Table = 79,
};
}

class TMeasureCommand final : public TCadCommand {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;
  bool ShowPanels(int Tag, int& BarWidth) override;

  void QoiMeasureInit();
  void QoiMeasureInput();
  void QoiMeasureFinal();
  // Starts measuring again for the kind chosen: an empty path, the first step, the
  // header of the kind and its empty results.
  void StartMeasure();
  // The results of the path (or the picked circle) in the measuring panel and the grid.
  void ShowMeasureResult();
  // Writing a result into the drawing (the measuring panel's two placement buttons).
  void SB_MeasureInpTextClick();
  void SB_MeasureInpListClick();

  struct TMeasureWork {
    double Ray1 = 0, Ray2 = 0;  // the angle's first and second ray (radians)
    double Radius = 0;          // the radius of the angle's arc
    double AngleResult = 0;     // degrees: the turn of the last completed angle
  } MeasureState;
  bool MeasureFieldsFinite = true;  // the result fields hold numbers (not a damaged measurement)
  std::uint8_t RememberedMeasureKind = 0;

private:
  void WriteMeasureHeader();
  void MeasurePreview(const TCommandSnap& Snap);
  void MeasureAccept(const TCommandSnap& Snap);
  void MeasureAngleStep(const TCommandSnap& Snap);
  void MeasureStepBack();
  void AppendMeasureRecord(const TPoint2D& From, const TPoint2D& To);
  void RedrawMeasureRecord(std::int32_t Index);
  void SetMeasureCell(int Row, int Col, const std::string& Text);
  TMeasureLook MeasureLook() const;
  TMeasureInput MeasureInput() const;
  void ShowMeasureList(bool Visible);
  std::string ComposeMeasureTextNow(bool Table) const;
  bool MeasureWritable() const;
  void EnterMeasurePlacement(std::uint8_t PlacementStep);
  void LeaveMeasurePlacement(const TPoint2D& ParkAt);
  void FollowMeasureTextPoint(const TCommandSnap& Snap);
  void CancelMeasurePlacement();
  void PlaceMeasureText(const TCommandSnap& Snap);
};

const TPromptRows& MeasurePrompts();
