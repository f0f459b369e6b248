/*
 * Takes one embedded graphic out of an old file as raw bytes and later decodes it into a picture
 * record. With a stored length the block is read at once. Without one, a first piece long enough
 * to reach the size field is read and the rest is appended by that size, so the stream ends up
 * just behind the graphic.
 */
#include "files/old_picture_data.h"

#include "platform/picture.h"

namespace {
constexpr std::uint32_t cPlaceableWmfKey = 0x9AC6CDD7u;
constexpr std::uint32_t cEmrHeader = 1;

std::uint32_t U32At(const std::vector<std::uint8_t>& B, std::size_t At) {
  return static_cast<std::uint32_t>(B[At] | B[At + 1] << 8 | B[At + 2] << 16) | static_cast<std::uint32_t>(B[At + 3]) << 24;
}
}  // namespace

std::vector<std::uint8_t> ReadOldPictureData(TRawFieldReader& In, std::uint8_t Kind, bool WithLength) {
  if (Kind > 2) return {};
  if (WithLength) {
    const std::int32_t length = In.I32();
    if (length < 0) throw TRawReadError("old file: bad picture length");
    return In.Block(length);
  }
  std::vector<std::uint8_t> head;
  std::uint64_t size = 0;
  if (Kind == 1) {
    head = In.Block(8);
    const std::uint32_t first = U32At(head, 0);
    if (first == cEmrHeader) {
      // 8 + 44 gives 52 bytes, enough to reach the four size bytes at offset 48.
      const std::vector<std::uint8_t> more = In.Block(44);
      head.insert(head.end(), more.begin(), more.end());
      size = U32At(head, 48);  // nBytes of the header record
    } else if (first == cPlaceableWmfKey) {
      const std::vector<std::uint8_t> more = In.Block(32);
      head.insert(head.end(), more.begin(), more.end());
      // The size at offset 28 counts 16-bit words behind the 22-byte placeable header: 100 words
      // make 22 + 200 = 222 bytes.
      size = 22 + std::uint64_t{U32At(head, 28)} * 2;  // the metafile header's size in words
    } else {
      throw TRawReadError("old file: unknown metafile");
    }
  } else {
    head = In.Block(14);
    if (head[0] != 'B' || head[1] != 'M') throw TRawReadError("old file: bad bitmap");
    size = U32At(head, 2);  // bfSize
  }
  // Without this check the unsigned subtraction below would wrap to a huge count.
  if (size < head.size()) throw TRawReadError("old file: bad picture size");
  const std::vector<std::uint8_t> rest = In.Block(static_cast<std::int64_t>(size - head.size()));
  head.insert(head.end(), rest.begin(), rest.end());
  return head;
}

void RestoreOldPicture(TPicRec& P, const std::vector<std::uint8_t>& Data) {
  if (Data.empty()) return;
  const bool ok = P.PicFormat == 1 ? P.Picture->LoadMetafile(Data.data(), Data.size())
                                   : P.Picture->LoadBmp(Data.data(), Data.size());
  if (!ok) throw TRawReadError("old file: picture does not decode");
}

