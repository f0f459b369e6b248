// Interim Shift-JIS <-> QString conversion through iconv, enough for the message box
// and the font code until the full code-page unit (codepage.cpp) replaces this file.
// It follows the same rules as that unit: an undefined or broken byte sequence
// decodes to U+30FB, a character CP932 cannot hold encodes to "?".

#include "platform/codepage.h"

#include <cerrno>
#include <iconv.h>

namespace {

constexpr char16_t UndefinedChar = u'\u30FB';

bool IsLead932(unsigned char B) { return (B >= 0x81 && B <= 0x9F) || (B >= 0xE0 && B <= 0xFC); }
bool IsTrail932(unsigned char B) { return (B >= 0x40 && B <= 0x7E) || (B >= 0x80 && B <= 0xFC); }

class TIconv {
public:
  TIconv(const char* To, const char* From) : Handle(iconv_open(To, From)) {}
  ~TIconv() {
    if (Ok()) iconv_close(Handle);
  }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;
  bool Ok() const { return Handle != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return Handle; }

private:
  iconv_t Handle;
};

}  // namespace

QString SjisToQString(std::string_view Sjis) {
  TIconv cd("UTF-16LE", "CP932");
  QString out;
  if (!cd.Ok()) return out;
  out.reserve(static_cast<qsizetype>(Sjis.size()));
  std::size_t pos = 0;
  while (pos < Sjis.size()) {
    char buf[256];
    char* in = const_cast<char*>(Sjis.data() + pos);
    std::size_t inLeft = Sjis.size() - pos;
    char* outp = buf;
    std::size_t outLeft = sizeof buf;
    const std::size_t rc = iconv(cd.Get(), &in, &inLeft, &outp, &outLeft);
    const int err = errno;
    const std::size_t produced = sizeof buf - outLeft;
    for (std::size_t i = 0; i + 1 < produced; i += 2)
      out.append(QChar(static_cast<char16_t>(static_cast<unsigned char>(buf[i]) |
                                             (static_cast<unsigned char>(buf[i + 1]) << 8))));
    pos = Sjis.size() - inLeft;
    if (rc != static_cast<std::size_t>(-1) || err == E2BIG) continue;
    // A broken or undefined sequence: one replacement for the whole double-byte pair.
    const auto b = static_cast<unsigned char>(Sjis[pos]);
    const bool pair = IsLead932(b) && pos + 1 < Sjis.size() &&
                      IsTrail932(static_cast<unsigned char>(Sjis[pos + 1]));
    out.append(QChar(UndefinedChar));
    pos += pair ? 2 : 1;
  }
  return out;
}

std::string QStringToSjis(const QString& Text) {
  TIconv cd("CP932", "UTF-16LE");
  std::string out;
  if (!cd.Ok()) return out;
  const char* data = reinterpret_cast<const char*>(Text.utf16());
  const std::size_t size = static_cast<std::size_t>(Text.size()) * 2;
  std::size_t pos = 0;
  while (pos < size) {
    char buf[256];
    char* in = const_cast<char*>(data + pos);
    std::size_t inLeft = size - pos;
    char* outp = buf;
    std::size_t outLeft = sizeof buf;
    const std::size_t rc = iconv(cd.Get(), &in, &inLeft, &outp, &outLeft);
    const int err = errno;
    out.append(buf, sizeof buf - outLeft);
    pos = size - inLeft;
    if (rc != static_cast<std::size_t>(-1) || err == E2BIG) continue;
    // Not in the code page (or a lone surrogate): "?" for the whole code point.
    const QChar c = Text.at(static_cast<qsizetype>(pos / 2));
    const bool pair = c.isHighSurrogate() && pos / 2 + 1 < static_cast<std::size_t>(Text.size()) &&
                      Text.at(static_cast<qsizetype>(pos / 2 + 1)).isLowSurrogate();
    out += '?';
    pos += pair ? 4 : 2;
  }
  return out;
}
