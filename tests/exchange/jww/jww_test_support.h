/*
 * Runs the JWW reader on bytes built by a test and keeps what it yields. Each of the two read
 * calls bundles the fixture's members into a target, passes it to the reader and leaves the
 * outcome in Result, Memo and Failed, which a test checks together with the record arrays. Neither
 * call empties those arrays first. Text and font ids in the records are looked up in the same Pool
 * that the read filled.
 */
#pragma once
// A drawing to read JWW files into, with the surface that measures texts and a scratch
// folder for files on disk; the program-wide state is reset around every test.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "exchange/jww/jww_reader.h"
#include "jww_fixture_writer.h"
#include "model/geometry/paint_box_view.h"
#include "model/environment/environment_reset.h"
#include "model/environment/settings_folder.h"
#include "model/records/string_pool.h"
#include "platform/canvas.h"
#include "platform/message_box.h"
#include "platform/scratch_folder.h"
#include "support/test_support.h"

namespace kvtest {

constexpr double Pi = 3.14159265358979323846;
inline double Deg(double D) { return D * Pi / 180; }

class JwwReadTest : public ::testing::Test {
protected:
  JwwReadTest() {
    ResetEnvironmentState();
    ResetJwwReaderState();
    ResetMessageBoxTestState();
    // Set after the environment reset, so that the reset cannot undo it; the file put there next
    // makes the folder exist on disk.
    TempDir = Dir.Path("work") + "\\";
    Dir.Put("work/.keep", "");
  }
  ~JwwReadTest() override {
    ResetJwwReaderState();
    ResetMessageBoxTestState();
    ResetEnvironmentState();
  }

  // Writes Bytes as Name in the scratch folder and reads it.
  std::int32_t ReadFile(const std::string& Bytes, const std::string& Name = "drawing.jww") {
    Dir.Put(Name, Bytes);
    TJwwTarget target = Target();
    Result = ReadJwwFile(View, Options, target, Dir.Path(Name), Memo, Failed);
    return Result;
  }
  std::int32_t Read(const std::string& Bytes) {
    TReadOnlyMemoryStream s(Bytes.data(), Bytes.size());
    TJwwTarget target = Target();
    // No file of this name is written: the bytes come from the stream, and the path only tells the
    // reader where the drawing would lie.
    Result = ReadJwwStream(s, View, Options, target, Dir.Path("memory.jww"), Memo, Failed);
    return Result;
  }
  TJwwTarget Target() {
    return TJwwTarget{Env, Pool, Recs, Blocks, BlkRecs, Pics, EntityId, GroupId, BlockId, PicId};
  }
  // An id that the pool does not hold gives an empty string, not a failure.
  std::string Text(const TCadRec& R) const {
    const std::string* s = Pool.Find(R.TextId);
    return s ? *s : std::string();
  }
  std::string Font(const TCadRec& R) const {
    const std::string* s = Pool.Find(R.FontId);
    return s ? *s : std::string();
  }

  TScratchFolder Dir;
  TCanvas Canvas;
  TPlainPaintBoxView View{Canvas, 0.1};
  TJwwReadOptions Options;
  TDrawData Env;
  TStrPool Pool;
  TAry_CadRec Recs, BlkRecs;
  TAry_BlockG Blocks;
  TAry_PicRec Pics;
  std::uint32_t EntityId = 0, BlockId = 0, PicId = 0;
  std::int32_t GroupId = 0;
  std::string Memo;
  std::uint8_t Failed = 0;
  std::int32_t Result = 0;
};

}  // namespace kvtest
