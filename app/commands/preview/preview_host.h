#pragma once
// The command host's service for what the running command shows on the drawing area
// over the drawing: the XOR preview (its drawing in the view the drawing window asks
// for, the updates the input handlers share, the question after errors met while
// drawing) and the drawing area's cursor. The shapes themselves are the host's
// preview state (TPreviewState), which the handlers and the figures read directly.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "foundation/xor_shape.h"

class TFCadSub;
struct TCommandSnap;
struct TPoint2D;
struct TPreviewCommand;
struct TPreviewFrame;

class TPreviewHost {
public:
  explicit TPreviewHost(TFCadSub& Host) : Host(Host) {}
  TPreviewHost(const TPreviewHost&) = delete;
  TPreviewHost& operator=(const TPreviewHost&) = delete;

  // OnDrawX of the items that share the preview.
  void QoiLineDrawX(std::int32_t aMode);
  void BindPreviews();
  // Runs Draw on the canvas of the view the drawing window asks for (only the drawing
  // area with DrawingAreaOnly), then shows the touched pixels and reports errors.
  void DrawInView(bool DrawingAreaOnly, const std::function<void(TPreviewFrame&)>& Draw);
  // The values the preview of the running command depends on.
  TPreviewCommand GatherPreviewCommand() const;
  // Hides the preview, stores the new shapes and shows it again, only when a shape
  // differs byte for byte (or the shown mark is of another snap kind); true when it did.
  bool ChangePreview(std::initializer_list<std::pair<TXorShape*, TXorShape>> Changes);
  // The cursor circle of 5 pixels about (X, Y) on the current drawing's area.
  TXorShape CursorCircleAt(double X, double Y) const;

  // The updates the input handlers share: each compares the new shape(s) with the
  // stored ones and only when they differ hides the preview, stores them and shows it
  // again.
  enum class THitTest { Entry0, WholeList, None };  // A, A-prime, A0
  void PreviewFollowHit(const TXorShape& Shape, const TCommandSnap& Snap, std::uint8_t KeyStep,
                        THitTest Test = THitTest::Entry0);
  void PreviewCursorMark(const TXorShape& Shape, const TCommandSnap& Snap);      // B
  void PreviewRubberLine(const TXorShape& Shape, bool HiddenTest = false);       // C
  void PreviewRubberPair(const TXorShape& B, const TXorShape& C, bool HiddenTest = false);  // C2
  void PreviewMarkWithHits(const TXorShape& Shape, const TCommandSnap& Snap);    // D
  void PreviewAnchor(const TPoint2D& Anchor);                                    // E
  // B followed by C with its hidden test, drawn once.
  void PreviewMarkAndRubberLine(const TXorShape& Mark, const TCommandSnap& Snap, const TXorShape& Band);

  // The drawing area's cursor (a platform cursor id); unchanged when it shows it already.
  void SetDrawCursor(int Cursor);

  // Errors met while drawing: asked about once the drawing is over.
  std::vector<std::int64_t> ErrorTicks;
  bool ErrorQuestionQueued = false;
  void NoteDrawErrors(const std::string& FirstMessage);

private:
  TFCadSub& Host;
};
