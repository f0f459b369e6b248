// The feature comment file (.sfc): a Part 21 skeleton whose DATA section holds one
// comment per feature, "/*SXF", "#n = keyword('p1','p2',…)", "SXF*/" (SXF description,
// section 2). Members come before their container: every element since the previous
// container belongs to the next composite curve, composite figure or sheet (section 2.3).
#include <cstring>

#include "platform/sjis_bytes.h"
#include "sxfconv/sxflib/sxf_files.h"
#include "sxfconv/sxflib/sxf_numbers.h"

namespace sxflib {

namespace {

// One parameter as written: its decoded content, the line it starts on, and whether it
// was a \'…\' string.
struct TParam {
  std::string text;
  // Kept with each parameter so that a field error found after splitting still names the right
  // line of a feature spread over several.
  std::int32_t line = 0;
};

bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; }

// Splits the parameters of one feature (the text between its parentheses) into their
// contents. Strings are \'…\' (a text backslash doubled, SJIS trail bytes taken with their
// lead byte), with the escapes of ISO 10303-21 (\X2\…\X0\, \X\hh, \S\c) decoded; a
// tolerant reader also takes '…' and a \'… closed by a bare ' before , or ).
class TParamSplitter {
public:
  // Line is the number of the line on which Text begins. Text is only viewed, so its bytes must
  // outlive the splitter.
  TParamSplitter(std::string_view Text, std::int32_t Line) : S(Text), Line(Line) {}

  // Appends to Out without clearing it, so the caller empties it first; after a failure the
  // parameters read so far stay in it. Blank text is an empty list and succeeds, but a comma at
  // the end fails, because the loop then expects one more parameter.
  bool Split(std::vector<TParam>& Out, std::string& Error) {
    Skip();
    if (P >= S.size()) return true;  // no parameters
    for (;;) {
      Skip();
      TParam p;
      // Taken before One runs, since a string that spans lines moves Line on.
      p.line = Line;
      if (!One(p.text, Error)) return false;
      Out.push_back(std::move(p));
      if (Out.size() > 100000) return Fail("引数が多すぎます", Error);
      Skip();
      if (P >= S.size()) return true;
      if (S[P] != ',') return Fail("「,」がありません", Error);
      ++P;
    }
  }

  // Meaningful after Split has failed: the line the scan had reached, which for an unclosed string
  // is the last line of the text.
  std::int32_t ErrorLine() const { return Line; }

private:
  bool Fail(const char* What, std::string& Error) {
    Error = What;
    return false;
  }
  void Skip() {
    while (P < S.size() && IsBlank(S[P])) Step();
  }
  // Needs P inside the text. Whatever may be a line break has to be passed through here, or the
  // line numbers in messages fall behind.
  void Step() {
    if (S[P] == '\n') ++Line;
    ++P;
  }
  // Tells an apostrophe of the text from a closing one: in \'it's' followed by a comma, the first
  // has an s after it and stays text, the second closes.
  bool ClosesBare(std::size_t At) const {  // a ' at At followed by , or ) or the end
    std::size_t k = At + 1;
    while (k < S.size() && IsBlank(S[k])) ++k;
    return k >= S.size() || S[k] == ',' || S[k] == ')';
  }
  // An ISO 10303-21 escape at P (a backslash): decoded into Out, true when it was one.
  bool Escape(std::string& Out) {
    // When this returns false, P and Out are untouched, so the callers can go on to treat the
    // backslash as an ordinary character.
    const std::string_view rest = S.substr(P);
    std::size_t len = 0;
    if (rest.substr(0, 4) == "\\X2\\" || rest.substr(0, 4) == "\\X4\\") {
      const std::size_t end = rest.find("\\X0\\", 4);
      if (end == std::string_view::npos) return false;
      len = end + 4;
    } else if (rest.size() >= 5 && rest.substr(0, 3) == "\\X\\") {
      len = 5;
    } else if (rest.size() >= 4 && rest.substr(0, 3) == "\\S\\") {
      len = 4;
    } else {
      return false;
    }
    Out += DecodePart21String(rest.substr(0, len));
    for (std::size_t k = 0; k < len; ++k) Step();
    return true;
  }
  // The first characters choose the string form. Numbers are quoted as well, so a bare 12 is an
  // error here; turning the content into a number is left to the field reader.
  bool One(std::string& Out, std::string& Error) {
    if (P >= S.size()) return Fail("引数がありません", Error);
    if (S[P] == '\\' && P + 1 < S.size() && S[P + 1] == '\'') return SxfString(Out, Error);
    if (S[P] == '\'') return Plain(Out, Error);
    return Fail("引数が引用符で囲まれていません", Error);
  }
  // Entered with P on the opening apostrophe. A doubled apostrophe is text, so 'it''s' gives it's,
  // and the first single one closes the string.
  bool Plain(std::string& Out, std::string& Error) {
    ++P;
    while (P < S.size()) {
      const unsigned char c = static_cast<unsigned char>(S[P]);
      // Must come before the tests for backslash and apostrophe: the second byte of a Shift JIS
      // character can be 5C, as in 95 5C, and would otherwise be taken for a backslash.
      if (IsSjisLeadByte(c) && P + 1 < S.size()) {
        Out.append(S.data() + P, 2);
        P += 2;
      } else if (c == '\'') {
        if (P + 1 < S.size() && S[P + 1] == '\'') {
          Out += '\'';
          P += 2;
          continue;
        }
        ++P;
        return true;
      } else if (c == '\\' && Escape(Out)) {
      } else if (c == '\\' && P + 1 < S.size() && S[P + 1] == '\\') {
        Out += '\\';
        P += 2;
      } else {
        Out += static_cast<char>(c);
        Step();
      }
    }
    return Fail("文字列が閉じていません", Error);
  }
  // Works in up to two passes. The first looks for the regular closing \' and returns there; only
  // when the text ends without one does the second start over and accept a bare apostrophe that
  // ClosesBare confirms.
  bool SxfString(std::string& Out, std::string& Error) {
    const std::size_t start = P + 2;
    // The first pass advances Line, so without going back to this value the second would count the
    // same line breaks twice.
    const std::int32_t startLine = Line;
    P = start;
    while (P < S.size()) {
      const unsigned char c = static_cast<unsigned char>(S[P]);
      if (IsSjisLeadByte(c) && P + 1 < S.size()) {
        Out.append(S.data() + P, 2);
        P += 2;
      } else if (c == '\\' && P + 1 < S.size() && S[P + 1] == '\'') {
        P += 2;
        return true;
      } else if (c == '\\' && P + 1 < S.size() && S[P + 1] == '\\') {
        // Taking both backslashes together keeps the second from pairing with a following
        // apostrophe: in \'a\\\' the first two give one backslash of text and only the third opens
        // the closing mark.
        Out += '\\';
        P += 2;
      } else if (c == '\'' && P + 1 < S.size() && S[P + 1] == '\'') {
        Out += '\'';  // an apostrophe of the text, doubled
        P += 2;
      } else if (c == '\\' && Escape(Out)) {
      } else {
        Out += static_cast<char>(c);
        Step();
      }
    }
    // No \' closes it: a writer that closes with a bare apostrophe.
    Out.clear();
    P = start;
    Line = startLine;
    while (P < S.size()) {
      const unsigned char c = static_cast<unsigned char>(S[P]);
      if (IsSjisLeadByte(c) && P + 1 < S.size()) {
        Out.append(S.data() + P, 2);
        P += 2;
      } else if (c == '\'' && ClosesBare(P)) {
        ++P;
        return true;
      } else if (c == '\\' && P + 1 < S.size() && S[P + 1] == '\\') {
        Out += '\\';
        P += 2;
      } else {
        Out += static_cast<char>(c);
        Step();
      }
    }
    return Fail("文字列が閉じていません", Error);
  }

  std::string_view S;
  std::size_t P = 0;
  std::int32_t Line;
};

// Fills a record from the split parameters, in the record's own order.
class TSfcFieldReader {
public:
  // Holds Params and D by reference, so both must outlive the reader. The drawing is used for
  // warnings only; FeatureLine serves errors of a feature that has no parameters at all.
  TSfcFieldReader(const std::vector<TParam>& Params, SxfDrawing& D, std::int32_t FeatureLine)
      : Params(Params), D(D), featureLine(FeatureLine) {}

  // Once false it stays false: Next then gives nothing, so a record's Visit can run through its
  // remaining fields without testing, and the first error is the one reported.
  bool ok = true;
  std::string error;
  std::int32_t line = 0;

  void Int(std::int32_t& X) {
    const TParam* p = Next();
    if (p && !ParseInt(p->text, X)) Bad(*p, "整数ではありません");
  }
  void Real(double& X) {
    const TParam* p = Next();
    if (p && !ParseReal(p->text, X)) Bad(*p, "実数ではありません");
  }
  // The file says whether the figure is open, the record whether it is closed, so the value is
  // turned round: '0' gives 1, and '1' or any other number gives 0.
  void OpenFlag(std::int32_t& Closed) {
    std::int32_t v = 1;
    Int(v);
    Closed = v == 0 ? 1 : 0;
  }
  // A text that is too long does not fail the feature; it is cut and a warning is added, unlike a
  // wrong number or a missing parameter.
  void Text(char (&Field)[SxfTextSize]) {
    const TParam* p = Next();
    if (p && !CopyText(Field, p->text))
      D.warnings.push_back(std::to_string(p->line) + "行目: 256バイトを超える文字列を切り詰めました");
  }
  void RealList(std::vector<double>& Xs, std::int32_t Count) {
    const TParam* p = Next();
    if (!p) return;
    if (!List(*p, Count)) return;
    // Sized from the items found, after List has matched them with Count. A file that claims two
    // billion values but lists two is refused before anything is allocated for them.
    Xs.resize(items.size());
    for (std::size_t i = 0; i < items.size() && ok; ++i)
      if (!ParseReal(items[i], Xs[i])) Bad(*p, "リストの値が実数ではありません");
  }
  void IntList(std::vector<std::int32_t>& Xs, std::int32_t Count) {
    const TParam* p = Next();
    if (!p) return;
    if (!List(*p, Count)) return;
    Xs.resize(items.size());
    for (std::size_t i = 0; i < items.size() && ok; ++i)
      if (!ParseInt(items[i], Xs[i])) Bad(*p, "リストの値が整数ではありません");
  }
  // Count is held against Room before anything is stored, so the copy stays inside the array. The
  // error quotes the parameter read just before, so at least one must have been read when this is
  // called.
  void RealArray(double* Xs, int Room, std::int32_t Count) {
    if (!ok) return;
    if (Count < 0 || Count > Room) {
      Bad(Params[Index - 1], "個数が範囲外です");
      return;
    }
    std::vector<double> v;
    RealList(v, Count);
    for (std::size_t i = 0; i < v.size(); ++i) Xs[i] = v[i];
  }
  // Each pattern is a parameter of its own, a list of seven: colour, line type and line width as
  // integers, then start x, start y, spacing and angle as reals.
  void HatchLines(SxfHatchLine* Lines, std::int32_t Count) {
    if (!ok) return;
    if (Count < 1 || Count > 4) {
      Bad(Params[Index - 1], "ハッチングのパターン数が1～4ではありません");
      return;
    }
    for (std::int32_t k = 0; k < Count && ok; ++k) {
      const TParam* p = Next();
      if (!p || !List(*p, 7)) return;
      SxfHatchLine& h = Lines[k];
      double r[4];
      if (!ParseInt(items[0], h.color) || !ParseInt(items[1], h.lineType) || !ParseInt(items[2], h.lineWidth))
        return Bad(*p, "ハッチングの値が整数ではありません");
      for (int i = 0; i < 4; ++i)
        if (!ParseReal(items[3 + i], r[i])) return Bad(*p, "ハッチングの値が実数ではありません");
      h.startX = r[0];
      h.startY = r[1];
      h.spacing = r[2];
      h.angle = r[3];
    }
  }
  // Call after the last field. Parameters left over mean that the feature does not have the
  // expected form, so they are an error and not ignored.
  void Finish() {
    if (ok && Index != Params.size())
      Bad(Params[Index], ("引数が多すぎます（" + std::to_string(Params.size()) + "個）").c_str());
  }

private:
  const TParam* Next() {
    if (!ok) return nullptr;
    if (Index >= Params.size()) {
      ok = false;
      error = "引数が足りません";
      // There is no parameter to point at, so the line of the last one present is given, or that
      // of the feature when it has none.
      line = Params.empty() ? featureLine : Params.back().line;
      return nullptr;
    }
    return &Params[Index++];
  }
  void Bad(const TParam& P, const char* What) {
    // Keeps the first error; a later one may be just a consequence of it.
    if (!ok) return;
    ok = false;
    error = std::string(What) + "（" + (P.text.size() > 40 ? P.text.substr(0, 40) + "…" : P.text) + "）";
    line = P.line;
  }
  // A '(v1,v2,…)' parameter into items; its size must be Count.
  bool List(const TParam& P, std::int32_t Count) {
    // The items are views into P.text and hold only until the next call of List, which empties
    // them.
    items.clear();
    std::string_view t = P.text;
    while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
    while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
    if (t.size() < 2 || t.front() != '(' || t.back() != ')') {
      Bad(P, "リストではありません");
      return false;
    }
    t = t.substr(1, t.size() - 2);
    // A list with only blanks inside has no items. Without this test the loop would make one empty
    // item of '()', and a Count of 0 could not be met.
    std::size_t blank = 0;
    while (blank < t.size() && IsBlank(t[blank])) ++blank;
    if (blank < t.size()) {
      std::size_t from = 0;
      for (;;) {
        const std::size_t comma = t.find(',', from);
        items.push_back(t.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
        if (comma == std::string_view::npos) break;
        from = comma + 1;
      }
    }
    // The negative case is tested first because the cast would turn -1 into a huge size.
    if (Count < 0 || items.size() != static_cast<std::size_t>(Count)) {
      Bad(P, ("リストの個数が" + std::to_string(Count) + "ではありません").c_str());
      return false;
    }
    return true;
  }

  const std::vector<TParam>& Params;
  SxfDrawing& D;
  std::int32_t featureLine;
  std::size_t Index = 0;
  std::vector<std::string_view> items;
};

// The record's Visit decides the order of the fields, and the writer goes through the same Visit,
// which keeps both directions in step. On failure Rec may be partly filled, and E gets the line
// and the message.
template <class R>
bool ReadFields(R& Rec, const std::vector<TParam>& Params, std::int32_t Line, SxfDrawing& D, P21Error& E) {
  TSfcFieldReader r(Params, D, Line);
  Rec.Visit(r);
  r.Finish();
  if (r.ok) return true;
  E.Line = r.line;
  E.Message = std::to_string(r.line) + "行目のフィーチャが正しくありません: " + r.error;
  return false;
}

// Features that are standard but not carried by this library (description, sections 3
// and 4): skipped with a warning like unknown ones.
bool IsUncarriedStandard(std::string_view K) {
  return K == "drawing_attribute_feature" || K == "clothoid_feature" || K == "curve_dim_feature";
}

// Feature is called for each comment in file order, then Finish once. Between calls the state is
// the elements gathered in pending, so the order of the comments decides which container gets
// them.
class TSfcReader {
public:
  TSfcReader(SxfDrawing& D, P21Error& E) : D(D), E(E), pending(D.arena) {}

  bool Feature(const P21Comment& C);
  void Finish();

private:
  bool Fail(std::int32_t Line, const std::string& What) {
    E.Line = Line;
    E.Message = std::to_string(Line) + "行目のフィーチャコメントが正しくありません（" + What + "）";
    return false;
  }
  // The record is read into a local first, so a faulty one never reaches the table. Pending
  // elements are not touched: a table feature may stand between elements and their container.
  template <class R> bool Table(std::vector<R>& Into, const std::vector<TParam>& Params, std::int32_t Line) {
    R rec{};
    if (!ReadFields(rec, Params, Line, D, E)) return false;
    Into.push_back(rec);
    return true;
  }
  bool Container(std::int32_t Type, const std::vector<TParam>& Params, std::int32_t Line);

  SxfDrawing& D;
  P21Error& E;
  SxfFeatureList pending;  // elements waiting for their container
  std::vector<TParam> params;
  // Line of the first element now in pending, for the warning Finish gives.
  std::int32_t pendingLine = 0;
};

bool TSfcReader::Container(std::int32_t Type, const std::vector<TParam>& Params, std::int32_t Line) {
  SxfAssembly a;
  a.type = Type;
  bool ok = Type == SxfAssemblySheet    ? ReadFields(a.sheet, Params, Line, D, E)
            : Type == SxfAssemblySymbol ? ReadFields(a.symbol, Params, Line, D, E)
                                        : ReadFields(a.curve, Params, Line, D, E);
  if (!ok) return false;
  // Everything gathered so far goes to this container. With two lines, a composite curve, an arc
  // and then the sheet, the curve gets the two lines and the sheet only the arc.
  a.features = std::move(pending);
  // A list that was moved from has no promised content; it must be empty before the next element
  // arrives.
  pending.clear();
  if (Type == SxfAssemblySheet) {
    // The drawing keeps at most one sheet from here. Of a further one only the elements are taken
    // over; its name, size and other values are dropped.
    if (!D.sheets.empty()) {
      D.warnings.push_back(std::to_string(Line) + "行目: 2枚目の用紙フィーチャの要素を1枚目に加えました");
      D.sheets.front().features.Append(std::move(a.features));
      return true;
    }
    D.sheets.push_back(std::move(a));
  } else if (Type == SxfAssemblySymbol) {
    D.symbols.push_back(std::move(a));
  } else {
    D.curves.push_back(std::move(a));
  }
  return true;
}

bool TSfcReader::Feature(const P21Comment& C) {
  std::string_view t = C.Text;
  while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
  if (t.substr(0, 3) != "SXF") return true;  // an ordinary comment
  std::int32_t line = C.Line;
  // Passes over a version after the opening marker: for SXF3.1 p ends at 6, for plain SXF at 3.
  std::size_t p = 3;
  while (p < t.size() && (t[p] == '3' || t[p] == '.' || t[p] == '1')) ++p;
  // The closing marker repeats the opening one: the text ends in "SXF", "SXF3" or "SXF3.1".
  std::string_view body = t.substr(p);
  while (!body.empty() && IsBlank(body.back())) body.remove_suffix(1);
  // Searched from the end, since a text parameter may itself contain SXF.
  const std::size_t close = body.rfind("SXF");
  if (close == std::string_view::npos ||
      (body.substr(close + 3) != "" && body.substr(close + 3) != "3" && body.substr(close + 3) != "3.1"))
    return Fail(line, "終わりの SXF がありません");
  body = body.substr(0, close);
  // Turns an offset in body into a line of the file. The base adds back the leading blanks and the
  // marker that were cut off, so the count starts at the beginning of the comment.
  auto lineAt = [&](std::size_t Offset) {
    std::int32_t l = C.Line;
    const std::size_t base = static_cast<std::size_t>(t.data() - C.Text.data()) + p;
    for (std::size_t k = 0; k < base + Offset && k < C.Text.size(); ++k)
      if (C.Text[k] == '\n') ++l;
    return l;
  };
  std::size_t q = 0;
  while (q < body.size() && IsBlank(body[q])) ++q;
  line = lineAt(q);
  if (q >= body.size() || body[q] != '#') return Fail(line, "「#」がありません");
  ++q;
  const std::size_t digits = q;
  while (q < body.size() && body[q] >= '0' && body[q] <= '9') ++q;
  // The number is checked for form only, one to 18 digits; it is not stored, and nothing depends
  // on its being unique or rising.
  if (q == digits || q - digits > 18) return Fail(line, "番号がありません");
  while (q < body.size() && IsBlank(body[q])) ++q;
  if (q >= body.size() || body[q] != '=') return Fail(line, "「=」がありません");
  ++q;
  while (q < body.size() && IsBlank(body[q])) ++q;
  const std::size_t kw = q;
  while (q < body.size() && ((body[q] >= 'a' && body[q] <= 'z') || (body[q] >= 'A' && body[q] <= 'Z') ||
                             (body[q] >= '0' && body[q] <= '9') || body[q] == '_'))
    ++q;
  // Lowered below, so that keywords match in either case.
  std::string keyword(body.substr(kw, q - kw));
  for (char& c : keyword)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  if (keyword.empty()) return Fail(line, "フィーチャ名がありません");
  while (q < body.size() && IsBlank(body[q])) ++q;
  if (q >= body.size() || body[q] != '(') return Fail(line, "「(」がありません");
  std::size_t end = body.size();
  while (end > q && IsBlank(body[end - 1])) --end;
  if (end > q && body[end - 1] == ';') --end;  // some writers end the line like an instance
  while (end > q && IsBlank(body[end - 1])) --end;
  // The first test makes sure the closing parenthesis is not missing when the opening one is the
  // last character, where end equals q + 1.
  if (end <= q + 1 || body[end - 1] != ')') return Fail(line, "「)」がありません");
  params.clear();  // kept between features: its room is reused
  // Passes what lies between the parentheses: for ('1') with q at 0, end is 5 and three characters
  // are taken. Counting starts from the line of the opening parenthesis.
  TParamSplitter splitter(body.substr(q + 1, end - q - 2), lineAt(q));
  std::string error;
  if (!splitter.Split(params, error)) return Fail(splitter.ErrorLine(), error);

  if (keyword == "layer_feature") return Table(D.layers, params, line);
  if (keyword == "pre_defined_colour_feature") return Table(D.preColours, params, line);
  if (keyword == "user_defined_colour_feature") return Table(D.userColours, params, line);
  if (keyword == "pre_defined_font_feature") return Table(D.preLineTypes, params, line);
  if (keyword == "user_defined_font_feature") return Table(D.userLineTypes, params, line);
  if (keyword == "width_feature") return Table(D.widths, params, line);
  if (keyword == "text_font_feature") return Table(D.fonts, params, line);
  if (keyword == "drawing_sheet_feature") return Container(SxfAssemblySheet, params, line);
  if (keyword == "sfig_org_feature") return Container(SxfAssemblySymbol, params, line);
  if (keyword == "composite_curve_org_feature") return Container(SxfAssemblyCurve, params, line);
  SxfKind kind;
  // An unknown feature is skipped only after its parameters were split without error. Pending
  // stays as it is, so the elements around it still reach their container.
  if (!KindFromKeyword(keyword, kind)) {
    D.warnings.push_back(std::to_string(line) + "行目: " +
                         (IsUncarriedStandard(keyword) ? "扱わないフィーチャ " : "不明なフィーチャ ") + keyword +
                         " を読み飛ばしました");
    return true;
  }
  if (pending.empty()) pendingLine = line;
  // The record is added first and then filled where it lies, through a visitor that gets it with
  // its own type.
  pending.AddZeroed(kind);
  bool read = false;
  pending.Visit(pending.size() - 1, [&](auto& R) { read = ReadFields(R, params, line, D, E); });
  return read;
}

// To be called once, after the last comment has been read; with nothing pending it changes
// nothing, so a file without elements gets no assumed sheet.
void TSfcReader::Finish() {
  if (pending.empty()) return;
  // Elements after the last container: the sheet's when there is one (real files end
  // with the layers after the sheet), else a sheet of their own.
  if (!D.sheets.empty()) {
    D.warnings.push_back(std::to_string(pendingLine) + "行目以降: 用紙フィーチャの後の要素を用紙に加えました");
    D.sheets.front().features.Append(std::move(pending));
  } else {
    D.warnings.push_back("用紙フィーチャがないため、A3横の用紙を仮定しました");
    SxfAssembly a;
    a.type = SxfAssemblySheet;
    a.sheet.paperKind = 3;
    a.sheet.orientation = 1;
    a.features = std::move(pending);
    D.sheets.push_back(std::move(a));
  }
  // Leaves the list in a known empty state after the move in either branch.
  pending.clear();
}

// Writes the parameters of a record in its order.
class TSfcFieldWriter {
public:
  // Made anew for each record, since the first parameter is written without a comma before it.
  explicit TSfcFieldWriter(std::string& Out) : Out(Out) {}
  void Int(const std::int32_t& X) {
    Begin();
    Out += '\'';
    AppendInt(Out, X);
    Out += '\'';
  }
  void Real(const double& X) {
    Begin();
    Out += '\'';
    AppendReal(Out, X);
    Out += '\'';
  }
  // The reverse of the reader's OpenFlag: a closed figure is written as '0', an open one as '1'.
  void OpenFlag(const std::int32_t& Closed) { Int(Closed ? 0 : 1); }
  void Text(const char (&Field)[SxfTextSize]) {
    Begin();
    Out += "\\'";
    const std::string_view t = FieldText(Field);
    for (std::size_t i = 0; i < t.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(t[i]);
      // A two-byte character is copied whole, so that a second byte of 5C is not doubled like a
      // real backslash; the reader steps over such pairs in the same way.
      if (IsSjisLeadByte(c) && i + 1 < t.size()) {
        Out.append(t.data() + i, 2);
        ++i;
      } else {
        // A backslash and an apostrophe of the text are doubled, as in a Part 21 string.
        if (c == '\\' || c == '\'') Out += static_cast<char>(c);
        Out += static_cast<char>(c);
      }
    }
    Out += "\\'";
  }
  // Writes as many values as Xs holds and ignores the count argument. Reading back compares the
  // list with the count, so the two must agree in the record.
  void RealList(const std::vector<double>& Xs, std::int32_t) {
    Begin();
    Out += "'(";
    for (std::size_t i = 0; i < Xs.size(); ++i) {
      if (i) Out += ',';
      AppendReal(Out, Xs[i]);
    }
    Out += ")'";
  }
  void IntList(const std::vector<std::int32_t>& Xs, std::int32_t) {
    Begin();
    Out += "'(";
    for (std::size_t i = 0; i < Xs.size(); ++i) {
      if (i) Out += ',';
      AppendInt(Out, Xs[i]);
    }
    Out += ")'";
  }
  // Count must lie between 0 and the array's size, because it marks the end of the range copied.
  void RealArray(const double* Xs, int, std::int32_t Count) {
    RealList(std::vector<double>(Xs, Xs + Count), Count);
  }
  void HatchLines(const SxfHatchLine* Lines, std::int32_t Count) {
    for (std::int32_t k = 0; k < Count; ++k) {
      const SxfHatchLine& h = Lines[k];
      Begin();
      Out += "'(";
      AppendInt(Out, h.color);
      Out += ',';
      AppendInt(Out, h.lineType);
      Out += ',';
      AppendInt(Out, h.lineWidth);
      for (double v : {h.startX, h.startY, h.spacing, h.angle}) {
        Out += ',';
        AppendReal(Out, v);
      }
      Out += ")'";
    }
  }

private:
  void Begin() {
    if (!First) Out += ',';
    First = false;
  }
  std::string& Out;
  bool First = true;
};

// Without a sink the whole file gathers in out; with one, out is handed on and emptied piece by
// piece, so memory does not grow with the drawing.
class TSfcWriter {
public:
  explicit TSfcWriter(const SxfOutput* Sink = nullptr) : sink(Sink) {}
  std::string out;
  bool ok = true;  // every piece taken by the sink

  // Hands what is gathered to the sink once it is a piece's worth (or at the end).
  void Spill(bool End) {
    if (!sink || (!End && out.size() < SxfOutputPieceBytes)) return;
    // After a refusal the sink is not called again; the remaining text is still produced but
    // dropped, and ok carries the failure to the end.
    ok = ok && (*sink)(out);
    out.clear();
  }

  template <class R> void Put(const char* Keyword, const R& Rec) {
    out += "/*SXF\r\n#";
    AppendInt(out, number);
    // The numbers run #10, #20, #30 through the whole file, whatever the kind of feature.
    number += 10;
    out += " = ";
    out += Keyword;
    out += '(';
    TSfcFieldWriter w(out);
    // Visit also serves reading and so is not const; the field writer takes its values by const
    // reference and changes none.
    const_cast<R&>(Rec).Visit(w);
    out += ")\r\nSXF*/\r\n\r\n";
    Spill(false);
  }
  void Features(const SxfFeatureList& List) {
    for (std::size_t i = 0; i < List.size(); ++i)
      List.Visit(i, [&](const auto& R) { Put(KindInfo(List.Kind(i)).sfcKeyword, R); });
  }

private:
  const SxfOutput* sink;
  std::int64_t number = 10;
};

// The order matters to the reader: the elements of each assembly come directly before its
// container, so that they, and no others, are pending when it is met. Tables come first, then
// curves, symbols and sheets.
void WriteSfcTo(const SxfDrawing& D, TSfcWriter& w) {
  AppendSxfHeader(w.out, D.header, "feature_mode");
  for (const auto& r : D.layers) w.Put("layer_feature", r);
  for (const auto& r : D.preColours) w.Put("pre_defined_colour_feature", r);
  for (const auto& r : D.userColours) w.Put("user_defined_colour_feature", r);
  for (const auto& r : D.preLineTypes) w.Put("pre_defined_font_feature", r);
  for (const auto& r : D.userLineTypes) w.Put("user_defined_font_feature", r);
  for (const auto& r : D.widths) w.Put("width_feature", r);
  for (const auto& r : D.fonts) w.Put("text_font_feature", r);
  for (const auto& a : D.curves) {
    w.Features(a.features);
    w.Put("composite_curve_org_feature", a.curve);
  }
  for (const auto& a : D.symbols) {
    w.Features(a.features);
    w.Put("sfig_org_feature", a.symbol);
  }
  for (const auto& a : D.sheets) {
    w.Features(a.features);
    w.Put("drawing_sheet_feature", a.sheet);
  }
  w.out += "ENDSEC;\r\nEND-ISO-10303-21;\r\n";
  w.Spill(true);
}

}  // namespace

// On failure Error tells why, and D may already hold what was read before that point, since
// features go into it while the parse is still running.
bool ReadSfc(std::string_view Bytes, SxfDrawing& D, P21Error& Error) {
  P21File file;
  TSfcReader reader(D, Error);
  std::size_t features = 0;
  // Each feature read as the parse meets its comment.
  // Only the feature comments count: a file with plain comments and entity instances is
  // an AP202 file, not a feature comment file.
  const P21CommentSink sink = [&](const P21Comment& C) {
    std::string_view t = C.Text;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '\r' || t.front() == '\n'))
      t.remove_prefix(1);
    // Counts every feature comment, also one that is skipped as unknown, so a file of such
    // features alone is not mistaken for an AP202 file.
    if (t.substr(0, 3) == "SXF") ++features;
    return reader.Feature(C);
  };
  if (!ParsePart21(Bytes, file, Error, &sink)) return false;
  if (!CheckSxfSchema(file, Error)) return false;
  ReadSxfHeader(file, D.header);
  // Needs both conditions: a file with neither feature comments nor instances passes as an empty
  // drawing.
  if (features == 0 && !file.Instances.empty()) {
    Error.Line = file.Instances.front().Line;
    Error.Message = "フィーチャコメントがありません（AP202 の SXF ファイルです）";
    return false;
  }
  // Only now is it certain that no container follows, so what is still pending can be given to the
  // sheet.
  reader.Finish();
  return true;
}

std::string WriteSfc(const SxfDrawing& D) {
  TSfcWriter w;
  // Room for the whole file at once (a feature's comment takes some 100 bytes), so that
  // the text is not copied again and again while it grows.
  std::size_t records = D.layers.size() + D.preColours.size() + D.userColours.size() + D.preLineTypes.size() +
                        D.userLineTypes.size() + D.widths.size() + D.fonts.size();
  for (const auto* list : {&D.curves, &D.symbols, &D.sheets})
    for (const auto& a : *list) records += a.features.size() + 1;
  // An estimate and no limit: 1000 records reserve 132096 bytes, and longer text simply makes the
  // string grow.
  w.out.reserve(128 * records + 4096);
  WriteSfcTo(D, w);
  // A member of w is not moved on return by itself; without the move the whole text would be
  // copied.
  return std::move(w.out);
}

bool WriteSfc(const SxfDrawing& D, const SxfOutput& Out) {
  TSfcWriter w(&Out);
  // Spill looks at the size after a whole feature, so out passes the piece size by part of one;
  // the extra room usually takes that without a new allocation.
  w.out.reserve(SxfOutputPieceBytes + 4096);
  WriteSfcTo(D, w);
  // False once the sink has refused any piece; what it took before that is then not a complete
  // file.
  return w.ok;
}

}  // namespace sxflib
