// Drives the PDF writer with arbitrary drawing data, as the export hands it texts,
// face names, numbers, dash patterns, point lists and pictures from foreign drawings.
// Misuse may raise the writer's own errors; anything else, and a file whose layout
// does not hold together, is a fault.
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "exchange/pdf_sxf/pdf_contents.h"
#include "exchange/pdf_sxf/pdf_maker.h"
#include "exchange/pdf_sxf/pdf_resources.h"
#include "model/text/font_table.h"

namespace {

// Hands out the fuzzer's bytes as typed values in one forward pass. Past the end each byte reads
// as 0, so a step that has begun still gets all its arguments; More() tells the callers' loops
// when to stop.
class TInput {
public:
  TInput(const std::uint8_t* Data, std::size_t Size) : Data(Data), Size(Size) {}
  bool More() const { return At < Size; }
  std::uint8_t Byte() { return At < Size ? Data[At++] : 0; }
  float Float() {
    float v = 0;
    // Braces evaluate left to right, so the four bytes keep their input order; the calls as plain
    // arguments would not promise that.
    std::uint8_t b[4] = {Byte(), Byte(), Byte(), Byte()};
    std::memcpy(&v, b, 4);
    return v;
  }
  // Small numbers most of the time, raw floats (NaN, infinities, huge) sometimes.
  float Number() { return (Byte() & 3) == 0 ? Float() : static_cast<float>(static_cast<std::int8_t>(Byte())); }
  // The first byte is the length, 0 to 255, and the end of the input cuts it short: a length of 3
  // with only "ab" left gives "ab".
  std::string Text() {
    std::string s;
    for (std::size_t n = Byte(); n > 0 && More(); --n) s += static_cast<char>(Byte());
    return s;
  }

private:
  const std::uint8_t* Data;
  std::size_t Size;
  std::size_t At = 0;
};

void EnsureApplication() {
  // Static because QGuiApplication keeps a reference to argc and uses argv for as long as it
  // lives.
  static int argc = 1;
  static char name[] = "fuzz_pdf_writer";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  // Kept to the end of the process: destroying it at exit would orphan the font
  // engines Qt caches per thread, which the leak check then reports.
  new QGuiApplication(argc, argv);
  BuildFontTable();
}

const char* const cFaces[] = {"ＭＳ ゴシック", "@ＭＳ 明朝", "ＭＳ Ｐゴシック", "Unknown Face"};

// Runs one writer call picked by a byte modulo 10: 27 gives 7, an image draw, and 9 falls to the
// default.
void Step(TInput& In, TPDFMaker& Maker) {
  TPDFContents& c = Maker.GetContents();
  switch (In.Byte() % 10) {
    case 0:
      c.FontName = (In.Byte() & 1) ? In.Text() : cFaces[In.Byte() % 4];
      break;
    case 1: {
      const std::uint8_t flags = In.Byte();
      c.SetCharSize(In.Number(), In.Number());
      c.CharSpace = In.Number();
      c.TextOut(flags, In.Text(), In.Number(), In.Number(), In.Number(), (flags & 0x80) != 0, In.Byte() % 8);
      break;
    }
    case 2: {
      // Up to 119 entries of 0 to 3, so empty and all-zero patterns occur too.
      std::vector<double> values(In.Byte() % 120);
      for (double& v : values) v = In.Byte() % 4;
      c.SetDashPattern(values);
      break;
    }
    case 3: {
      // The two lists get their lengths separately, and the signed count below follows neither:
      // size bytes 18 and 5 give 2 and 5 values, while a count byte of 0xFF gives -1.
      std::vector<float> x(In.Byte() % 16), y(In.Byte() % 16);
      for (float& v : x) v = In.Number();
      for (float& v : y) v = In.Number();
      const std::uint8_t flags = In.Byte();
      const std::int32_t count = static_cast<std::int8_t>(In.Byte());
      if (flags & 0x20) c.DrawBezier(x, y, count, flags & 1, flags & 2, flags & 4, flags & 8, flags & 16);
      else c.DrawPolyline(x, y, count, flags & 1, flags & 2, flags & 4, flags & 8, flags & 16);
      break;
    }
    case 4: {
      const std::uint8_t flags = In.Byte();
      c.DrawArc(flags & 1, flags & 2, In.Number(), In.Number(), In.Number(), In.Number(), In.Float(), In.Float(),
                In.Float(), flags & 4, flags & 8, flags & 16);
      break;
    }
    case 5:
      c.SetLineStyle(In.Byte() % 8);
      c.SetLineWidth(In.Number());
      c.LineCap = In.Byte() % 3;
      c.DrawLine(In.Number(), In.Number(), In.Number(), In.Number());
      break;
    case 6: {
      TPDFImage image;
      const int w = 1 + In.Byte() % 4, h = 1 + In.Byte() % 4;
      static const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_RGB888, QImage::Format_Indexed8,
                                               QImage::Format_Mono};
      image.Bitmap = QImage(w, h, formats[In.Byte() % 4]);
      // QImage leaves new pixels uninitialised; without the fill the output would depend on
      // leftover memory, not on the input alone.
      image.Bitmap.fill(In.Byte());
      Maker.AddImage(image);
      break;
    }
    case 7:
      // The index runs from -128 to 127, whatever number of images was added before.
      c.DrawImage(static_cast<std::int8_t>(In.Byte()), In.Number(), In.Number(), In.Number(), In.Number(),
                  In.Number());
      break;
    case 8:
      Maker.AddPattern((In.Byte() & 1) ? &Maker.CreateContents() : nullptr, In.Number(), In.Number());
      break;
    default:
      c.TextColor = static_cast<std::int32_t>(In.Byte() << 24 | In.Byte() << 16 | In.Byte());
      c.PushState();
      // An even byte leaves the pushed state open, so later steps and EndDoc meet unbalanced
      // states.
      if (In.Byte() & 1) c.PopState();
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  EnsureApplication();
  TInput in(Data, Size);
  TMemoryStream stream;
  TPDFMaker maker;
  maker.Title = in.Text();
  maker.BeginDoc(&stream);
  for (int steps = 0; in.More() && steps < 64; ++steps) {
    // Caught per step, so the steps after an error run on the state it left behind. Other
    // exceptions end the process, as does one from EndDoc below.
    try {
      Step(in, maker);
    } catch (const EPDFError&) {
    } catch (const std::out_of_range&) {
    }
  }
  maker.EndDoc(false);
  const std::string file(stream.Bytes().begin(), stream.Bytes().end());
  // The match starts at the line feed before "xref", hence the + 1 below: a match at 500 needs
  // startxref to say 501. Searching from the back passes over the same words in earlier content.
  const std::size_t xref = file.rfind("\nxref\r\n");
  const std::size_t start = file.rfind("startxref\r\n");
  if (file.compare(0, 11, "%PDF-1.4 \r\n") != 0 || xref == std::string::npos || start == std::string::npos ||
      std::stoul(file.substr(start + 11)) != xref + 1 || file.compare(file.size() - 5, 5, "%%EOF") != 0)
    __builtin_trap();
  return 0;
}
