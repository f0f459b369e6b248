#pragma once
// A menu separator with a caption: a grey line across the item that stops short of a
// small word at its right end, over the owner-drawn menus' white to button-face fill.

#include <QWidget>
#include <QWidgetAction>
#include <string>

class TMenuSeparatorItem : public QWidget {
public:
  TMenuSeparatorItem(const QString& Hint, QWidget* Parent);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
  QString Hint;

protected:
  void paintEvent(QPaintEvent* Event) override;
};

class TMenuSeparatorAction : public QWidgetAction {
public:
  TMenuSeparatorAction(const std::string& Hint, QObject* Parent);

protected:
  QWidget* createWidget(QWidget* Parent) override;
};
