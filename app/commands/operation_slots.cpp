/*
 * Holds the fixed table that ties operation slots to mode buttons, captions, item names and Tags,
 * and a helper that strips the blanks padding those captions. The two functions share no state, so
 * a caller trims a caption itself when it needs the short form.
 */
#include "app/commands/operation_slots.h"

const std::vector<TOperationSlot>& OperationSlots() {
  // Built once, on the first call. Rows stand in Slot order from 0, so a row's index equals its
  // Slot, and a new row must keep that. Tags and item names are not unique: Tag 20 is in slots 12
  // and 39, and QoiSelect in 1 and 40.
  static const std::vector<TOperationSlot> table = {
      {0, nullptr, "", "QoiNone", 0},
      {1, "SB_Mode99", "要素選択", "QoiSelect", 99},
      {2, "SB_Mode98", "ｱﾝｶｰ選択", "QoiDirectSelect", 98},
      {3, "SB_Mode101Sub", "貼り付けSub", "QoiSelect2", 101},
      {4, "SB_Mode01", " 直 線", "QoiLine", 1},
      {5, "SB_Mode04", " 曲 線", "QoiCurve", 4},
      {6, "SB_Mode02", " 矩 形", "QoiRect", 2},
      {7, "SB_Mode03", "円・円弧", "QoiCircle", 3},
      {8, "SB_Mode05", "ﾏﾙﾁ文字", "QoiText", 5},
      {9, "SB_Mode10", "引出文字", "QoiText2", 10},
      {10, "SB_Mode07", "簡易文字", "QoiText3", 7},
      {11, "SB_Mode06", "  点", "QoiDot", 6},
      {12, "SB_Mode20", " 移 動", "QoiMove", 20},
      {13, "SB_Mode21", " 複 写", "QoiCopy", 21},
      {14, "SB_Mode22", " 消 去", "QoiDelete", 22},
      {15, "SB_Mode23", " 変 更", "QoiChange", 23},
      {16, "SB_Mode53", "ﾌﾟﾛﾊﾟﾃｨ", "QoiGetInfo", 53},
      {17, "SB_Mode60", "エリアサイズ変更", "QoiAreaResize", 60},
      {18, "SB_Mode61", "エリア移動", "QoiAreaMove", 61},
      {19, "SB_Mode62", "エリア削除", "QoiAreaDelete", 62},
      {20, "SB_Mode63", "エリア整列", "QoiAreaSort", 63},
      {21, "SB_Mode64", "エリア追加", "QoiAreaAdd", 64},
      {22, "SB_Mode11", "寸法記入", "QoiSun3P", 11},
      {23, nullptr, "", "QoiSunCP", 12},
      {24, "SB_Mode30", " 巾 線", "Qoi2Line", 30},
      {25, "SB_Mode31", "中心線", "QoiCenterLine", 31},
      {26, "SB_Mode40", " 複 線", "QoiDoubleTrack", 40},
      {27, "SB_Mode41", " 伸 縮", "QoiTrimStretch", 41},
      {28, "SB_Mode42", " 面 取", "QoiFilleting", 42},
      {29, "SB_Mode43", "コーナー", "QoiCorner", 43},
      {30, "SB_Mode44", "線切断", "QoiLineCut", 44},
      {31, "SB_Mode45", "分割", "QoiDivision", 45},
      {32, "SB_Mode90", "画面移動", "QoiViewMove", 90},
      {33, "SB_Mode50", "ﾊｯﾁﾝｸﾞ", "QoiHatch", 50},
      {34, "SB_Mode55", " ﾊﾟﾗﾒﾄﾘｯｸ", "QoiParam", 55},
      {35, "SB_Mode56", " 包絡処理", "QoiHouraku", 56},
      {36, "SB_Mode51", "重複線", "QoiOverlap", 51},
      {37, "SB_Mode52", " 測 定", "QoiMeasure", 52},
      {38, "SB_Mode54", "方位記号", "QoiCompassMark", 54},
      {39, "SB_Save", "保存", "QoiKVPSave", 20},
      {40, nullptr, "", "QoiSelect", 99},
      {41, "SB_Mode80", "輪郭抽出", "QoiImageTrace", 80},
      {42, "SB_Mode46", "原点変更", "QoiStPoint", 46},
      {43, "SB_Mode48", "印刷", "QoiPrint", 48},
      {44, nullptr, "", nullptr, 0},
  };
  return table;
}

// Works on bytes, which suits Shift-JIS because 0x20 is never the second byte of a character;
// full-width blanks stay.
std::string TrimmedCaption(const std::string& Caption) {
  std::size_t b = 0, e = Caption.size();
  while (b < e && Caption[b] == ' ') ++b;
  while (e > b && Caption[e - 1] == ' ') --e;
  // For " 直 線" (6 bytes) b is 1 and e is 6, giving "直 線" with its inner blank; an all-blank
  // caption ends with b equal to e and gives an empty string.
  return Caption.substr(b, e - b);
}
