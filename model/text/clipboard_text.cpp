/*
 * Turns clipboard bytes into formatted text in one pass, holding line-end bytes back until the
 * next character shows that the break is complete.
 */
#include "model/text/clipboard_text.h"

#include "platform/sjis_bytes.h"

std::string ClipboardTextToFormatted(const std::string& Sjis) {
  std::string out, pending;
  out.reserve(Sjis.size() + Sjis.size() / 4);
  auto flush = [&] {
    if (!pending.empty()) out += "\\P";
    pending.clear();
  };
  for (std::size_t i = 0; i < Sjis.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(Sjis[i]);
    if (IsSjisLeadByte(b)) {
      if (i + 1 >= Sjis.size()) break;  // a lead byte without its trail byte
      flush();
      out += Sjis[i];
      out += Sjis[++i];
      continue;
    }
    if (b == '\r' || b == '\n') {
      // A repeated byte starts a new break, so CR LF CR LF gives two "\P" while CR LF alone gives
      // one.
      if (pending.find(char(b)) != std::string::npos) {
        out += "\\P";
        pending.assign(1, char(b));
      } else {
        pending += char(b);
      }
      continue;
    }
    flush();
    if (b == '{' || b == '}' || b == '\\') out += '\\';
    out += char(b);
  }
  if (!pending.empty()) out += "\\P";
  return out;
}
