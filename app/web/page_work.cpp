#include "app/web/page_work.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "files/guard.h"
#include "files/outcome.h"
#include "files/table_io.h"
#include "model/whole_bitmap.h"

namespace tovik {

namespace {

// The first line of every record; a page of another version writes another.
// A record of an earlier page ends after the folder's files; this page's
// carries the whole pictures after them (see Work), so both restore.
constexpr std::string_view kRecordMark = "tovik page work 1\n";

// Numbers little-endian, texts and files as a length and their bytes.
class RecordWriter {
 public:
  void Int16(int16_t v) { Bytes(&v, 2); }
  void Int32(int32_t v) { Bytes(&v, 4); }
  void Raw(const std::vector<uint8_t>& bytes) { Bytes(bytes.data(), bytes.size()); }
  void Text(std::string_view text) {
    Int32(static_cast<int32_t>(text.size()));
    out_.append(text);
  }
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

class RecordReader {
 public:
  explicit RecordReader(std::string_view in) : in_(in) {}
  bool Int16(int16_t* v) { return Bytes(v, 2); }
  bool Int32(int32_t* v) { return Bytes(v, 4); }
  bool Raw(size_t n, std::vector<uint8_t>* bytes) {
    if (in_.size() - at_ < n) return false;
    const auto* from = reinterpret_cast<const uint8_t*>(in_.data() + at_);
    bytes->assign(from, from + n);
    at_ += n;
    return true;
  }
  bool Text(std::string* text) {
    int32_t n = 0;
    if (!Int32(&n) || n < 0 || static_cast<size_t>(n) > in_.size() - at_) return false;
    text->assign(in_.substr(at_, static_cast<size_t>(n)));
    at_ += static_cast<size_t>(n);
    return true;
  }
  template <class Table>
  bool Values(Table&& table) {
    for (auto& v : table) {
      if constexpr (std::is_integral_v<std::decay_t<decltype(v)>>) {
        if (!Int16(&v)) return false;
      } else {
        if (!Values(v)) return false;
      }
    }
    return true;
  }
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
// used: the tables of kEditedTables one after another in their order, the
// sizes and the file names of kFileTables, the drawing colour, the unsaved
// marks (bit k the table of FileKind k) and the folder's files; then, for
// each row of kFileTables with a whole picture, its width and height (0 x 0
// for none) and its pixels in file order. A record that ends after the
// files (an earlier page's) has no whole picture.
struct Work {
  Workspace tables;  // only what a record holds is used
  int16_t unsaved = 0;
  std::vector<std::pair<std::string, std::string>> files;
};

void WriteWholePicture(RecordWriter& w, const std::shared_ptr<const WholeBitmap>& picture) {
  w.Int32(picture ? picture->width : 0);
  w.Int32(picture ? picture->height : 0);
  if (picture) w.Raw(picture->pixels);
}

// A whole picture as WriteWholePicture wrote it: none, or one larger than
// the table with all its pixels.
bool ReadWholePicture(RecordReader& r, std::shared_ptr<const WholeBitmap>* picture) {
  int32_t width = 0, height = 0;
  if (!r.Int32(&width) || !r.Int32(&height)) return false;
  if (width == 0 && height == 0) {
    picture->reset();
    return true;
  }
  if (width <= 0 || height <= 0 || !LargerThanTable(width, height)) return false;
  // The page's size_t has 32 bits.
  const uint64_t size = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  if (size > std::numeric_limits<size_t>::max()) return false;
  auto whole = std::make_shared<WholeBitmap>();
  whole->width = width;
  whole->height = height;
  if (!r.Raw(static_cast<size_t>(size), &whole->pixels)) return false;
  *picture = std::move(whole);
  return true;
}

bool ReadWork(std::string_view record, Work* w) {
  RecordReader r(record);
  if (!r.Mark(kRecordMark)) return false;
  Workspace& t = w->tables;
  for (const EditedTable& e : kEditedTables) {
    if (!r.Values(e.entries(t))) return false;
  }
  for (const FileTable& f : kFileTables) {
    if (f.size_x && (!r.Int32(&(t.*f.size_x)) || !r.Int32(&(t.*f.size_y)))) return false;
  }
  if (!r.Int16(&t.CurrentColour)) return false;
  if (t.BmSizeX < 0 || t.BmSizeX > kBmMaxSizeX || t.BmSizeY < 0 || t.BmSizeY > kBmMaxSizeY) {
    return false;
  }
  for (const FileTable& f : kFileTables) {
    if (!r.Text(&(t.*f.name))) return false;
  }
  if (!r.Int16(&w->unsaved)) return false;
  int32_t count = 0;
  if (!r.Int32(&count) || count < 0) return false;
  for (int32_t i = 0; i < count; ++i) {
    std::string name, data;
    if (!r.Text(&name) || !r.Text(&data)) return false;
    if (name.empty() || name.find('/') != std::string::npos) return false;
    w->files.emplace_back(std::move(name), std::move(data));
  }
  if (r.AtEnd()) return true;
  for (const FileTable& f : kFileTables) {
    if (f.whole && !ReadWholePicture(r, &(t.*f.whole))) return false;
  }
  return r.AtEnd();
}

int UnsavedBit(FileKind kind) { return 1 << static_cast<int>(kind); }

}  // namespace

bool HasUnsavedWork(const Workspace& ws) {
  for (const FileTable& t : kFileTables) {
    if (ws.*t.unsaved) return true;
  }
  return false;
}

std::string UnsavedSummary(const Workspace& ws) {
  std::string summary;
  for (const FileTable& t : kFileTables) {
    if (!(ws.*t.unsaved)) continue;
    if (!summary.empty()) summary += ", ";
    summary += std::string("the ") + t.what;
  }
  return summary;
}

std::string KeepWork(const Workspace& ws, PageFolder& folder) {
  RecordWriter w;
  std::string mark(kRecordMark);
  std::string out = mark;
  for (const EditedTable& e : kEditedTables) w.Values(e.entries(ws));
  for (const FileTable& t : kFileTables) {
    if (!t.size_x) continue;
    w.Int32(ws.*t.size_x);
    w.Int32(ws.*t.size_y);
  }
  w.Int16(ws.CurrentColour);
  int unsaved = 0;
  for (const FileTable& t : kFileTables) {
    w.Text(ws.*t.name);
    if (ws.*t.unsaved) unsaved |= UnsavedBit(t.kind);
  }
  w.Int16(static_cast<int16_t>(unsaved));
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string& name : folder.FileNames()) {
    std::string data;
    if (ReadWholeFile(folder, "/" + name, &data) == 0) files.emplace_back(name, std::move(data));
  }
  w.Int32(static_cast<int32_t>(files.size()));
  for (const auto& [name, data] : files) {
    w.Text(name);
    w.Text(data);
  }
  for (const FileTable& t : kFileTables) {
    if (t.whole) WriteWholePicture(w, ws.*t.whole);
  }
  return out + w.Take();
}

bool RestoreWork(std::string_view record, Workspace& ws, PageFolder& folder, KeptWork* kept) {
  auto w = std::make_unique<Work>();
  if (!ReadWork(record, w.get())) return false;
  const Workspace& t = w->tables;
  for (const EditedTable& e : kEditedTables) CopyEntries(e.entries(t), e.entries(ws));
  ws.CurrentColour = t.CurrentColour;
  KeptWork k;
  for (const FileTable& f : kFileTables) {
    if (f.size_x) {
      ws.*f.size_x = t.*f.size_x;
      ws.*f.size_y = t.*f.size_y;
    }
    if (f.whole) ws.*f.whole = t.*f.whole;
    ws.*f.name = t.*f.name;
    const bool unsaved = (w->unsaved & UnsavedBit(f.kind)) != 0;
    ws.*f.unsaved = unsaved;
    k.unsaved[static_cast<size_t>(f.kind)] = unsaved;
    // A table kept as saved was what the kept file of its name held, and
    // that file comes back with it.
    if (!unsaved) k.restored.Matched(f.kind, t.*f.name);
  }
  for (const auto& [name, data] : w->files) {
    folder.Put(name, data);
    k.files.push_back(name);
  }
  if (kept) *kept = std::move(k);
  return true;
}

TableFile CurrentTableFile(const Workspace& ws, FileSystem& folder, FileKind kind) {
  const FileTable& table = FileTableOf(kind);
  TableFile file;
  const std::string& known = FileNameOf(ws, kind);
  file.name = known.empty() ? "" : FileNameTail(ResolveName(folder, known));
  if (file.name.empty()) file.name = table.fallback_name;

  // The save runs on copies: a folder of the one file it reads (a bitmap's
  // header and the tail it keeps come from its own file, under the name it
  // is saved as), and a workspace that knows the table by that name.
  auto scratch = MakeMemoryFileSystem();
  std::string old;
  if (!known.empty() && ReadWholeFile(folder, ResolveName(folder, known), &old) == 0) {
    WriteWholeFile(*scratch, file.name, old);
  }
  auto copy = std::make_unique<Workspace>(ws);
  FileNameOf(*copy, kind) = file.name;
  Outcome out;
  const bool saved = WriteTable(*copy, *scratch, kind, file.name, OnFailure::Report, out);
  if (!saved || ReadWholeFile(*scratch, file.name, &file.data) != 0) {
    file.data.clear();
    file.error = std::string("The ") + table.what +
                 " holds a value outside 0..255, which no byte of its file can hold; "
                 "SAVE refuses it as well.";
  }
  return file;
}

}  // namespace tovik
