#include "files/table_io.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "files/exchange_io.h"
#include "files/failure_codes.h"
#include "files/file_reader.h"
#include "files/guard.h"
#include "formats/bm.h"
#include "formats/cmp.h"
#include "formats/pal.h"
#include "model/whole_bitmap.h"

namespace tovik {

static_assert(kBmMaxFileSize == kMaxForeignFileSize,
              "a bitmap file is read up to the limit of the files of other programs");

namespace {

// The path of a typed name (see ResolvePath); a failed directory search is
// reported and the result is false.
bool ResolveForFile(FileSystem& fs, const std::string& name, OnFailure on_failure, Outcome& out,
                    std::string* path) {
  if (const int code = ResolvePath(fs, name, path)) {
    out.Failure(code, on_failure);
    return false;
  }
  return true;
}

// Reads the file of `name` when it is exactly `length` bytes long. Reports
// "File does Not Exist!" or `wrong_length` and returns false otherwise.
bool ReadFixedLengthFile(FileSystem& fs, const std::string& name, size_t length,
                         const char* wrong_length, OnFailure on_failure, Outcome& out,
                         std::string* data) {
  std::string path;
  if (!ResolveForFile(fs, name, on_failure, out, &path)) return false;
  if (!PathExists(fs, path)) {
    out.Message(kNoFileMessage);
    return false;
  }
  // One byte more than the format holds tells a longer file, however long,
  // without reading all of it.
  if (const int code = ReadFileUpTo(fs, path, length + 1, data)) {
    out.Failure(code, on_failure);
    return false;
  }
  if (data->size() != length) {
    out.Message(wrong_length);
    return false;
  }
  return true;
}

// Replaces the file of `name` with the encoded table, or reports why not.
bool WriteEncoded(FileSystem& fs, const std::string& name, const FormatResult<std::string>& encoded,
                  OnFailure on_failure, Outcome& out) {
  if (!encoded.ok()) {
    // A value outside 0..255 has no byte; writing nothing beats a file that
    // reads back other values than the table holds.
    out.Failure(kIllegalCall, on_failure);
    return false;
  }
  std::string path;
  if (!ResolveForFile(fs, name, on_failure, out, &path)) return false;
  if (const int code = WriteWholeFile(fs, path, *encoded.value)) {
    out.Failure(code, on_failure);
    return false;
  }
  return true;
}

const char* BmRefusal(FormatFault fault) {
  switch (fault) {
    case FormatFault::NotBm:
      return kNotBmMessage;
    case FormatFault::MultipleBm:
      return kMultipleBmMessage;
    case FormatFault::CompressedBm:
      return kCompressedBmMessage;
    default:
      return kShortBmMessage;
  }
}

// "BIG.BM: 400 x 256, shown 320 x 182; the rest is kept", the notice of a
// bitmap larger than the table.
std::string LargerBmNotice(const std::string& name, const Workspace& ws) {
  return FileMessage(name, std::to_string(BitmapWidth(ws)) + " x " +
                               std::to_string(BitmapHeight(ws)) + ", shown " +
                               std::to_string(ws.BmSizeX) + " x " + std::to_string(ws.BmSizeY) +
                               "; the rest is kept");
}

}  // namespace

void ReadPal(Workspace& ws, FileSystem& fs, const std::string& name, OnFailure on_failure,
             Outcome& out) {
  std::string data;
  if (!ReadFixedLengthFile(fs, name, kPalFileSize, kNotPalMessage, on_failure, out, &data)) return;
  ws.PAL = *DecodePal(AsBytes(data)).value;
  out.Matched(FileKind::Palette, name);
  out.changed.Add(TableId::Pal);
  out.upload_palette = true;
}

void ReadCmp(Workspace& ws, FileSystem& fs, const std::string& name, OnFailure on_failure,
             Outcome& out) {
  std::string data;
  if (!ReadFixedLengthFile(fs, name, kCmpFileSize, kNotCmpMessage, on_failure, out, &data)) return;
  // The spare entry after the HL row is no part of the file and keeps its
  // value.
  const CmpFileTable cmp = *DecodeCmp(AsBytes(data)).value;
  std::copy(cmp.begin(), cmp.end(), ws.CMP.begin());
  out.Matched(FileKind::ColourMap, name);
  out.changed.Add(TableId::Cmp);
  out.changed.Add(TableId::Hl);
}

void ReadBm(Workspace& ws, FileSystem& fs, const std::string& name, OnFailure on_failure,
            Outcome& out) {
  std::string path;
  if (!ResolveForFile(fs, name, on_failure, out, &path)) return;
  if (!PathExists(fs, path)) {
    out.Message(kNoFileMessage);
    return;
  }
  FileReader reader(fs);
  std::string header_bytes;
  int code = reader.Open(path);
  if (!code) code = reader.ReadUpTo(kBmHeaderSize, &header_bytes);
  if (code) {
    out.Failure(code, on_failure);
    return;
  }
  const FormatResult<BmHeader> header = DecodeBmHeader(AsBytes(header_bytes));
  if (header.error && header.error->fault == FormatFault::NotBm) {
    out.Message(kNotBmMessage);
    return;
  }
  out.Note(kBmNote);
  if (header.error) {
    out.Message(header.error->fault == FormatFault::LargeBm ? FileTooLarge(name)
                                                            : BmRefusal(header.error->fault));
    return;
  }
  // A file over the limit is refused whatever its header says, bytes after
  // the pixels included, as IMPORT refuses one.
  FileInfo info;
  if (fs.Stat(path, true, &info) == 0 && info.size > kMaxForeignFileSize) {
    out.Message(FileTooLarge(name));
    return;
  }

  // All the pixels are read, straight into the whole picture, and the table
  // takes its part of them; the bytes after the pixels are left unread.
  // Pixels that the file does not reach are 0 rather than an older picture
  // showing through the gap.
  const BmHeader& claimed = *header.value;
  std::vector<uint8_t> pixels(BmPixelBytes(claimed));
  size_t got = 0;
  if (const int e = reader.ReadInto(reinterpret_cast<char*>(pixels.data()), pixels.size(), &got)) {
    out.Failure(e, on_failure);
    return;
  }
  const bool incomplete = got < pixels.size();
  PutWholeBitmap(ws, claimed.width, claimed.height, std::move(pixels));
  out.changed.Add(TableId::Bm);
  if (ws.BmWhole) out.Notice(LargerBmNotice(name, ws));
  if (incomplete) {
    out.Message(kShortBmMessage);
    return;
  }
  out.Matched(FileKind::Bitmap, name);
}

bool WritePal(const Workspace& ws, FileSystem& fs, const std::string& name, OnFailure on_failure,
              Outcome& out) {
  if (!WriteEncoded(fs, name, EncodePal(ws.PAL), on_failure, out)) return false;
  out.Matched(FileKind::Palette, name);
  return true;
}

bool WriteCmp(const Workspace& ws, FileSystem& fs, const std::string& name, OnFailure on_failure,
              Outcome& out) {
  if (!WriteEncoded(fs, name, EncodeCmp(ws.CMP), on_failure, out)) return false;
  out.Matched(FileKind::ColourMap, name);
  return true;
}

bool WriteBm(const Workspace& ws, FileSystem& fs, const std::string& header_source,
             const std::string& destination, OnFailure on_failure, Outcome& out) {
  // The whole bitmap with the table's cells in their place. A cell without
  // a byte refuses the file before any file is looked at.
  std::optional<CellOutsideByte> outside;
  const std::vector<uint8_t> pixels = ComposeWholeBitmap(ws, &outside);
  if (outside) {
    out.Failure(kIllegalCall, on_failure);
    return false;
  }
  // The header template: the bitmap file's own first 32 bytes when it is a
  // bitmap file. A file that is no bitmap at all (a refused LOAD BM names it
  // all the same) gives nothing, and so does one that is no regular file; an
  // absent one is not created.
  std::string source_path, source;
  if (!ResolveForFile(fs, header_source, on_failure, out, &source_path)) return false;
  const int source_code = ReadFileUpTo(fs, source_path, kBmHeaderSize, &source);
  if (source_code == kDeviceUnavailable) source.clear();
  if (source_code != 0 && source_code != kFileNotFound && source_code != kDeviceUnavailable) {
    out.Failure(source_code, on_failure);
    return false;
  }
  const std::string data =
      EncodeWholeBm(BitmapWidth(ws), BitmapHeight(ws), pixels, AsBytes(source));

  // The new file is never shorter than the old one: its bytes past the new
  // pixels are kept, as the editor always did. The writer copies them a
  // piece at a time, so a destination that cannot be read is not replaced
  // either, or its tail would be lost.
  std::string path;
  if (!ResolveForFile(fs, destination, on_failure, out, &path)) return false;
  if (const int write_code = WriteKeepingTail(fs, path, data)) {
    out.Failure(write_code, on_failure);
    return false;
  }
  out.Matched(FileKind::Bitmap, destination);
  return true;
}

namespace {

// How each table that is a file is read and written, a row for each row of
// kFileTables. A bitmap written under another name takes its header from
// the bitmap's own file.
struct TableIo {
  void (*read)(Workspace& ws, FileSystem& fs, const std::string& name, OnFailure on_failure,
               Outcome& out);
  bool (*write)(const Workspace& ws, FileSystem& fs, const std::string& name, OnFailure on_failure,
                Outcome& out);
};

constexpr TableIo kTableIo[] = {
    {&ReadPal, &WritePal},
    {&ReadCmp, &WriteCmp},
    {&ReadBm, [](const Workspace& ws, FileSystem& fs, const std::string& name, OnFailure on_failure,
                 Outcome& out) { return WriteBm(ws, fs, ws.BmFileName, name, on_failure, out); }},
};
static_assert(std::size(kTableIo) == kFileTables.size(), "a reader and a writer for each table");

}  // namespace

void ReadTable(Workspace& ws, FileSystem& fs, FileKind kind, const std::string& name,
               OnFailure on_failure, Outcome& out) {
  kTableIo[static_cast<size_t>(kind)].read(ws, fs, name, on_failure, out);
}

bool WriteTable(const Workspace& ws, FileSystem& fs, FileKind kind, const std::string& name,
                OnFailure on_failure, Outcome& out) {
  return kTableIo[static_cast<size_t>(kind)].write(ws, fs, name, on_failure, out);
}

SaveOutcome GuardedSave(const Workspace& ws, FileSystem& fs, FileKind kind, const std::string& name,
                        Outcome& out) {
  if (SaveGuard(fs, name, out) > 0) return SaveOutcome::GuardFailed;
  // The guard made no file of a new name, so a failed save leaves none.
  return WriteTable(ws, fs, kind, name, OnFailure::Report, out) ? SaveOutcome::Saved
                                                                : SaveOutcome::WriteFailed;
}

}  // namespace tovik
