/*
 * Cuts strings at a delimiter and works out signs, turn angles and measuring units, keeping no
 * state between calls.
 */
#include "app/commands/preview/host_utilities.h"

#include <cmath>

// With "," the text ",a,b" gives Token "a" and leaves "b"; the next call gives "b" and leaves S
// unchanged.
void SplitToken(const std::string& Delim, std::string& S, std::string& Token) {
  if (!Delim.empty() && S.compare(0, Delim.size(), Delim) == 0) S.erase(0, 1);
  const std::size_t p = Delim.empty() || S.empty() ? std::string::npos : S.find(Delim);
  if (p == std::string::npos) {
    Token = S;
    return;
  }
  Token = S.substr(0, p);
  S = S.substr(p + 1);
}

std::int32_t SignOf(Extended X) {
  if (X > 0) return 1;
  if (X == 0) return 0;
  return -1;
}

// For 10 and 350: -520, then -160, then 200.
double TurnAngle(double A, double B) {
  double d = A - B - 180;
  if (d < 0) d += 360;
  if (d < 0) d += 360;
  return d;
}

double MeasureUnitFactorOfRow(std::int32_t Row) {
  switch (Row) {
    case 1: return 0.1;
    case 2: return 0.001;
    default: return 1.0;
  }
}

int MeasureUnitRowOf(double Factor) {
  const double units[] = {1.0, 0.1, 0.001};
  for (int i = 0; i < 3; ++i)
    if (std::fabs(Factor - units[i]) < 1e-9) return i;
  return -1;
}
