#include "sxfconv/sxflib/sxf_numbers.h"

#include <charconv>
#include <cmath>

namespace sxflib {

void AppendReal(std::string& Out, double X) {
  if (!std::isfinite(X)) X = 0;  // the writers refuse such values before they get here
  // Below the smallest magnitude the files tell from 0 (description, section 2.2).
  if (std::fabs(X) < 1e-15) X = 0;
  // Fixed decimals, never an exponent, with the fewest digits that give X back.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, X, std::chars_format::fixed);
  const std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
  Out += text;
  if (text.find('.') == std::string_view::npos) Out += ".0";
}

void AppendInt(std::string& Out, std::int64_t X) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, X);
  Out.append(buf, r.ptr);
}

namespace {

std::string_view Trim(std::string_view T) {
  while (!T.empty() && (T.front() == ' ' || T.front() == '\t' || T.front() == '\r' || T.front() == '\n'))
    T.remove_prefix(1);
  while (!T.empty() && (T.back() == ' ' || T.back() == '\t' || T.back() == '\r' || T.back() == '\n'))
    T.remove_suffix(1);
  return T;
}

}  // namespace

bool ParseReal(std::string_view Text, double& X) {
  Text = Trim(Text);
  if (!Text.empty() && Text.front() == '+') Text.remove_prefix(1);
  if (Text.empty() || Text.front() == '+') return false;
  // from_chars takes no "inf"/"nan" only through its hex and special forms: refuse letters
  // other than an exponent.
  for (const char c : Text)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
  double v = 0;
  const auto r = std::from_chars(Text.data(), Text.data() + Text.size(), v);
  if (r.ec != std::errc() || r.ptr != Text.data() + Text.size() || !std::isfinite(v)) return false;
  X = v;
  return true;
}

bool ParseInt(std::string_view Text, std::int32_t& X) {
  double v = 0;
  if (!ParseReal(Text, v)) return false;
  if (v != std::floor(v) || v < -2147483648.0 || v > 2147483647.0) return false;
  X = static_cast<std::int32_t>(v);
  return true;
}

}  // namespace sxflib
