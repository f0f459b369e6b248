/*
 * Runs the external program scanimage and turns the page it prints into a picture. RunScanner
 * starts the process, gathers its output and enforces time and size limits; ListScannerSources and
 * ScanPageAsPng differ in their arguments and in what they do with the bytes. ScannedPngToBmp is a
 * separate step that takes the PNG bytes afterwards, decodes them and writes the resolution found
 * by PngPixelsPerMetre into both the image and the BMP.
 */
#include "platform/scanner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <cstring>

#include "platform/codepage.h"
#include "platform/picture_file_writer.h"

namespace {
// 512 MiB, computed in 64 bits. RunScanner holds the whole output in memory, so this bounds what a
// runaway process can make it collect.
constexpr qint64 ScanOutputLimit = qint64(512) << 20;
constexpr qint64 ScanTimeLimitMs = 10 * 60 * 1000;
constexpr qint64 ListTimeLimitMs = 60 * 1000;
constexpr qint64 ScanPixelLimit = 40'000'000;

QString ScannerProgram() { return QStandardPaths::findExecutable(QStringLiteral("scanimage")); }

// Runs scanimage with Arguments and collects its standard output; the diagnostics it
// prints go where ours go. Events are let through while it runs.
bool RunScanner(const QStringList& Arguments, qint64 TimeLimitMs, QByteArray& Output) {
  Output.clear();
  const QString program = ScannerProgram();
  if (program.isEmpty()) return false;
  QProcess p;
  p.setProgram(program);
  p.setArguments(Arguments);
  // With the null device as input, scanimage reads end of file at once if it asks for something,
  // instead of waiting.
  p.setStandardInputFile(QProcess::nullDevice());
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start();
  if (!p.waitForStarted(-1)) return false;
  QElapsedTimer clock;
  clock.start();
  bool tooMuch = false;
  while (!p.waitForFinished(50)) {
    // waitForFinished also returns false when the process has already ended; without this test the
    // loop would go on until the time limit.
    if (p.state() == QProcess::NotRunning) break;
    Output += p.readAllStandardOutput();
    tooMuch = Output.size() > ScanOutputLimit;
    if (tooMuch || clock.elapsed() >= TimeLimitMs) {
      p.kill();
      p.waitForFinished(-1);
      Output.clear();
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  // Picks up what arrived after the last poll, which is why the size is tested once more below.
  Output += p.readAllStandardOutput();
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || Output.size() > ScanOutputLimit) {
    Output.clear();
    return false;
  }
  return true;
}
}  // namespace

bool ScannerProgramFound() { return !ScannerProgram().isEmpty(); }

std::vector<std::string> SplitScannerSources(const QByteArray& Listed) {
  std::vector<std::string> sources;
  for (const QByteArray& part : Listed.split(',')) {
    const QByteArray name = part.trimmed();
    // Source names are ASCII device names; anything else becomes "?" on the way in.
    if (!name.isEmpty()) sources.push_back(QStringToSjis(QString::fromUtf8(name)));
  }
  return sources;
}

bool ListScannerSources(std::vector<std::string>& Sources) {
  Sources.clear();
  QByteArray listed;
  // The "," after each "%d" separates the names, so output "a,b," splits into "a", "b" and an
  // empty tail that is dropped. Success with no sources is possible and returns true.
  if (!RunScanner({QStringLiteral("-f"), QStringLiteral("%d,")}, ListTimeLimitMs, listed)) return false;
  Sources = SplitScannerSources(listed);
  return true;
}

// 210 × 290 mm at 72 dpi comes to about 595 × 822 pixels. A normal exit without any output counts
// as failure too.
bool ScanPageAsPng(const std::string& Source, QByteArray& Png) {
  const QStringList args = {QStringLiteral("-d"),       SjisToQString(Source), QStringLiteral("--mode"),
                            QStringLiteral("Color"),    QStringLiteral("--resolution"), QStringLiteral("72"),
                            QStringLiteral("-x"),       QStringLiteral("210"), QStringLiteral("-y"),
                            QStringLiteral("290"),      QStringLiteral("--format=png")};
  return RunScanner(args, ScanTimeLimitMs, Png) && !Png.isEmpty();
}

std::int32_t PngPixelsPerMetre(const QByteArray& Png) {
  static const char signature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
  const auto* b = reinterpret_cast<const std::uint8_t*>(Png.constData());
  const std::size_t n = static_cast<std::size_t>(Png.size());
  if (n < 8 || std::memcmp(b, signature, 8) != 0) return 0;
  auto be32 = [b](std::size_t At) {
    return (std::uint32_t(b[At]) << 24) | (std::uint32_t(b[At + 1]) << 16) | (std::uint32_t(b[At + 2]) << 8) | b[At + 3];
  };
  std::size_t at = 8;
  // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, hence 12 bytes
  // besides the data. The length check below keeps at from passing n, so the unsigned n - at
  // cannot wrap.
  while (n - at >= 12) {
    const std::uint32_t length = be32(at);
    if (length > n - at - 12) return 0;
    const char* type = reinterpret_cast<const char*>(b + at + 4);
    if (std::memcmp(type, "IDAT", 4) == 0) return 0;
    if (std::memcmp(type, "pHYs", 4) == 0) {
      // The data starts at at + 8: horizontal and vertical density, 4 bytes each, then the unit at
      // at + 16. Only the horizontal value is used.
      if (length != 9 || b[at + 16] != 1) return 0;  // unit 1: the metre
      const std::uint32_t x = be32(at + 8);
      return x > 0 && x <= 0x7FFFFFFFu ? static_cast<std::int32_t>(x) : 0;
    }
    at += 12 + std::size_t(length);
  }
  return 0;
}

bool ScannedPngToBmp(const QByteArray& Png, QImage& Image, std::string& Bmp) {
  Image = QImage();
  Bmp.clear();
  // The size is checked before any pixel is decoded: a page of A4 at 600 dpi has 35
  // million pixels, and a header may claim far more than its bytes hold.
  QBuffer buffer;
  buffer.setData(Png);
  QImageReader reader(&buffer, "PNG");
  const QSize size = reader.size();
  // The product is taken in 64 bits, since width times height can exceed an int.
  if (!size.isValid() || qint64(size.width()) * size.height() > ScanPixelLimit) return false;
  Image = reader.read();
  if (Image.isNull()) return false;
  Bmp = EncodePicture(Image, TPictureType::Bmp);
  // BITMAPINFOHEADER's horizontal and vertical pixels per metre, at bytes 38 and 42.
  if (Bmp.size() < 46) {
    Image = QImage();
    Bmp.clear();
    return false;
  }
  const std::int32_t stated = PngPixelsPerMetre(Png);
  // 72 / 0.0254 is 2834.6, rounded to 2835.
  const std::uint32_t ppm = static_cast<std::uint32_t>(stated > 0 ? stated : 2835);  // 72 dpi
  for (std::size_t at : {std::size_t(38), std::size_t(42)})
    for (int i = 0; i < 4; ++i) Bmp[at + std::size_t(i)] = static_cast<char>((ppm >> (8 * i)) & 0xFF);
  Image.setDotsPerMeterX(static_cast<int>(ppm));
  Image.setDotsPerMeterY(static_cast<int>(ppm));
  return true;
}
