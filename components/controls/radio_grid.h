#pragma once
// A one-column grid of radio rows (the variant lists of the option panels and the
// command bars): exactly one row is chosen and carries the check mark.

#include <QTableWidget>
#include <functional>
#include <string>
#include <vector>

class TRadioGrid : public QTableWidget {
public:
  explicit TRadioGrid(QWidget* Parent = nullptr);

  // Rows := Captions (Shift-JIS), the first one chosen.
  void SetRows(const std::vector<std::string>& Captions);
  int Row() const { return currentRow(); }
  void SetRow(int Row);

  std::function<void(TRadioGrid&, int Row)> OnRowChanged;

  // Exactly as large as its rows: the grid sits in the command bars beside one-line
  // controls and must never make a bar taller than its rows need.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
  // The height of Rows rows as the grid draws them, frame included.
  int HeightForRows(int Rows) const;
  // How many rows a grid of Height shows (at least one).
  int RowsInHeight(int Height) const;
  // Shows at most Rows rows (0: all) and scrolls to the others; the chosen row is
  // kept in view.
  void SetShownRows(int Rows);

private:
  int ShownRowsLimit = 0;
  void MarkRow(int Row);
  void FitToRows();
};
