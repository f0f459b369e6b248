/*
 * Serves an SxfDrawing held in memory through the same table of calls that a real SXF file library
 * offers, so an importer can be run without a file. A test fills the drawing in Fake, passes on
 * the result of FakeSxfCalls, and afterwards reads back the recorded arguments and delete counts.
 * The read calls step through the drawing with cursors kept in State, and features come from the
 * assembly that was read last. Fake and State are shared globals, so tests call ResetFakeSxf to
 * start afresh and RewindFakeSxf to read the same drawing again.
 */
#include "sxfconv/sxf_import_fake_library.h"

#include <cstring>
#include <set>
#include <variant>

namespace kvtest {

using namespace sxflib;

namespace {

// The read position and the copies handed out. The cursor arrays are indexed by the type number
// itself, so slot 0 stays unused. Copies are held through unique_ptr so that their addresses
// survive growth of the vectors.
struct TFakeState {
  std::size_t tableNext[8] = {};
  std::size_t assemblyNext[4] = {};
  SxfAssembly* current = nullptr;
  std::size_t featureNext = 0;
  std::set<void*> delivered;
  std::vector<std::unique_ptr<SxfFeatureRec>> features;
  std::vector<std::unique_ptr<SxfAssembly>> assemblies;
  char message[32] = "fake message";
  char detail[32] = "fake detail";
};

TFakeSxfLibrary Fake;
TFakeState State;

int Open(const char*, int Mode, double T1, double T2, double T3, int Level, int Form, char*, char*, char*, char*) {
  Fake.mode = Mode, Fake.level = Level, Fake.form = Form;
  Fake.tolerances[0] = T1, Fake.tolerances[1] = T2, Fake.tolerances[2] = T3;
  return Fake.openResult;
}

int Close() { return Fake.closeResult; }

// Copies the record into the caller's buffer, which must be an R, and moves the cursor on. The
// caller has already checked that Next is in range.
template <class R> int Deliver(const std::vector<R>& List, std::size_t& Next, void* Record, int* End,
                               std::int32_t Code) {
  *End = 0;
  *static_cast<R*>(Record) = List[Next++];
  return Code;
}

int ReadTable(int Type, void* Record, int* End) {
  // The number of codes decides where the table ends, so there must be one code for each record of
  // the list.
  const std::vector<std::int32_t> codes = TableCodes(Fake.drawing, Type);
  std::size_t& next = State.tableNext[Type];
  if (next >= codes.size()) {
    *End = 1;
    return 0;
  }
  const std::int32_t code = codes[next];
  const SxfDrawing& d = Fake.drawing;
  switch (Type) {
    case 1: return Deliver(d.layers, next, Record, End, code);
    case 2: return Deliver(d.preColours, next, Record, End, code);
    case 3: return Deliver(d.userColours, next, Record, End, code);
    case 4: return Deliver(d.preLineTypes, next, Record, End, code);
    case 5: return Deliver(d.userLineTypes, next, Record, End, code);
    case 6: return Deliver(d.widths, next, Record, End, code);
    default: return Deliver(d.fonts, next, Record, End, code);
  }
}

// Makes the next assembly current and returns its number counted from 1. Past the last one it
// returns -1 and leaves no current assembly, so ReadFeature then reports the end at once.
int ReadAssembly(int Type, void*& Record, int* End) {
  std::vector<SxfAssembly>& list =
      Type == 1 ? Fake.drawing.sheets : Type == 2 ? Fake.drawing.symbols : Fake.drawing.curves;
  std::size_t& next = State.assemblyNext[Type];
  Record = nullptr;
  State.current = nullptr;
  State.featureNext = 0;
  if (next >= list.size()) {
    *End = 1;
    return -1;
  }
  *End = 0;
  // This points into the drawing's own vector, so no assembly may be added to that list while its
  // features are being read.
  State.current = &list[next++];
  State.assemblies.push_back(std::make_unique<SxfAssembly>());
  SxfAssembly& copy = *State.assemblies.back();
  // Only the header records are copied; the features are read from the drawing through
  // State.current.
  copy.sheet = State.current->sheet, copy.symbol = State.current->symbol, copy.curve = State.current->curve;
  Record = Type == 1 ? static_cast<void*>(&copy.sheet) : Type == 2 ? static_cast<void*>(&copy.symbol)
                                                                   : static_cast<void*>(&copy.curve);
  State.delivered.insert(Record);
  ++Fake.outstanding;
  return static_cast<int>(next);
}

int ReadFeature(char* Name, void*& Record, int* End) {
  Record = nullptr;
  if (!State.current || State.featureNext >= State.current->features.size()) {
    *End = 1;
    return 0;
  }
  *End = 0;
  const SxfFeatureRec f = State.current->features.At(State.featureNext++);
  State.features.push_back(std::make_unique<SxfFeatureRec>(f));
  // Name must have room for the call name and its terminator.
  std::strcpy(Name, KindInfo(KindOf(f)).callName);
  Record = RecordPointer(*State.features.back());
  State.delivered.insert(Record);
  ++Fake.outstanding;
  return 1;
}

// Erasing from the delivered set detects a second delete or an unknown pointer, which is counted
// as stray and leaves Record as it was. The copy itself stays in State, so its address cannot be
// reused and mistaken for a live record.
int Delete(void*& Record) {
  if (State.delivered.erase(Record) == 0) {
    ++Fake.strayDeletes;
    return 0;
  }
  --Fake.outstanding;
  Record = nullptr;
  return 1;
}
int DeleteFeature(const char*, void*& Record) { return Delete(Record); }
int DeleteAssembly(int, void*& Record) { return Delete(Record); }

// The texts are State's own buffers, so the caller must not free them. A negative open result
// takes precedence over the close result.
int PopMsg(char*& Message, int* Code, char*& Detail) {
  Message = State.message;
  Detail = State.detail;
  *Code = Fake.openResult < 0 ? Fake.openResult : Fake.closeResult;
  return 0;
}

}  // namespace

TFakeSxfLibrary& FakeSxf() { return Fake; }

void ResetFakeSxf() {
  Fake = TFakeSxfLibrary();
  State = TFakeState();
}

// Keeps the drawing, the preset results and the counts in Fake, but frees the copies handed out.
// Records still held from before must not be used, and deleting one would count as stray.
void RewindFakeSxf() { State = TFakeState(); }

sxfconv::SxfLibraryCalls FakeSxfCalls(bool FeatureCommentBuild) {
  return {Open,          Close,          ReadTable, ReadAssembly, ReadFeature, DeleteFeature,
          DeleteAssembly, PopMsg, FeatureCommentBuild ? 1 : 2, FeatureCommentBuild};
}

// The reference points into the vector of sheets, so adding another sheet may invalidate it.
// Finish filling one sheet before adding the next; symbols and curves work the same way.
SxfAssembly& AddSheet(SxfDrawing& D, std::int32_t PaperKind, std::int32_t Orientation) {
  D.sheets.emplace_back();
  SxfAssembly& a = D.sheets.back();
  a.type = SxfAssemblySheet;
  CopyText(a.sheet.name, "sheet");
  a.sheet.paperKind = PaperKind, a.sheet.orientation = Orientation;
  a.sheet.width = 500, a.sheet.height = 300;
  return a;
}

SxfAssembly& AddSymbol(SxfDrawing& D, const char* Name, std::int32_t Kind) {
  D.symbols.emplace_back();
  SxfAssembly& a = D.symbols.back();
  a.type = SxfAssemblySymbol;
  CopyText(a.symbol.name, Name);
  a.symbol.kind = Kind;
  return a;
}

SxfAssembly& AddCurve(SxfDrawing& D, std::int32_t Color, std::int32_t Visible) {
  D.curves.emplace_back();
  SxfAssembly& a = D.curves.back();
  a.type = SxfAssemblyCurve;
  a.curve.color = Color, a.curve.lineType = 1, a.curve.lineWidth = 1, a.curve.visible = Visible;
  return a;
}

}  // namespace kvtest
