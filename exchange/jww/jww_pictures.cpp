/*
 * Finds, unpacks and places the pictures embedded in a JWW file. ReadSection only records names,
 * sizes and offsets, and must run before Apply, which looks for texts that refer to those names.
 * The first reference to a picture makes Picture call Unpack, which copies the data to the
 * temporary folder, inflates it if needed and loads it; later references reuse the outcome. A text
 * whose picture loads becomes an image record with its own picture entry. The folder and the lock
 * on it last as long as the object.
 */
#include "exchange/jww/jww_pictures.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>

#include "exchange/jww/jww_convert.h"
#include "foundation/sjis_string.h"
#include "foundation/system_helpers.h"
#include "model/entities/entity_extents.h"
#include "model/environment/settings_folder.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/float_text.h"
#include "platform/picture.h"
#include "platform/program_path.h"

std::int64_t JwwPictureByteLimit = MaxJwwPictureBytes;

namespace {

// Created on first use, and shared by all readers in the program because the folder's path is the
// same for them.
std::recursive_mutex& PictureFolderTurn() {
  static std::recursive_mutex turn;
  return turn;
}

const char* const EmbeddedPrefix = "^@BM%temp%";
constexpr std::size_t CopyBlockBytes = 1024;

bool EndsWithGz(const std::string& Name) {
  // The length test comes first, since a shorter name would make the subtraction wrap around. The
  // comparison ignores case, so ".gz" and ".GZ" both count.
  return Name.size() >= 3 && UpperCaseAscii(Name.substr(Name.size() - 3)) == ".GZ";
}

// The bytes of a picture's data, copied block by block.
bool CopyData(TStream& From, std::uint32_t Size, const std::string& Target) {
  TFileStream out(Target, TFileMode::Create);
  if (!out.IsOpen()) return false;
  std::uint8_t buf[CopyBlockBytes];
  for (std::uint32_t left = Size; left > 0;) {
    // The last block is cut to what is left: 2500 bytes go as 1024, 1024 and 452.
    const std::size_t n = std::min<std::size_t>(left, sizeof buf);
    if (!From.ReadExact(buf, n) || !out.WriteExact(buf, n)) return false;
    left -= static_cast<std::uint32_t>(n);
  }
  return out.Close();
}

// A missing or unreadable item counts as 0, so a short reference text still gives usable numbers.
double ItemNumber(const TSjisStringList& Items, std::size_t I) {
  double v = 0;
  if (I >= Items.size() || !TryStrToFloat(Items[I], v)) return 0;
  return v;
}

// Pumps Source through an inflate stream opened for a gzip member into Out.
bool InflateInto(TFileStream& Source, TFileStream& Out, std::int64_t MaxBytes) {
  z_stream z{};
  // Adding 16 to the window bits makes zlib accept only the gzip format, not a bare zlib stream.
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return false;
  std::vector<std::uint8_t> in(16384), out(65536);
  std::int64_t written = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    if (z.avail_in == 0) {
      z.avail_in = static_cast<uInt>(Source.Read(in.data(), in.size()));
      z.next_in = in.data();
      if (z.avail_in == 0) break;  // the member ends before its end
    }
    // The whole output buffer is offered on each pass, so what avail_out has lost afterwards is
    // the amount produced.
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    const std::size_t n = out.size() - z.avail_out;
    written += static_cast<std::int64_t>(n);
    // The limit is tested before the write, so the target never grows beyond MaxBytes.
    if (written > MaxBytes || !Out.WriteExact(out.data(), n)) break;
  }
  inflateEnd(&z);
  // The size is tested again because the block that passes the limit may also be the one that ends
  // the member.
  return rc == Z_STREAM_END && written <= MaxBytes;
}

}  // namespace

std::uint32_t AddJwwPicture(TJwwTarget& Target, std::shared_ptr<TPicture> Picture, const std::string& FileName) {
  TPicRec pic;
  pic.Id = ++Target.PictureId;
  pic.PicFormat = 0;
  pic.Picture = std::move(Picture);
  pic.FileName = FileName;
  pic.Embedded = true;
  Target.Pictures.Append(pic);
  return pic.Id;
}

void TurnIntoPicture(TCadRec& Rec, std::uint32_t PicId, double Width, double Height, double Angle) {
  // The text's place is taken before the picture starts from a clean geometry (the
  // text's fields share its bytes); the caller takes the string ids before.
  Rec.Box.OrgX = Rec.MKX;
  Rec.Box.OrgY = Rec.MKY;
  StartCadKind(Rec, CadKind::Image);
  Rec.PicId = PicId;
  Rec.Box.Width = Width;
  Rec.Box.Height = Height;
  Rec.Box.Angle = Angle;
  Rec.Box.BaseType = 5;  // the centre of the turned box
  BoxBasePoint(Rec.Box);
}

std::string JwwPictureFolder() {
  const std::string work = TempDir.empty() ? GetTempDir() : IncludeTrailingPathDelimiter(TempDir);
  return work + "~kivad_img\\";
}

bool InflateGzipFile(const std::string& Source, const std::string& Target, std::int64_t MaxBytes) {
  TFileStream in(Source, TFileMode::OpenRead);
  if (!in.IsOpen()) return false;
  bool ok = false;
  {
    TFileStream out(Target, TFileMode::Create);
    ok = out.IsOpen() && InflateInto(in, out, MaxBytes);
    // Close stands first so that it runs even when inflating failed. The block ends here so that
    // the file is closed before DeleteFile is called on it.
    ok = out.Close() && ok;
  }
  if (!ok) DeleteFile(Target);
  return ok;
}

// The folder is deleted in the destructor's body, while FolderTurn still holds the lock; members
// are destroyed only afterwards. Releasing it earlier would let another thread fill the folder
// while it is being removed.
TJwwEmbeddedPictures::~TJwwEmbeddedPictures() {
  if (!Folder.empty()) DeleteTree(ExcludeTrailingPathDelimiter(Folder));
}

void TJwwEmbeddedPictures::ReadSection(TJwwArchiveReader& Ar) {
  const std::uint32_t count = Ar.U32();
  // The folder the pictures are unpacked into is made for a section that has any: most
  // drawings embed none, and making and removing a folder costs a small drawing's read
  // a good part of its time.
  if (count > 0 && Folder.empty()) {
    // The lock is taken before the folder is touched, since the next steps delete whatever another
    // reader might be using.
    FolderTurn = std::unique_lock<std::recursive_mutex>(PictureFolderTurn());
    Folder = JwwPictureFolder();
    // A folder left behind (or put there) is replaced by a fresh one of ours.
    DeleteTree(ExcludeTrailingPathDelimiter(Folder));
    ForceDirectories(Folder);
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    TEntry e;
    e.Name = Ar.CString();
    e.Size = Ar.U32();
    // Only the position is kept and the data is skipped, so an unreferenced picture costs no
    // unpacking.
    e.Offset = Ar.Position();
    Ar.Skip(e.Size);
    e.Gzip = EndsWithGz(e.Name);
    // References use the name without the suffix: "a.bmp.gz" is looked up as "a.bmp".
    if (e.Gzip) e.Name.resize(e.Name.size() - 3);
    // Must precede push_back, as the current size is the index the entry will get and the move
    // empties e.Name. For a repeated name emplace keeps the earlier index.
    ByName.emplace(e.Name, Entries.size());
    Entries.push_back(std::move(e));
  }
}

bool TJwwEmbeddedPictures::Unpack(TJwwArchiveReader& Ar, std::size_t Index, const std::string& Target) {
  const TEntry& e = Entries[Index];
  // Checks the stored size before anything is copied; for gzip data the inflated size is limited
  // separately below.
  if (e.Size > JwwPictureByteLimit) return false;
  const std::string raw = Folder + "_" + std::to_string(Index) + ".bmp";
  TStream& s = Ar.Stream();
  // The stream is shared with the object reader, so its position is put back whether or not the
  // copy succeeded.
  const std::int64_t keep = s.Position();
  const bool copied = s.SetPosition(e.Offset) && CopyData(s, e.Size, raw);
  s.SetPosition(keep);
  if (!copied) return false;
  if (e.Gzip) return InflateGzipFile(raw, Target, JwwPictureByteLimit);
  return RenameFile(raw, Target);
}

const TPicture* TJwwEmbeddedPictures::Picture(TJwwArchiveReader& Ar, std::size_t Index) {
  TEntry& e = Entries[Index];
  if (e.State == TState::Untried) {
    // Marked as failed before the attempt, so that any way out other than success sticks and a bad
    // picture is not unpacked again for each reference.
    e.State = TState::Failed;
    const std::string file = Folder + std::to_string(Index) + ".bmp";
    auto picture = std::make_shared<TPicture>();
    if (Unpack(Ar, Index, file) && picture->LoadFromFile(file, JwwPictureByteLimit) && picture->Width() > 0) {
      e.Picture = picture;
      e.State = TState::Loaded;
    }
  }
  return e.State == TState::Loaded ? e.Picture.get() : nullptr;
}

void TJwwEmbeddedPictures::Apply(TJwwArchiveReader& Ar, TAry_CadRec& Recs, std::int32_t First, TJwwTarget& Target) {
  if (Entries.empty()) return;
  const std::size_t prefix = std::char_traits<char>::length(EmbeddedPrefix);
  // Records are numbered from 1, and Count itself is a valid index.
  for (std::int32_t i = std::max(First, 1); i <= Recs.Count(); ++i) {
    TCadRec& r = Recs[i];
    if (r.Kind != CadKind::Text) continue;
    const std::string* text = Target.Pool.Find(r.TextId);
    if (text == nullptr || text->compare(0, prefix, EmbeddedPrefix) != 0) continue;
    // Takes what lies between the prefix and the next comma: "^@BM%temp%a.bmp,100,50" gives
    // "a.bmp". Without a comma the count is huge and the rest of the text is taken.
    const std::string name = text->substr(prefix, text->find(',', prefix) - prefix);
    const auto found = ByName.find(name);
    if (found == ByName.end()) continue;
    const TPicture* picture = Picture(Ar, found->second);
    if (picture == nullptr) continue;
    TSjisStringList items;
    // Dropping the four characters "^@BM" leaves the file name as item 0, the width as item 1 and
    // the height as item 2.
    SetCommaTextMB(items, text->substr(4));
    const std::uint32_t id = AddJwwPicture(Target, std::make_shared<TPicture>(*picture), std::string());
    // The strings go only now, because text points into the pool and was needed up to the split
    // above. They must also go before TurnIntoPicture, which resets the record's text fields.
    StrPoolDelete(Target.Pool, r.TextId);
    StrPoolDelete(Target.Pool, r.FontId);
    TurnIntoPicture(r, id, std::fabs(ItemNumber(items, 1)), std::fabs(ItemNumber(items, 2)), JwwPictureAngle(items));
  }
}
