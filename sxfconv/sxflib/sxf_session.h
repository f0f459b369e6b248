#pragma once
// One open SXF file and the calls on it, as the converters make them: open, the seven
// tables, the assemblies with their features, close; reading delivers records the caller
// frees with the delete calls (whatever it does not free goes at close), writing copies
// each record it is given. A file being written is built in memory and put in place at
// close by the atomic writer, so a failed write leaves the previous file as it was.
//
// Results: above 0 a delivered or written record (its code where the tables give one),
// 0 or below nothing done; a failure of open or close is negative and leaves a code and
// Japanese texts for PopMsg. No exception leaves a call.

#include <cstdint>
#include <unordered_map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "sxfconv/sxflib/sxf_drawing.h"

namespace sxflib {

// Codes PopMsg reports.
enum SxfErrorCode : std::int32_t {
  SxfErrNone = 0,
  SxfErrOpenRead = -101,     // the file cannot be read
  SxfErrSyntax = -102,       // the file is damaged or not an SXF file of the form
  SxfErrArguments = -104,    // mode, level or form not known
  SxfErrAlreadyOpen = -105,  // a file is open already
  SxfErrOpenWrite = -106,    // the folder to write into is not there
  SxfErrNotOpen = -201,      // a call without an open file or out of order
  SxfErrLimit = -202,        // a table is full
  SxfErrValue = -203,        // a record with values the file cannot hold
  SxfErrWrite = -301,        // the file could not be written at close
  SxfErrInternal = -900,
};

// The records delivered and not yet deleted, by address, each with the list and place
// it lies in: an open-addressing table in one block, so delivering a record allocates
// nothing (the table doubles now and then while it fills).
class SxfDeliveredRecords {
public:
  struct Place {
    SxfFeatureList* list = nullptr;
    std::size_t index = 0;
  };
  void Insert(void* Record, Place At);
  // Removes Record, giving its place; false for an address not delivered.
  bool Take(void* Record, Place& At);
  std::size_t size() const { return count; }
  void clear();

private:
  struct Slot {
    void* record = nullptr;
    Place at;
  };
  std::size_t Home(const void* Record) const;
  std::vector<Slot> entries;  // a power of two, at most half full
  std::size_t count = 0;
};

class SxfSession {
public:
  SxfSession();
  ~SxfSession();

  int Open(const char* FileName, int Mode, int Level, int Form, const char* Author, const char* Organization,
           const char* System);
  int Close();
  int ReadTable(int Type, void* Record, int* EndFlag);
  int ReadAssembly(int Type, void*& Record, int* EndFlag);
  int ReadNextFeature(char* TypeName, void*& Record, int* EndFlag);
  int DeleteFeature(const char* TypeName, void*& Record);
  int DeleteAssembly(int Type, void*& Record);
  int WriteTable(int Type, const void* Record);
  int WriteAssembly(int Type, const void* Record);
  int WriteNextFeature(const char* TypeName, const void* Record);
  void PopMsg(char*& Message, int* Code, char*& Detail);

  // What the last read skipped or cut (Japanese, one line each).
  const std::vector<std::string>& Warnings() const { return drawing.warnings; }
  // Records delivered and not yet deleted.
  std::size_t Outstanding() const { return features.size() + assemblies.size(); }

private:
  int Fail(std::int32_t Code, const std::string& Message, const std::string& Detail);
  int Refuse(const std::string& Detail);  // ≤ 0 for a call that cannot be served
  int RefuseValue(const std::string& Detail);
  void Reset();
  // The drawing emptied and its storage given back.
  void ClearDrawing();
  bool CheckFeature(SxfKind Kind, const SxfFeatureRec& F, std::string& Why) const;

  enum class TState { Closed, Reading, Writing } state = TState::Closed;
  std::string path;
  int form = 1;
  // The open file's record storage; declared before the drawing, which stores into it.
  SxfArena arena;
  SxfDrawing drawing;
  // Reading: the next entry of each table and assembly type, the assembly read last and
  // its next feature.
  std::size_t tableNext[8] = {};
  std::size_t assemblyNext[4] = {};
  SxfAssembly* current = nullptr;
  std::size_t featureNext = 0;
  std::vector<std::int32_t> tableCodes[8];
  // Delivered records by address.
  using TAssemblyRec = std::variant<SxfSheetRec, SxfSymbolRec, SxfCurveRec>;
  SxfDeliveredRecords features;  // in the drawing, which keeps them until close
  std::unordered_map<void*, std::unique_ptr<TAssemblyRec>> assemblies;
  // Writing: the assembly features go into, and the symbols opened so far.
  int userWidths = 0;
  // Texts for PopMsg (static per session, so the caller frees nothing).
  std::int32_t code = 0;
  char message[256] = {};
  char detail[256] = {};
};

}  // namespace sxflib
