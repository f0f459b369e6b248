#pragma once
// Lets a window accept files dropped from the desktop and reports them, once per drop,
// with their number, their names (full program paths, in the order the desktop gave
// them) and the drop point in the window's client coordinates.

#include <QObject>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

class QWidget;

class TFileDrop : public QObject {
public:
  using TFileDropEvent =
      std::function<void(TFileDrop& Sender, int Num, const std::vector<std::string>& Files, int X, int Y)>;

  // Owner is the form the component belongs to; with no Control the form receives the
  // drops.
  explicit TFileDrop(QWidget* Owner);
  ~TFileDrop() override;

  bool Accept() const { return FAccept; }
  void SetAccept(bool Value);
  QWidget* Control() const { return FControl; }
  // Hooks the new target at once; throws EComponentError when there is no window to
  // hook (no control and an owner that is not a form).
  void SetControl(QWidget* Value);
  // The window being hooked, nullptr when none is.
  QWidget* HookedWindow() const { return Hooked; }

  TFileDropEvent OnFileDrop;

protected:
  // Reports the dropped files (local files only) through OnFileDrop.
  virtual void DropFiles(const QList<QUrl>& Urls, QPoint At);
  virtual void HookControl();
  virtual void UnhookControl();
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  bool FAccept = true;
  QPointer<QWidget> FControl;
  QPointer<QWidget> Owner;
  QPointer<QWidget> Hooked;
  bool HookedAcceptedDrops = false;
  QMetaObject::Connection ControlGone;
};
