#pragma once
// One interactive command (line, rectangle, text, selection, move …) as the drawing
// window sees it: a named bundle of handlers that the command host fills and the
// drawing window calls when the command starts and ends, for every input, when the
// XOR preview is shown or hidden, and when a view is repainted. The item holds no
// behaviour of its own, so the drawing window needs to know nothing of the commands.
//
// Handlers read the current input from the drawing window's input record, which the
// caller fills before DoInput; the item passes no input data itself.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TQopeItem {
public:
  using TQopeInitEvent = std::function<void(TQopeItem& Sender)>;
  using TQopeInputEvent = std::function<void(TQopeItem& Sender)>;
  using TQopePaintEvent = std::function<void(TQopeItem& Sender)>;
  using TQopeDrawXEvent = std::function<void(TQopeItem& Sender, std::int32_t aMode)>;
  using TQopeCheckEvent = std::function<void(TQopeItem& Sender, bool& aCheckOk)>;

  TQopeItem() = default;
  virtual ~TQopeItem() = default;
  TQopeItem(const TQopeItem&) = delete;
  TQopeItem& operator=(const TQopeItem&) = delete;

  // The tool-button number that selects this command.
  std::int32_t Tag = 0;
  std::string Name;

  // Free-form parameters of the command. Assignment copies the lines: later changes
  // to the source list do not reach the item.
  const std::vector<std::string>& Params() const { return FParams; }
  std::vector<std::string>& Params() { return FParams; }
  virtual void SetParams(const std::vector<std::string>& Value) { FParams = Value; }

  TQopeCheckEvent BeforeInit;
  TQopeCheckEvent BeforePrev;
  TQopeCheckEvent BeforeNext;
  TQopeInitEvent OnInit;
  TQopeInitEvent OnFinal;
  TQopeInputEvent OnInput;
  TQopeDrawXEvent OnDrawX;
  TQopePaintEvent OnPaint;

  // The checks are true unless a handler clears the flag; the present commands neither
  // fill nor call them, so their default must stay true.
  virtual bool DoBeforeInit() { return RunCheck(BeforeInit); }
  virtual bool DoBeforePrev() { return RunCheck(BeforePrev); }
  virtual bool DoBeforeNext() { return RunCheck(BeforeNext); }
  virtual void DoInit() { if (OnInit) OnInit(*this); }
  virtual void DoFinal() { if (OnFinal) OnFinal(*this); }
  virtual void DoInput() { if (OnInput) OnInput(*this); }
  // aMode 0 hides the preview, 1 shows it.
  virtual void DoDrawX(std::int32_t aMode) { if (OnDrawX) OnDrawX(*this, aMode); }
  virtual void DoPaint() { if (OnPaint) OnPaint(*this); }

private:
  bool RunCheck(const TQopeCheckEvent& Check) {
    bool Ok = true;
    if (Check) Check(*this, Ok);
    return Ok;
  }

  std::vector<std::string> FParams;
};
