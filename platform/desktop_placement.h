#pragma once
// Bringing windows back onto the desktop: a window remembered at a place that no longer
// lies on the desktop (a smaller or removed screen) reappears where it can be reached.

#include <QPoint>
#include <QRect>

// A floating bar whose left or top edge lies outside Desktop goes to its top-left
// corner plus 10 pixels; one on the desktop stays.
QPoint KeepFormOnDesktop(const QRect& Window, const QRect& Desktop);
// A left edge outside Desktop's width is replaced by Left, or by Desktop's left plus 10
// when Left is outside too; the top likewise with Top.
QPoint KeepControlOnDesktop(const QRect& Window, const QRect& Desktop, int Left, int Top);
