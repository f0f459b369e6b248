/*
 * Takes the bytes of a finished PDF apart so that tests can compare single objects and streams.
 * The lookups build on each other: the object's body is cut out first, then its raw stream, which
 * is then decompressed. A missing object gives an empty body and an empty raw stream, but the
 * decompressing step reports it with a marker text. The rest gives the tests a fixed clock, a font
 * table built on first use, and a way to run outside programs with time limits.
 */
#include "exchange/pdf_sxf/pdf_test_support.h"

#include <QProcess>
#include <QStringList>
#include <zlib.h>

#include "model/text/font_table.h"

namespace pdftest {

void EnsureFontTable() {
  static const bool built = [] {
    BuildFontTable();
    return true;
  }();
  (void)built;
}

void UseFixedClock(TPDFMaker& Maker) {
  Maker.SetClock([] { return TPdfDateTime{2024, 2, 3, 9, 5, 7}; });
}

std::string ObjectBody(const std::string& File, int Number) {
  const std::string head = std::to_string(Number) + " 0 obj\r\n";
  std::size_t at = File.find(head);
  // The head must start a line (object 1 must not match inside "11 0 obj").
  while (at != std::string::npos && at > 0 && File[at - 1] != '\n') at = File.find(head, at + 1);
  if (at == std::string::npos) return std::string();
  const std::size_t begin = at + head.size();
  const std::size_t end = File.find("endobj\r\n", begin);
  return end == std::string::npos ? std::string() : File.substr(begin, end - begin);
}

std::string RawStream(const std::string& File, int Number) {
  const std::string body = ObjectBody(File, Number);
  const std::size_t begin = body.find("stream\r\n");
  // The search runs from the back, so compressed bytes that happen to spell the end mark do not
  // cut the stream short.
  const std::size_t end = body.rfind("endstream\r\n");
  // The 8 is the length of "stream" with its CR LF. The last test also catches a body where the
  // first search only hit the tail of "endstream".
  if (begin == std::string::npos || end == std::string::npos || end < begin + 8) return std::string();
  return body.substr(begin + 8, end - begin - 8);
}

std::string StreamData(const std::string& File, int Number) {
  const std::string raw = RawStream(File, Number);
  std::string out(1 << 16, '\0');
  for (;;) {
    // uncompress takes the buffer's size here and returns the size used, so it must be set again
    // on each round.
    uLongf size = static_cast<uLongf>(out.size());
    const int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                              reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()));
    // The buffer grows fourfold from 64 KB and stops at 256 MB; data that still does not fit
    // counts as bad.
    if (rc == Z_BUF_ERROR && out.size() < (1u << 28)) {
      out.resize(out.size() * 4);
      continue;
    }
    if (rc != Z_OK) return "<bad zlib data>";
    out.resize(size);
    return out;
  }
}

std::vector<std::string> OperatorLines(const std::string& Ops) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t cr; (cr = Ops.find('\r', start)) != std::string::npos; start = cr + 1)
    lines.push_back(Ops.substr(start, cr - start));
  // A rest without its CR is marked so that it cannot equal an expected line: "a\rb" gives "a" and
  // "b<no CR>".
  if (start < Ops.size()) lines.push_back(Ops.substr(start) + "<no CR>");
  return lines;
}

int RunTool(const std::string& Program, const std::vector<std::string>& Args, std::string* Output) {
  QStringList args;
  for (const std::string& a : Args) args << QString::fromStdString(a);
  QProcess p;
  p.start(QString::fromStdString(Program), args);
  if (!p.waitForStarted(10000) || !p.waitForFinished(60000)) return -1;
  if (Output != nullptr) *Output = p.readAllStandardOutput().toStdString() + p.readAllStandardError().toStdString();
  // A crashed program also gives -1, though its output has been collected by then.
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

}  // namespace pdftest
