#pragma once
// "選択データ変更" of the text panel, which the text panel's button and the change
// command's confirm both use: every selected element takes the current line type, pen,
// layer or line width as checked; texts are restyled with the text type or with the
// panel's font, sizes and styles, and may get the box's text as new content.

class TFCadSub;

class TTextBulkChange {
public:
  explicit TTextBulkChange(TFCadSub& Host) : Host(Host) {}
  TTextBulkChange(const TTextBulkChange&) = delete;
  TTextBulkChange& operator=(const TTextBulkChange&) = delete;

  // The text panel's button: asks before several texts get the box's text, rewrites the
  // selection and records one undo generation.
  void SC_Update_OkClick();
  // The selected elements rewritten with what the panel checks (the box's text as new
  // content when the last button press chose so).
  void ApplyTextPanelNow();
  bool TextReplace = false;

private:
  TFCadSub& Host;
};
