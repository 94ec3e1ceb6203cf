/*
 * Packs the workspace's tables, names, unsaved marks and the folder's files into one string, puts
 * them back from it, and builds the download file of a single table. KeepWork and ReadWork are two
 * halves of one format without field tags: a field added, moved or resized in one must change
 * likewise in the other, and records already stored then need a different mark. RestoreWork fills
 * a separate Work first and touches the workspace and folder only after ReadWork accepts the whole
 * record. CurrentTableFile shares none of this; it runs the ordinary save functions on copies.
 */
#include "app/web/page_work.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "files/guard.h"
#include "files/outcome.h"
#include "files/table_io.h"

namespace tovik {

namespace {

// The first line of every record; a page of another version writes another.
constexpr std::string_view kRecordMark = "tovik page work 1\n";

// Numbers little-endian, texts and files as a length and their bytes.
class RecordWriter {
 public:
  void Int16(int16_t v) { Bytes(&v, 2); }
  void Int32(int32_t v) { Bytes(&v, 4); }
  void Text(std::string_view text) {
    Int32(static_cast<int32_t>(text.size()));
    out_.append(text);
  }
  // Walks nested arrays down to their numbers, the last index fastest. No dimensions are written,
  // so a table of another shape shifts everything after it.
  template <class Table>
  void Values(const Table& table) {
    for (const auto& v : table) {
      if constexpr (std::is_integral_v<std::decay_t<decltype(v)>>) {
        Int16(v);
      } else {
        Values(v);
      }
    }
  }
  std::string Take() { return std::move(out_); }

 private:
  void Bytes(const void* p, size_t n) {
    // The page runs on little-endian WebAssembly only.
    out_.append(static_cast<const char*>(p), n);
  }
  std::string out_;
};

// Every read checks the bytes left before it moves at_, so at_ stays within in_ and in_.size() -
// at_ cannot wrap below zero. The reader only views the record, which must outlive it.
class RecordReader {
 public:
  explicit RecordReader(std::string_view in) : in_(in) {}
  bool Int16(int16_t* v) { return Bytes(v, 2); }
  bool Int32(int32_t* v) { return Bytes(v, 4); }
  bool Text(std::string* text) {
    int32_t n = 0;
    // The negative test comes before the cast, which would turn -1 into a huge size. A length of 0
    // is valid and gives an empty text.
    if (!Int32(&n) || n < 0 || static_cast<size_t>(n) > in_.size() - at_) return false;
    text->assign(in_.substr(at_, static_cast<size_t>(n)));
    at_ += static_cast<size_t>(n);
    return true;
  }
  template <class Table>
  bool Values(Table& table) {
    for (auto& v : table) {
      // Int16 takes an int16_t pointer, so a table with integers of another width does not compile
      // here.
      if constexpr (std::is_integral_v<std::decay_t<decltype(v)>>) {
        if (!Int16(&v)) return false;
      } else {
        if (!Values(v)) return false;
      }
    }
    return true;
  }
  // Sets at_ from the start of the record instead of advancing it, so it has to be the first read.
  bool Mark(std::string_view mark) {
    if (in_.substr(0, mark.size()) != mark) return false;
    at_ = mark.size();
    return true;
  }
  bool AtEnd() const { return at_ == in_.size(); }

 private:
  bool Bytes(void* p, size_t n) {
    if (in_.size() - at_ < n) return false;
    std::memcpy(p, in_.data() + at_, n);
    at_ += n;
    return true;
  }
  std::string_view in_;
  size_t at_ = 0;
};

// The parts of the workspace a record holds, read whole before any of it is
// used.
struct Work {
  Palette pal{};
  ColourMap cmp{};
  LRowTable l_rows{};
  BitmapCells bm{};
  int32_t bm_size_x = 0;
  int32_t bm_size_y = 0;
  int16_t current_colour = 0;
  std::string pal_name, cmp_name, bm_name;
  int16_t unsaved = 0;  // bit 0 the palette, 1 the colour map, 2 the bitmap
  std::vector<std::pair<std::string, std::string>> files;
};

// Reads in the order KeepWork writes. A false return can leave `w` partly filled, so the caller
// must then discard it.
bool ReadWork(std::string_view record, Work* w) {
  RecordReader r(record);
  if (!r.Mark(kRecordMark)) return false;
  if (!r.Values(w->pal) || !r.Values(w->cmp) || !r.Values(w->l_rows) || !r.Values(w->bm)) {
    return false;
  }
  if (!r.Int32(&w->bm_size_x) || !r.Int32(&w->bm_size_y) || !r.Int16(&w->current_colour)) {
    return false;
  }
  // The sizes are checked against the limits of the bitmap here because RestoreWork copies them
  // unchecked.
  if (w->bm_size_x < 0 || w->bm_size_x > kBmMaxSizeX || w->bm_size_y < 0 ||
      w->bm_size_y > kBmMaxSizeY) {
    return false;
  }
  if (!r.Text(&w->pal_name) || !r.Text(&w->cmp_name) || !r.Text(&w->bm_name) ||
      !r.Int16(&w->unsaved)) {
    return false;
  }
  int32_t count = 0;
  // Nothing is reserved from the count: one far too large just fails at the first file that is not
  // there.
  if (!r.Int32(&count) || count < 0) return false;
  for (int32_t i = 0; i < count; ++i) {
    std::string name, data;
    if (!r.Text(&name) || !r.Text(&data)) return false;
    // A name must be one plain component, since KeepWork forms the path by putting a single slash
    // before it.
    if (name.empty() || name.find('/') != std::string::npos) return false;
    w->files.emplace_back(std::move(name), std::move(data));
  }
  // Bytes left over after the last file also make the record invalid.
  return r.AtEnd();
}

}  // namespace

bool HasUnsavedWork(const Workspace& ws) {
  return ws.PaletteUnsaved || ws.ColourMapUnsaved || ws.BitmapUnsaved;
}

std::string KeepWork(const Workspace& ws, PageFolder& folder) {
  RecordWriter w;
  std::string mark(kRecordMark);
  std::string out = mark;
  w.Values(ws.PAL);
  w.Values(ws.CMP);
  w.Values(ws.LRows);
  w.Values(ws.BM);
  w.Int32(ws.BmSizeX);
  w.Int32(ws.BmSizeY);
  w.Int16(ws.CurrentColour);
  w.Text(ws.PalFileName);
  w.Text(ws.CmpFileName);
  w.Text(ws.BmFileName);
  // One bit for each table: palette and bitmap unsaved, colour map saved, gives 1 | 4 = 5.
  w.Int16(static_cast<int16_t>((ws.PaletteUnsaved ? 1 : 0) | (ws.ColourMapUnsaved ? 2 : 0) |
                               (ws.BitmapUnsaved ? 4 : 0)));
  std::vector<std::pair<std::string, std::string>> files;
  // The files are gathered before any is written, because their count goes first. One that cannot
  // be read is left out and not counted, so the count matches what follows.
  for (const std::string& name : folder.FileNames()) {
    std::string data;
    if (ReadWholeFile(folder, "/" + name, &data) == 0) files.emplace_back(name, std::move(data));
  }
  w.Int32(static_cast<int32_t>(files.size()));
  for (const auto& [name, data] : files) {
    w.Text(name);
    w.Text(data);
  }
  return out + w.Take();
}

bool RestoreWork(std::string_view record, Workspace& ws, PageFolder& folder, KeptWork* kept) {
  // Held on the heap, so that the tables take no stack space.
  auto w = std::make_unique<Work>();
  if (!ReadWork(record, w.get())) return false;
  ws.PAL = w->pal;
  ws.CMP = w->cmp;
  ws.LRows = w->l_rows;
  ws.BM = w->bm;
  ws.BmSizeX = w->bm_size_x;
  ws.BmSizeY = w->bm_size_y;
  ws.CurrentColour = w->current_colour;
  ws.PalFileName = w->pal_name;
  ws.CmpFileName = w->cmp_name;
  ws.BmFileName = w->bm_name;
  ws.PaletteUnsaved = (w->unsaved & 1) != 0;
  ws.ColourMapUnsaved = (w->unsaved & 2) != 0;
  ws.BitmapUnsaved = (w->unsaved & 4) != 0;
  KeptWork k{ws.PaletteUnsaved, ws.ColourMapUnsaved, ws.BitmapUnsaved, {}};
  // Files in the folder that the record does not name are left as they are.
  for (const auto& [name, data] : w->files) {
    folder.Put(name, data);
    k.files.push_back(name);
  }
  if (kept) *kept = std::move(k);
  return true;
}

TableFile CurrentTableFile(const Workspace& ws, FileSystem& folder, FileKind kind) {
  static constexpr const char* kFallbackNames[] = {"palette.PAL", "colourmap.CMP", "bitmap.BM"};
  // The kind serves as an index into kFallbackNames and kTables, so both must keep the order of
  // FileKind.
  const int k = static_cast<int>(kind);
  TableFile file;
  const std::string& known = FileNameOf(ws, kind);
  file.name = known.empty() ? "" : FileNameTail(ResolveName(folder, known));
  // Covers both a table with no known file and a known name whose last part comes out empty.
  if (file.name.empty()) file.name = kFallbackNames[k];

  // The save runs on copies: a folder of the one file it reads (a bitmap's
  // header and the tail it keeps come from its own file), and a workspace
  // whose unsaved marks may change.
  auto scratch = MakeMemoryFileSystem();
  std::string old;
  // An old file that is missing or unreadable is no error here; the save then starts from an empty
  // scratch folder.
  if (!known.empty() && ReadWholeFile(folder, ResolveName(folder, known), &old) == 0) {
    WriteWholeFile(*scratch, file.name, old);
  }
  auto copy = std::make_unique<Workspace>(ws);
  Outcome out;
  bool saved = false;
  switch (kind) {
    case FileKind::Palette:
      saved = WritePal(*copy, *scratch, file.name, OnFailure::Report, out);
      break;
    case FileKind::ColourMap:
      saved = WriteCmp(*copy, *scratch, file.name, OnFailure::Report, out);
      break;
    case FileKind::Bitmap:
      // Both names mean the same scratch file, the copy of the old bitmap put there above.
      saved = WriteBm(*copy, *scratch, file.name, file.name, OnFailure::Report, out);
      break;
  }
  static constexpr const char* kTables[] = {"palette", "colour map", "bitmap"};
  // On failure the data is emptied and `error` set, while `name` stays filled in, so callers have
  // to look at `error` first.
  if (!saved || ReadWholeFile(*scratch, file.name, &file.data) != 0) {
    file.data.clear();
    file.error = std::string("The ") + kTables[k] +
                 " holds a value outside 0..255, which no byte of its file can hold; "
                 "SAVE refuses it as well.";
  }
  return file;
}

}  // namespace tovik
