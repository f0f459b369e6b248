#pragma once
// The rich-text editor of drawing texts, so far without its window: the lines and
// their cells kept in step, the caret format (the format of newly typed text) carried
// into the selected cells, the caret and selection moves, and the whole-editor
// operations the formatted-text conversions use (copying an editor, placing the
// selection by byte offsets, vertical writing). Painting, keyboard and mouse handling
// and the measuring of characters build on this class.
//
// Positions are 0-based byte columns and line numbers; byte offsets over the whole text
// count the bytes of the lines only, not the line breaks.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "model/text/rich_edit_cells.h"

class QWidget;

struct TSRichPosition {
  std::int32_t Col = 0;
  std::int32_t Line = 0;
  bool operator==(const TSRichPosition& O) const { return Col == O.Col && Line == O.Line; }
  bool operator!=(const TSRichPosition& O) const { return !(*this == O); }
};

class TCustomSRichEdit {
public:
  using TNotifyEvent = std::function<void(TCustomSRichEdit& Sender)>;
  using TPixelSizeEvent = std::function<void(TCustomSRichEdit& Sender, double Size, std::int32_t& RSize)>;

  explicit TCustomSRichEdit(QWidget* Owner = nullptr);
  virtual ~TCustomSRichEdit();
  TCustomSRichEdit(const TCustomSRichEdit&) = delete;
  TCustomSRichEdit& operator=(const TCustomSRichEdit&) = delete;

  // --- Fields (the editor's state) ---
  bool LinesLocked = false;
  TCustomStrings Lines;
  TCells Cells;
  TCells_AryInt LineHeights;
  TCellInfo CaretFormat;
  std::int32_t SelStartValue = 0;
  std::int32_t SelectedByteCount = 0;
  double UnitsPerPixel = 0.75;  // 72 / 96 pixels per inch: sizes in points
  double PixelsPerUnit = 2.0;
  bool AutoLocalMode = false;
  bool ContentChanged = false;
  bool PlacementReady = true;
  bool KeepCaretFormat = false;
  bool Vertical = false;
  bool VerticalRotate = false;
  std::int32_t MaxLength = 0;
  std::int32_t MeasureSize = 10000;
  std::int32_t CaretCol = 0;
  std::int32_t CaretLine = 0;
  TSRichPosition CaretCopy;
  TSRichPosition LastCaret, Anchor, ActiveEnd, SelFrom, SelTo;
  std::int32_t BlockColor = 0, LayerColor = 0, PenColor = 0;
  TNotifyEvent OnChange, OnSelectionChange;
  TPixelSizeEvent OnPixelSize;
  QWidget* Parent = nullptr;

  // --- Control ---
  QWidget* GetOwner() const { return Owner; }
  void SetParent(QWidget* Value) { Parent = Value; }
  bool GetVisible() const { return Visible; }
  void SetVisible(bool Value);
  void SetAutoLocalMode(bool Value);
  void SetScale(double Value);
  // Lines removed; one empty line remains.
  void Clear();
  void SetVertical(bool Value);
  void SetVerticalRotate(bool Value);
  // The face for the writing direction ("@" form in vertical writing).
  std::string VerticalFontName(const std::string& Name) const;

  // --- Cells ---
  // The caret format: changing its attributes restyles the selected characters.
  TCellInfo& GetCurCellInfo() { return CaretFormat; }
  // Copies Source's lines, the cells both editors have and Source's caret format, and
  // puts the caret at the start. False when there is no Source.
  bool AssignEditor(TCustomSRichEdit* Source);
  // A measured copy of Template for the character Text (one or two bytes). Measuring
  // glyphs belongs to the editor's drawing; this model copies the template.
  virtual TCellInfo MeasureCell(const std::string& Text, const TCellInfo& Template);
  void Relayout();
  void CountTextBytes();
  void MeasureLineHeights();

  // --- Caret and selection ---
  void SetCaretCol(std::int32_t Col);
  void SetCaretLine(std::int32_t Line);
  void CollapseSelection();
  void ExtendSelection();
  void SelectionChanged();
  std::int32_t GetSelLength() const;
  void SetSelStart(std::int32_t Offset);
  void SetSelLength(std::int32_t Count);
  // The caret's display; the model has none.
  virtual void SetCaretActive(bool /*On*/) {}

  // --- The handlers that keep the cells in step ---
  void LinesAssigned();
  void LinesCleared();
  void LineAdded();
  void LineDeleted(std::int32_t Index);
  void LineInserted(std::int32_t Index);
  void LinesExchanged(std::int32_t Index1, std::int32_t Index2);
  void LineMoved(std::int32_t CurIndex, std::int32_t NewIndex);
  void CurCellChanged(TCellChanges Changes);
  void ApplyToSelection(TCellChanges Attribute);
  void DoChange();
  // Sizing the box to its content and repainting belong to the editor's window.
  virtual void AutoSizeToContent() {}
  virtual void Repaint() {}

protected:
  // An empty line at the end, with its head cell also while the notifications are held.
  void AddEmptyLine();

private:
  void BindCaretFormat();
  void BuildLineCells(TCellItem& Item, const std::string& Line, const TCellInfo& Template);
  std::int32_t PixelValue(double Size, bool AllowEvent);
  void RemeasureAll();

  QWidget* Owner = nullptr;
  bool Visible = true;
};
