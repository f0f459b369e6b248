// Drives the rich-text editor with arbitrary bytes as a user and the input method
// would: typed Shift-JIS bytes (also lone lead and trail bytes), pasted texts with every
// kind of line break, deletes, caret moves, selections by offset and by mouse, line
// breaks, writing-direction switches and repaints. After every step the cells must stay
// in step with the lines (length + 1 cells per line) and the caret inside the text.
#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "components/rich_edit/s_rich_edit.h"
#include "platform/virtual_keys.h"

namespace {

void Check(bool Condition) {
  if (!Condition) __builtin_trap();
}

struct TFuzzSetup {
  TFuzzSetup() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz_rich_edit";
    static char* argv[] = {name, nullptr};
    App = new QApplication(argc, argv);
    Form = new QWidget;
  }
  QApplication* App;
  // The editors are made on a form, as the program makes them: a window of its own
  // starts at a window's default size (640 x 480), whose first buffer, made and freed
  // at every input, cost half of a run.
  QWidget* Form;
};

class TBytes {
public:
  TBytes(const std::uint8_t* Data, std::size_t Size) : Data(Data), Size(Size) {}
  bool More() const { return Pos < Size; }
  std::uint8_t U8() { return Pos < Size ? Data[Pos++] : 0; }
  std::string Text(std::size_t Max) {
    std::string s;
    for (std::size_t n = U8() % (Max + 1); n > 0 && More(); --n) s += char(U8());
    return s;
  }

private:
  const std::uint8_t* Data;
  std::size_t Size;
  std::size_t Pos = 0;
};

void CheckInvariants(TSRichEdit& E) {
  Check(E.Lines.Count() == E.Cells.Count());
  for (std::int32_t i = 0; i < E.Lines.Count(); ++i) {
    Check(E.Cells.Items(i) != nullptr);
    Check(E.Cells.Items(i)->Count() == std::int32_t(E.Lines[i].size()) + 1);
  }
  if (E.Lines.Count() > 0) {
    Check(E.CaretLine >= 0 && E.CaretLine < E.Lines.Count());
    Check(E.CaretCol >= 0 && E.CaretCol <= std::int32_t(E.Lines[E.CaretLine].size()));
  }
  E.CountTextBytes();
  std::size_t bytes = 0;
  for (std::int32_t i = 0; i < E.Lines.Count(); ++i) bytes += E.Lines[i].size();
  Check(std::size_t(E.MaxLength) == bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static TFuzzSetup setup;
  TBytes in(Data, Size);
  TSRichEdit e(setup.Form);
  e.SetWidth(200);
  e.SetHeight(80);
  e.SetAngle(in.U8() * 3);
  e.SetText("ab\r\nｶﾞあ");
  CheckInvariants(e);
  for (int steps = 0; in.More() && steps < 400; ++steps) {
    const std::uint8_t op = in.U8();
    const TShiftState shift = TShiftState(in.U8() & (ssShift | ssCtrl));
    switch (op % 16) {
      case 0: case 1: case 2: {
        char ch = char(in.U8());
        e.KeyPress(ch);
        break;
      }
      case 3: e.InsertText(in.Text(12)); break;
      case 4: {
        char ch = 8;
        e.KeyPress(ch);
        break;
      }
      case 5: {
        int key = VK_DELETE;
        e.KeyDown(key, shift & ssCtrl);
        break;
      }
      case 6: {
        const int keys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_HOME, VK_END, VK_PRIOR, VK_NEXT};
        int key = keys[in.U8() % 8];
        e.KeyDown(key, shift);
        break;
      }
      case 7: {
        e.SetSelStart(std::int8_t(in.U8()));
        e.SetSelLength(std::int8_t(in.U8()));
        break;
      }
      case 8: {
        char ch = 13;
        e.KeyPress(ch);
        break;
      }
      case 9: {
        char ch = 25;  // Ctrl+Y
        e.KeyPress(ch);
        break;
      }
      case 10: {
        std::int32_t col = 0, line = 0;
        e.PointToCharPos(std::int8_t(in.U8()) * 2, std::int8_t(in.U8()), col, line);
        e.SetCaretLine(line);
        e.SetCaretCol(col);
        if (shift & ssShift)
          e.ExtendSelection();
        else
          e.CollapseSelection();
        break;
      }
      case 11: {
        const std::uint8_t v = in.U8();
        e.SetVertical(v & 1);
        e.SetVerticalRotate(v & 2);
        break;
      }
      case 12: {
        e.SetCaretLine(std::int8_t(in.U8()));
        e.SetCaretCol(std::int8_t(in.U8()));
        break;
      }
      case 13: {
        e.SelectAll();
        const std::string text = e.GetSelText();
        Check(text.size() >= std::size_t(e.GetSelLength()));
        if (shift & ssShift) e.DeleteSelection(true);
        break;
      }
      case 14: {
        (void)e.BackBuffer();
        e.ToggleCaret();
        break;
      }
      default: {
        char ch = char(in.U8() % 32);  // the control characters
        e.KeyPress(ch);
        break;
      }
    }
    CheckInvariants(e);
  }
  return 0;
}
