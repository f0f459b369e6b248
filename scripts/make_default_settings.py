#!/usr/bin/python3
"""Writes the default settings files the installation ships under data/.

    /usr/bin/python3 scripts/make_default_settings.py [--check | --out FOLDER]

The files are what the settings program writes for its reset values: ini files in
Shift-JIS with CR LF, the binary tables in the tagged layout (format 101), the scale
list in the "2.0.00" layout, the JWC export template. The results are committed; run
this again only when a default changes, and review the diff. --out writes the files
into FOLDER (its BASE_ENV and Kivad_ENV) instead; --check writes them into a temporary
folder and compares them byte for byte with the committed ones (exit status 1 and the
names of the files that differ when any does).
"""

import filecmp
import os
import re
import struct
import sys
import tempfile

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ROOT = os.path.join(SOURCE, "data")


def real(v):
    """The shortest general text of up to 15 significant digits ("10", "1.2")."""
    return "%.15g" % v


def write_ini(path, sections):
    lines = []
    for name, keys in sections:
        lines.append("[%s]" % name)
        for key, value in keys:
            if isinstance(value, bool):
                value = "1" if value else "0"
            elif isinstance(value, float):
                value = real(value)
            lines.append("%s=%s" % (key, value))
        lines.append("")
    with open(path, "wb") as f:
        f.write("\r\n".join(lines).encode("cp932"))


# --- Kivad.ini -----------------------------------------------------------------------

SCREEN_COLORS = [
    ("背景色", 0x000000), ("点グリッド色", 0xDDFFFF), ("用紙範囲色", 0xFF7070),
    ("用紙作図範囲色", 0xA00000), ("エリア枠色", 0xFF8000), ("入力中要素色", 0xFF0000),
    ("選択済要素色", 0x6060FF), ("選択矩形枠色", 0x8000FF), ("クイックズーム色", 0x90D000),
    ("寸法要素色", 0xFF00FF), ("線グリッド色", 0xDDFFFF), ("＋グリッド色", 0xDDFFFF),
    ("入力中数値色", 0xDDFFFF), ("スナップマーク色", 0xDDFFFF), ("■トグルマーク色", 0xDDFFFF),
    ("上空表示画面枠", 0xDDFFFF), ("移動基点", 0xDDFFFF), ("ガイドライン", 0xDDFFFF),
    ("フォーカス（枠）", 0xDDFFFF), ("フォーカス（塗りつぶし）", 0xDDFFFF),
    ("フォーカス（テキスト）", 0xDDFFFF), ("用紙影色", 0xFF7070), ("スナップ種類文字列", 0x0000FF),
    ("点サブグリッド色", 0x000000), ("線サブグリッド色", 0xFFF2F2), ("＋サブグリッド色", 0xE6EEFF),
    ("ベジェハンドル色", 0x0000FF), ("データ基点", 0x408000), ("エリア基点", 0x57AE00),
    ("印刷作図範囲", 0x0080FF),
]

# The data folders themselves are left out: they depend on where the program is
# installed, and a missing key keeps the folder the program starts with.
DATA_PATHS = [
    ("使用専用ＣＡＤ ＩＤ", 0), ("自動テンポラリ", True), ("ラストパス参照フラグ", True),
    ("KVFFlag", False),
]

COLORS = [
    ("オリジナルカーソルを使用", True), ("スナップ種類文字列を表示", True),
    ("寸法線表示色に画面色を使用", True), ("原点を表示", True), ("用紙を表示", True),
    ("ボタン透過", False), ("ボタンフラット", False), ("ボタン壁紙表示SW", False),
    ("ボタン壁紙ファイル名", ""), ("壁紙表示SW", False), ("壁紙ファイル名", ""), ("壁紙表示パターン", 3),
] + SCREEN_COLORS

UI = [
    ("履歴ポップ最大", 15), ("ﾃﾞｰﾀ検出距離", 30), ("ｸﾘｯｸ⇔ﾄﾞﾗｯｸﾞ", 20), ("矢印ｷｰ移動", 40),
    ("XORリミット", 1000), ("拡大縮小倍率", 1.2), ("ﾎﾞｰﾀﾞｰｽﾍﾟｰｽ", 10), ("ｸﾞﾘｯﾄﾞ表示", True),
    ("ｸﾞﾘｯﾄﾞ形状", 1), ("ｻﾌﾞｸﾞﾘｯﾄﾞ形状", 3), ("ｸﾞﾘｯﾄﾞ座標系", 0), ("ﾒｲﾝｸﾞﾘｯﾄﾞXﾋﾟｯﾁ", 10.0),
    ("ﾒｲﾝｸﾞﾘｯﾄﾞYﾋﾟｯﾁ", 10.0), ("ﾒｲﾝｸﾞﾘｯﾄﾞ角度", 0.0), ("ﾒｲﾝｸﾞﾘｯﾄﾞX基点", 0.0),
    ("ﾒｲﾝｸﾞﾘｯﾄﾞY基点", 0.0), ("ｻﾌﾞｸﾞﾘｯﾄﾞ表示", False), ("ｻﾌﾞｸﾞﾘｯﾄﾞXﾋﾟｯﾁ", 10.0),
    ("ｻﾌﾞｸﾞﾘｯﾄﾞYﾋﾟｯﾁ", 10.0), ("ｻﾌﾞｸﾞﾘｯﾄﾞ角度", 0.0), ("ｻﾌﾞｸﾞﾘｯﾄﾞX基点", 0.0),
    ("ｻﾌﾞｸﾞﾘｯﾄﾞY基点", 0.0), ("ｸﾞﾘｯﾄﾞ原点", 0), ("左ドラッグ入力開始を有効フラグ", False),
    ("フォント名リスト描画SW", True), ("文字列入力テキストボックス描画SW", True), ("ｶﾞｲﾄﾞ表示", False),
    ("クロスラインカーソル表示", False), ("XorText表示", True), ("ﾙｰﾗｰ左表示", True),
    ("ﾙｰﾗｰ右表示", True), ("ﾙｰﾗｰ上表示", True), ("ﾙｰﾗｰ下表示", True),
    ("MDI子フォームを全画面表示", True),
]

DRAWING = [
    # A4 landscape, by its index in the paper list (8), its size and its name.
    ("図面編集初期縮尺", 1), ("図面編集初期用紙サイズ", 8), ("図面編集初期用紙サイズW", 297.0),
    ("図面編集初期用紙サイズH", 210.0), ("図面編集初期用紙サイズ名称", "A4横"), ("図面編集初期用紙サイズ方向", 1),
    ("線端形状", 0), ("多角形接合形状", 0), ("寸法値初期文字種", 4), ("小数点以下有効桁数", 2),
    ("距離入力値有効桁数", 2), ("座標入力値有効桁数", 2), ("角度入力値有効桁数", 4),
    ("寸法止め半径", 0.25), ("寸法文字浮き", 0.2), ("丸止め大きさ", 0.25), ("矢止め大きさ", 1.0),
    ("矢止め矢角度", 40.0), ("引き出し線距離", 5.0), ("作図オフセットＸ", 0.0), ("作図オフセットＹ", 0.0),
    ("カラー出力", True), ("図面表示", True), ("印刷データスイッチ", 1), ("寸法自動引き出しSW", 0),
    ("止め種類", 3), ("位取りカンマ", 0), ("丸め", 0), ("小数点以下表記", 1),
    ("文字列変更縮尺連動", False), ("挿入時文字列変更縮尺連動", False), ("寸法補助線固定長フラグ", False),
    ("寸法補助線固定長", 5.0), ("寸法補助線クリア寸法", 0.5), ("寸法補助線突出し寸法", 0.0),
    ("データバックアップ作成", True), ("背景色反転表示フラグ", True), ("背景色塗り反転表示フラグ", False),
    ("白黒反転印刷フラグ", True), ("塗り白黒反転印刷フラグ", False), ("サブコマンド保持", False),
    ("直線連続入力時ポリラインで保存", True), ("XMLデータの保存", False), ("エリア縮尺変更", False),
    ("エリア原点縮尺", True), ("鏡像文字反転", False), ("線先サイズ縮尺固定", True),
    ("レイヤ非表示選択不可", False), ("縦書きフォントの半角文字回転", True), ("Ｒ多角形近似SW", False),
    ("ＤＸＦ補助線出力SW", False), ("隠し属性出力SW", False), ("出力時エリアデータをブロックとして保存", True),
    ("出力時のレイヤ名称テーブル設定", 1), ("出力時のスケール設定", 1), ("出力時のブロック設定", 1),
    ("出力時の文字設定", 1), ("入力時の初期表示スケール", 1), ("入力時のJW以外のデータスケール設定", 1),
    ("入力時のJWのデータスケール設定", 3), ("入力時のブロック設定", 1), ("入力時のレイヤ名称テーブル設定", 1),
    ("INDXF-UTFVer", 1021), ("入力文字列文字種展開SW", 1), ("出力文字列文字種展開SW", 1),
    ("DXF尺度設定", False), ("レイヤテーブル保存設定", 1), ("曲線多角形分割距離", 1.0),
    ("ＤＸＦＤＷＧ線幅既定値", 0.13), ("DWGToDXFVersion", ""), ("図面枠レイヤ", 15), ("図面枠ペン", 1),
    ("図面枠使用レイヤ", True), ("図面枠使用ペン", False), ("DwgType", 0), ("DwgFile", ""),
]

MARGINS = [("%d%s" % (n, side), 0.0) for n in range(1, 25)
           for side in ("上部スペース", "下部スペース", "左部スペース", "右部スペース")]
FRAMES = [kv for n in range(1, 25) for kv in (("%d用紙サイズ別初期図枠表示スイッチ" % n, True),
                                              ("%d用紙サイズ別初期読込み図枠データ名" % n, "未設定"))]
LAYOUT_WORDS = [("図面種類名称", ""), ("図面属性", 0), ("標準階", 0), ("自動切り取り縮尺", 7),
                ("通り芯延長距離（上部）", 50), ("通り芯延長距離（下部）", 50),
                ("通り芯延長距離（左部）", 50), ("通り芯延長距離（右部）", 50),
                ("エリア端～通り芯端距離（上部）", 8), ("エリア端～通り芯端距離（下部）", 20),
                ("エリア端～通り芯端距離（左部）", 8), ("エリア端～通り芯端距離（右部）", 8)]
LAYOUT = [("%s%d" % (word, k), value) for k in range(31) for word, value in LAYOUT_WORDS]
SET_NAMES = [(k, "") for k in ("システム初期値", "パス設定", "画面設定", "ユーザインターフェイス設定",
                               "作図一般設定", "配置初期値設定", "ペン設定", "レイヤ設定", "文字種設定",
                               "外部入出力設定", "線種設定", "用紙設定")]
SET_NAMES += [("通常属性設定" + ("" if i == 0 else str(i)), "") for i in range(11)]
SET_NAMES += [("寸法属性設定" + ("" if i == 0 else str(i)), "") for i in range(11)]


def kivad_ini():
    return [("デ－タパス", DATA_PATHS), ("色", COLORS), ("ＵＩ", UI), ("作図全般", DRAWING),
            ("用紙サイズ別初期図面枠設定", FRAMES), ("配置", LAYOUT), ("作図(印刷マージン設定枠)", MARGINS),
            ("初期値ファイル選択リスト", SET_NAMES)]


# --- Kivad.inb (tagged items) --------------------------------------------------------

def item(tag, value=None):
    out = struct.pack("<H", tag)
    if tag <= 1:
        return out + struct.pack("<H", value & 0xFFFF)
    if 2 <= tag <= 9 or 60 <= tag <= 99:
        text = value.encode("cp932")
        assert len(text) <= 255
        return out + struct.pack("<i", len(text) + 1) + text + b"\0"
    if 10 <= tag <= 59 or 500 <= tag <= 549:
        return out + struct.pack("<d", value)
    if 100 <= tag <= 149:
        return out + struct.pack("<i", value)
    if 150 <= tag <= 199:
        return out + struct.pack("<B", value & 0xFF)
    if 200 <= tag <= 249:
        return out + struct.pack("<B", 1 if value else 0)
    raise ValueError(tag)


FONT = "ＭＳ ゴシック"  # with a half-width blank


def default_widths():
    """The pen grades and the layer width of the settings reset, read from the header
    that defines them, so that the shipped tables and the reset cannot drift apart."""
    with open(os.path.join(SOURCE, "model", "environment", "binary_settings_writer.h"), encoding="utf-8") as f:
        text = f.read()
    pens = re.search(r"DefaultPenWidths\[\d+\] = \{([^}]*)\}", text).group(1)
    layer = re.search(r"DefaultLayerWidth = ([0-9.]+);", text).group(1)
    return [float(w) for w in pens.split(",")], float(layer)


# Pen widths in millimetres, graded as drafting pens are: pen 1 the finest, each next
# one the next standard width; pens past the ninth repeat the grades. Every layer draws
# a medium line until the user sets another width.
PEN_WIDTHS, LAYER_WIDTH = default_widths()


def kivad_inb():
    b = struct.pack("<i", 101)
    b += item(0, 1)
    for n in range(1, 256):
        b += item(150, n) + item(2, "") + item(10, PEN_WIDTHS[(n - 1) % len(PEN_WIDTHS)]) + item(100, 1) + item(101, 0)
    b += item(0, 98)
    b += item(0, 2)
    for n in range(256):
        b += (item(150, n) + item(200, True) + item(201, False) + item(100, 1) + item(101, 0) + item(10, LAYER_WIDTH)
              + item(2, "") + item(3, "") + item(4, ""))
    b += item(0, 98)
    b += item(0, 3)
    for n in range(1, 256):
        b += (item(150, n) + item(151, 1) + item(2, FONT) + item(3, "") + item(10, 0.0) + item(11, 3.0)
              + item(12, 0.0))
    b += item(0, 99)
    for s in range(11):
        b += item(0, 4) + item(1, s)
        for e in range(256):
            # flag set, bytes 1..5 = 1, 1, 255, 0, 0 (byte 3 has no tag)
            b += item(150, e) + item(100, 1) + item(151, 1) + item(152, 0) + item(153, 0) + item(200, True) + item(2, "")
        b += item(0, 98)
        b += item(0, 5) + item(1, s)
        for e in range(256):
            b += (item(150, e) + item(2, FONT) + item(3, "") + item(4, "") + item(5, "") + item(10, 3.0)
                  + item(11, 5.0) + item(12, 5.0) + item(100, 1) + item(151, 255) + item(152, 0) + item(153, 7)
                  + item(154, 0) + item(155, 2) + item(156, 0) + item(200, True))
        b += item(0, 98)
    return b


# --- LPat.Ini ------------------------------------------------------------------------

# The four standard patterns (values in thousandths; "実線" has no section).
PATTERNS = [(2, "破線", [5000, 1000]), (3, "点線", [1000, 1000]),
            (4, "１点鎖線", [10000, 3000, 3000, 3000]),
            (5, "２点鎖線", [10000, 3000, 3000, 3000, 3000, 3000])]


def lpat_ini():
    sections = [("Global", [("DataCount", 4)])]
    for no, name, values in PATTERNS:
        keys = [("No", no), ("DataName", name)]
        keys += [("p%d" % (i + 1), v) for i, v in enumerate(values)]
        keys += [("p%d" % (len(values) + 1), 0), ("WDef", False), ("Stroke", 3500)]
        sections.append(("Pat-%d" % no, keys))
    return sections


# --- ScaleList.inb -------------------------------------------------------------------

SCALES = [1, 2, 5, 10, 20, 25, 30, 50, 100, 150, 200, 250, 300, 400, 500, 600, 1000, 1500, 2000, 3000]


def counted(text):
    raw = text.encode("cp932")
    return struct.pack("<i", len(raw) + 1) + raw + b"\0"


def scale_list():
    header = bytes([6]) + b"2.0.00" + b"\0" * 4
    b = header + struct.pack("<i", len(SCALES))
    for den in SCALES:
        b += counted(str(den)) + counted(real(1.0))
    return b


# --- jwchead.dta ------------------------------------------------------------------

# Text styles 0..10 of the JWC template: width = height and spacing, in millimetres.
JWC_STYLES = [(3.0, 0.5), (2.0, 0.0), (2.5, 0.0), (3.0, 0.5), (4.0, 0.5), (5.0, 0.5),
              (6.0, 0.5), (7.0, 1.0), (8.0, 1.0), (9.0, 1.0), (10.0, 1.0)]


# The pens of text styles 0..10, as Jw_cad's own template gives them.
JWC_STYLE_PENS = [2, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5]


def header_line(text):
    """One 200-byte line of the JWC header: the text, blanks, a line feed."""
    b = text.encode("cp932")
    assert len(b) <= 199
    return b + b" " * (199 - len(b)) + b"\n"


def comma_line(text):
    """A comma area's line: the text ended by a zero byte, blanks, a line feed."""
    return header_line(text + "\0")


def jwc_template():
    """The export template of the JWC writer: a JWC drawing of no records on A3 paper
    at 1:1, float group scales, every layer group and layer shown and editable, framed
    as the files of Jw_cad are (byte 20 'a', each 200-byte header line ending in a line
    feed, the comma areas' texts in a zero byte, the text area in segment 4000)."""
    first = ",".join(["0"] * 9 + ["1", "0", "3", "0", "0"] + ["0"] * 16 + ["518"]) + ","
    second = "4000:0000,4000:0000," + "".join("," + "0" for _ in range(22))
    head = header_line("jw_cad(c)data.......a.f.m" + "." * 15) + comma_line(first) + comma_line("0")
    head += comma_line(second)
    assert len(head) == 800
    b = head + b"\0" * (404 * 2 + 101)
    b += b"".join(struct.pack("<H", pen) for pen in JWC_STYLE_PENS)
    for column in (0, 0, 1):  # widths, heights, spacings in tenths of a millimetre
        for size, spacing in JWC_STYLES:
            b += struct.pack("<h", round((spacing if column else size) * 10))
    b += struct.pack("<16f", *([1.0] * 16))
    # Edit flags of the 16 groups and 256 layers, then their show flags.
    b += b"\1" * 16 + b"\1" * 256 + b"\1" * 16 + b"\1" * 256 + b"\0" * 16
    assert len(b) == 2421
    return b + b"\0" * (256 * 8 + 16 * 16)


def write_all(root):
    base = os.path.join(root, "BASE_ENV")
    install_env = os.path.join(root, "Kivad_ENV")
    for folder in (base, install_env):
        os.makedirs(folder, exist_ok=True)
    version = [("KIV", [("Version", "1.5.4"), ("ENVSW", 2)])]
    write_ini(os.path.join(base, "kivver.ini"), version)
    write_ini(os.path.join(base, "Kivad.ini"), kivad_ini())
    write_ini(os.path.join(base, "LPat.Ini"), lpat_ini())
    with open(os.path.join(base, "Kivad.inb"), "wb") as f:
        f.write(kivad_inb())
    with open(os.path.join(base, "ScaleList.inb"), "wb") as f:
        f.write(scale_list())
    with open(os.path.join(base, "jwchead.dta"), "wb") as f:
        f.write(jwc_template())
    # The installation's own settings folder holds only its version mark; it becomes
    # the source of new settings only when an administrator puts a full set there.
    write_ini(os.path.join(install_env, "kivver.ini"), version)
    return [os.path.relpath(os.path.join(d, n), root) for d, _, names in os.walk(root) for n in sorted(names)]


def check():
    """Every file this script writes, byte for byte as committed."""
    with tempfile.TemporaryDirectory() as scratch:
        written = write_all(scratch)
        differing = [name for name in sorted(written)
                     if not os.path.isfile(os.path.join(ROOT, name))
                     or not filecmp.cmp(os.path.join(scratch, name), os.path.join(ROOT, name), shallow=False)]
    for name in differing:
        print("differs from the committed file: data/%s" % name)
    print("%d files compared, %d differ" % (len(written), len(differing)))
    return 1 if differing else 0


def main(args):
    if args == ["--check"]:
        return check()
    if len(args) == 2 and args[0] == "--out":
        write_all(args[1])
        return 0
    if args:
        print(__doc__)
        return 2
    write_all(ROOT)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
