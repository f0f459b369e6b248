/*
 * Paints a check box from the layout and drawing helpers of its base class, with the caption on
 * either side and an optional background.
 */
#include "components/controls/s_check_box.h"

#include <QPainter>

TSCheckBox::TSCheckBox(QWidget* Parent) : TPictureCheckControl(Parent) { resize(97, 17); }

void TSCheckBox::SetAlignment(TLeftRight Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  update();
}

void TSCheckBox::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  // The attribute promises Qt that the widget paints all its pixels. That holds only while
  // paintEvent fills the background, so both must follow FTransparent.
  setAttribute(Qt::WA_OpaquePaintEvent, !Value);
  update();
}

TCheckLayout TSCheckBox::Layout() const {
  return CheckBoxLayout(rect(), FAlignment == taLeftJustify, CaptionSize());
}

void TSCheckBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!FTransparent) p.fillRect(rect(), ColorToQColor(Color()));
  const TCheckLayout layout = Layout();
  DrawCaption(p, layout.Caption, FontColor());
  const TCheckPicture picture =
      !isEnabled() ? TCheckPicture::Disabled : (Checked() ? TCheckPicture::Mark : TCheckPicture::Blank);
  DrawBox(p, layout.Box, picture);
}
