#include "exchange/pdf_sxf/pdf_width_array.h"

namespace {

// A group of pairs over consecutive CIDs: one CID, a range of one width, or a list.
struct TGroup {
  enum TKind { Single, Range, List } Kind = Single;
  std::uint16_t First = 0, Last = 0;
  std::vector<std::int32_t> Widths;  // one for Single and Range
};

std::string GroupText(const TGroup& G) {
  if (G.Kind == TGroup::Range)
    return std::to_string(G.First) + " " + std::to_string(G.Last) + " " + std::to_string(G.Widths[0]) + " ";
  std::string text = std::to_string(G.First) + "[";
  for (std::size_t i = 0; i < G.Widths.size(); ++i) {
    if (i > 0) text += ' ';
    text += std::to_string(G.Widths[i]);
  }
  return text + "]";
}

// Groups written one after another; a range ends in a blank except at the very end.
class TGroupWriter {
public:
  void Close() {
    if (Open) Text += GroupText(Current);
    Open = false;
  }
  void Start(const TCidWidth& P) {
    Close();
    Current = TGroup{TGroup::Single, P.Cid, P.Cid, {P.Width}};
    Open = true;
  }
  bool IsOpen() const { return Open; }
  TGroup& Group() { return Current; }
  std::string Finish() {
    Close();
    if (!Text.empty() && Text.back() == ' ') Text.pop_back();
    return Text;
  }

private:
  std::string Text;
  TGroup Current;
  bool Open = false;
};

bool Follows(const TGroup& G, const TCidWidth& P) { return P.Cid == G.Last + 1; }

}  // namespace

std::string CompactWidthArray(const std::vector<TCidWidth>& Pairs) {
  TGroupWriter out;
  for (const TCidWidth& p : Pairs) {
    if (p.Width != 500 && p.Width != 1000) continue;
    TGroup& g = out.Group();
    if (out.IsOpen() && Follows(g, p) && g.Widths[0] == p.Width) {
      g.Kind = TGroup::Range;
      g.Last = p.Cid;
    } else {
      out.Start(p);
    }
  }
  return out.Finish();
}

std::string ExactWidthArray(const std::vector<TCidWidth>& Pairs) {
  TGroupWriter out;
  for (const TCidWidth& p : Pairs) {
    TGroup& g = out.Group();
    if (!out.IsOpen() || !Follows(g, p)) {
      out.Start(p);
    } else if (g.Kind == TGroup::List || (g.Kind == TGroup::Single && g.Widths[0] != p.Width)) {
      // A list opens only after a lone CID and then takes every following width.
      g.Kind = TGroup::List;
      g.Widths.push_back(p.Width);
      g.Last = p.Cid;
    } else if (g.Widths[0] == p.Width) {
      g.Kind = TGroup::Range;
      g.Last = p.Cid;
    } else {
      out.Start(p);  // a range ends at a different width
    }
  }
  return out.Finish();
}
