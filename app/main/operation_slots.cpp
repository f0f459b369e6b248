/*
 * Holds a fixed table that ties a slot number to a button name, a caption and a Qoi name, and a
 * helper that strips the padding from such captions. The table is built on the first call and
 * shared by reference from then on.
 */
#include "app/main/operation_slots.h"

const std::vector<TOperationSlot>& OperationSlots() {
  // Each row's first number equals its position, 0 to 44, so a row inserted in the middle means
  // renumbering those after it. Rows 0, 23, 40 and 44 have a null button name, and row 44 a null
  // last field too: test for null before making a string of either. "QoiSelect" stands in rows 1
  // and 40, so that name alone does not identify a row.
  static const std::vector<TOperationSlot> slots = {
      {0, nullptr, "", "QoiNone"},
      {1, "SB_Mode99", "要素選択", "QoiSelect"},
      {2, "SB_Mode98", "ｱﾝｶｰ選択", "QoiDirectSelect"},
      {3, "SB_Mode101Sub", "貼り付けSub", "QoiSelect2"},
      {4, "SB_Mode01", " 直 線", "QoiLine"},
      {5, "SB_Mode04", " 曲 線", "QoiCurve"},
      {6, "SB_Mode02", " 矩 形", "QoiRect"},
      {7, "SB_Mode03", "円・円弧", "QoiCircle"},
      {8, "SB_Mode05", "ﾏﾙﾁ文字", "QoiText"},
      {9, "SB_Mode10", "引出文字", "QoiText2"},
      {10, "SB_Mode07", "簡易文字", "QoiText3"},
      {11, "SB_Mode06", "  点", "QoiDot"},
      {12, "SB_Mode20", " 移 動", "QoiMove"},
      {13, "SB_Mode21", " 複 写", "QoiCopy"},
      {14, "SB_Mode22", " 消 去", "QoiDelete"},
      {15, "SB_Mode23", " 変 更", "QoiChange"},
      {16, "SB_Mode53", "ﾌﾟﾛﾊﾟﾃｨ", "QoiGetInfo"},
      {17, "SB_Mode60", "エリアサイズ変更", "QoiAreaResize"},
      {18, "SB_Mode61", "エリア移動", "QoiAreaMove"},
      {19, "SB_Mode62", "エリア削除", "QoiAreaDelete"},
      {20, "SB_Mode63", "エリア整列", "QoiAreaSort"},
      {21, "SB_Mode64", "エリア追加", "QoiAreaAdd"},
      {22, "SB_Mode11", "寸法記入", "QoiSun3P"},
      {23, nullptr, "", "QoiSunCP"},
      {24, "SB_Mode30", " 巾 線", "Qoi2Line"},
      {25, "SB_Mode31", "中心線", "QoiCenterLine"},
      {26, "SB_Mode40", " 複 線", "QoiDoubleTrack"},
      {27, "SB_Mode41", " 伸 縮", "QoiTrimStretch"},
      {28, "SB_Mode42", " 面 取", "QoiFilleting"},
      {29, "SB_Mode43", "コーナー", "QoiCorner"},
      {30, "SB_Mode44", "線切断", "QoiLineCut"},
      {31, "SB_Mode45", "分割", "QoiDivision"},
      {32, "SB_Mode90", "画面移動", "QoiViewMove"},
      {33, "SB_Mode50", "ﾊｯﾁﾝｸﾞ", "QoiHatch"},
      {34, "SB_Mode55", " ﾊﾟﾗﾒﾄﾘｯｸ", "QoiParam"},
      {35, "SB_Mode56", " 包絡処理", "QoiHouraku"},
      {36, "SB_Mode51", "重複線", "QoiOverlap"},
      {37, "SB_Mode52", " 測 定", "QoiMeasure"},
      {38, "SB_Mode54", "方位記号", "QoiCompassMark"},
      {39, "SB_Save", "保存", "QoiREZSave"},
      {40, nullptr, "", "QoiSelect"},
      {41, "SB_Mode80", "輪郭抽出", "QoiImageTrace"},
      {42, "SB_Mode46", "原点変更", "QoiStPoint"},
      {43, "SB_Mode48", "印刷", "QoiPrint"},
      {44, nullptr, "", nullptr},
  };
  return slots;
}

// Only ASCII spaces at the two ends go; inner ones stay, so " 直 線" gives "直 線".
std::string TrimmedCaption(const std::string& Caption) {
  std::size_t b = 0, e = Caption.size();
  while (b < e && Caption[b] == ' ') ++b;
  while (e > b && Caption[e - 1] == ' ') --e;
  // For an empty or all-space caption b has met e, and the result is empty.
  return Caption.substr(b, e - b);
}
