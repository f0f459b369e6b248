/*
 * Fills the preview's data set from JWW, JWC and parts files. The two Jw_cad readers first take
 * the drawing's scale from the file, turn it into a factor by JwFactor and then read the elements
 * with it. The parts reader loads into a separate structure and moves the result over. All three
 * empty the set before reading, so a failed read does not leave the previous file's elements
 * behind.
 */
#include "app/main/save_preview_readers.h"

#include "app/main/main_data_sets.h"
#include "exchange/jww/jwc_reader.h"
#include "exchange/jww/jww_reader.h"
#include "files/parts_file.h"
#include "model/entities/block_extents.h"
#include "model/environment/main_settings.h"

namespace {
// The factor a Jw_cad drawing is read at: its own size on the paper with the default
// setting 3, else the real size less the drawing's scale.
double JwFactor(double DrawingScale) {
  // The negated test also catches a scale that is not a number, so the division below gets a
  // positive value; a scale of 50 gives the factor 0.02.
  if (DrawingSettings.InputJwScaleMode == 3 || !(DrawingScale > 0)) return 1.0;
  return 1.0 / DrawingScale;
}
}  // namespace

bool PreviewJwwFile(TMainDataSet& Set, TPaintBoxView& Surface, const std::string& FileName, std::string& Memo) {
  Set.Clear();
  // Starts as failed, so the check has to clear it before the file is read.
  std::uint8_t failed = 1;
  std::int32_t paperCode = 0;
  double scale = 1.0;
  if (CheckJwwFile(false, failed, FileName, paperCode, scale) != 0 || failed != 0) return false;
  TJwwReadOptions o;
  o.KeepBlocks = DrawingSettings.InputBlockMode == 1;
  o.LayerNameMode = DrawingSettings.InputLayerNameTable;
  o.IgnoreGroupScales = DrawingSettings.InputJwScaleMode == 1;
  o.Scale = JwFactor(scale);
  o.TextScale = o.Scale;
  // The preview numbers its elements, groups, blocks and pictures from its own counters, starting
  // at 0 for each file.
  std::uint32_t entityId = 0, blockId = 0, pictureId = 0;
  std::int32_t groupId = 0;
  TJwwTarget t{Set.DrawData, Set.StringPool, Set.Elements,  Set.Blocks, Set.BlockRecs,
               Set.Pictures, entityId,      groupId,       blockId,    pictureId};
  const std::int32_t count = ReadJwwFile(Surface, o, t, FileName, Memo, failed);
  if (count <= 0) {
    Set.Clear();
    return false;
  }
  // Needs the elements and block records complete, so it runs only after a successful read.
  UpdateBlockExtents(Surface, false, Set.Elements, Set.BlockRecs, Set.Blocks, Set.StringPool);
  return true;
}

bool PreviewJwcFile(TMainDataSet& Set, TPaintBoxView& Surface, const std::string& FileName, TJwcHeaderRec& Header) {
  Set.Clear();
  // A local header keeps the caller's record unchanged when the header cannot be read. Once it is
  // read the caller gets it, even if the data then yields no elements.
  TJwcHeaderRec header;
  bool failed = true;
  double groupScale = 1.0;
  ReadJwcHeader(false, failed, FileName, 0, 0, 0, groupScale, header);
  if (failed) return false;
  Header = header;
  TJwcReadOptions o;
  o.Factor = JwFactor(groupScale);
  o.TextFactor = o.Factor;
  std::int32_t paperCode = 0;
  std::uint32_t nextId = 0;
  const std::int32_t count =
      ReadJwcData(Surface, o, header, FileName, failed, paperCode, Set.StringPool, nextId, Set.Elements);
  if (count <= 0) {
    Set.Clear();
    return false;
  }
  return true;
}

bool PreviewPartsFile(TMainDataSet& Set, TPaintBoxView& Surface, const std::string& FileName, bool HeaderOnly) {
  Set.Clear();
  TPartsLoadArgs args;
  args.HeaderOnly = HeaderOnly;
  args.PaintBox = &Surface;
  TPartsData parts;
  // Only a negative result is a failure; zero counts as success here, unlike in the Jw_cad
  // readers. The set was emptied above and stays empty on failure, since the parts are moved in
  // afterwards.
  if (LoadPartsFile(FileName, args, parts) < 0) return false;
  Set.Elements = std::move(parts.Elements);
  Set.BlockRecs = std::move(parts.BlockRecs);
  Set.Blocks = std::move(parts.Blocks);
  Set.Pictures = std::move(parts.Pictures);
  Set.StringPool = std::move(parts.Pool);
  return true;
}
