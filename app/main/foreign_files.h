#pragma once
// The rules the foreign-format branches of the open dispatcher decide by: the reading
// factor of an opened Jw_cad drawing and the scale-list entry the reading settings may
// ask for.

#include <cstdint>
#include <string>

// The factor an opened JWW or JWC drawing of file scale S is read at, by
// "入力時の初期表示スケール" (ViewScaleMode) and "入力時のJWのデータスケール設定"
// (JwScaleMode), with the scale-list entry ListNum / ListDen.
double JwOpenFactor(std::uint8_t ViewScaleMode, std::uint8_t JwScaleMode, double S, double ListNum,
                    std::int32_t ListDen);
// The scale-list entry "図面編集初期縮尺" as numerator and denominator; false when the list
// has no such entry.
bool ScaleListEntry(double& Num, std::int32_t& Den);
// When "入力時の初期表示スケール" is not 1 the drawing scale becomes the scale-list entry.
void ApplyScaleListOverride(double& Num, std::int32_t& Den);
