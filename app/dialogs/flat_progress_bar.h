#pragma once
// A progress bar drawn as a plain frame, its groove and the part done in the highlight
// colour. The style's own bar (gradients, antialiased rounded corners and, while it runs,
// animated stripes) costs a few tenths of a millisecond a paint, which a read that shows
// its progress pays several times over; this one paints in a few microseconds. A bar
// that shows its text, stands upright or has no range (the busy bar) is the style's.

#include <QProgressBar>

class TFlatProgressBar : public QProgressBar {
public:
  using QProgressBar::QProgressBar;

protected:
  void paintEvent(QPaintEvent* Event) override;
};

// The width of the part done of a bar Inner wide at Value in Minimum..Maximum (a value
// outside the range is held to it; an empty range shows nothing done).
int FlatProgressDoneWidth(int Inner, int Minimum, int Maximum, int Value);
