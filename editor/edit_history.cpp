#include "editor/edit_history.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

#include "files/table_io.h"

namespace tovik {

namespace {

// The tables as flat runs of 16-bit entries. Each is an array of arrays of
// int16_t without padding, so its entries lie one after another.
enum Region : uint8_t { kPalRegion, kCmpRegion, kLRowRegion, kBmRegion, kRegionCount };

static_assert(sizeof(Palette) == sizeof(int16_t) * kPalEntries * 3);
static_assert(sizeof(ColourMap) == sizeof(int16_t) * kCmpEntries);
static_assert(sizeof(LRowTable) == sizeof(int16_t) * kLRowCount * 256);
static_assert(sizeof(BitmapCells) == sizeof(int16_t) * kBmRows * kBmColumns);

constexpr uint32_t kRegionSize[kRegionCount] = {kPalEntries * 3, kCmpEntries, kLRowCount * 256,
                                                kBmRows* kBmColumns};

// Two changed entries closer than this are kept as one run: a run's header
// costs as much as this many entries.
constexpr uint32_t kMergeGap = 4;

constexpr FileKind kKinds[3] = {FileKind::Palette, FileKind::ColourMap, FileKind::Bitmap};

struct Run {
  uint32_t offset;
  uint32_t length;
};

template <typename T>
int16_t* Entries(T& table) {
  static_assert(std::is_standard_layout_v<T>);
  return reinterpret_cast<int16_t*>(&table);
}

template <typename W>
auto& UnsavedFlag(W& ws, FileKind kind) {
  switch (kind) {
    case FileKind::Palette:
      return ws.PaletteUnsaved;
    case FileKind::ColourMap:
      return ws.ColourMapUnsaved;
    case FileKind::Bitmap:
      break;
  }
  return ws.BitmapUnsaved;
}

// FileNameOf names the field; the workspace here is the caller's own and
// not const, so the name may be written through it.
std::string& FileName(Workspace& ws, FileKind kind) {
  return const_cast<std::string&>(FileNameOf(ws, kind));
}

// The memory a string holds outside itself.
size_t HeapBytes(const std::string& text) {
  return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
}

}  // namespace

struct EditHistory::Tables {
  Palette PAL{};
  ColourMap CMP{};
  LRowTable LRows{};
  BitmapCells BM{};
  int32_t BmSizeX = 0;
  int32_t BmSizeY = 0;

  int16_t* Of(Region r) {
    switch (r) {
      case kPalRegion:
        return Entries(PAL);
      case kCmpRegion:
        return Entries(CMP);
      case kLRowRegion:
        return Entries(LRows);
      default:
        return Entries(BM);
    }
  }
};

namespace {

int16_t* RegionOf(Workspace& ws, Region r) {
  switch (r) {
    case kPalRegion:
      return Entries(ws.PAL);
    case kCmpRegion:
      return Entries(ws.CMP);
    case kLRowRegion:
      return Entries(ws.LRows);
    default:
      return Entries(ws.BM);
  }
}

}  // namespace

struct EditHistory::Step {
  struct Change {
    Region region = kPalRegion;
    std::vector<Run> runs;
    // The entries of the runs one after another, as the other side of the
    // step holds them: before the edit while it is done, after it while it
    // is undone.
    std::vector<int16_t> values;
  };
  // A file table's state numbers, [0] before the edit and [1] after it.
  struct File {
    FileKind kind = FileKind::Palette;
    uint64_t content[2] = {0, 0};
    uint64_t file[2] = {0, 0};
  };
  // A file name that the edit changed (LOAD).
  struct Rename {
    FileKind kind = FileKind::Palette;
    std::string name[2];
  };

  std::string label;
  std::vector<Change> changes;
  bool sizes = false;  // the bitmap's size changed: the other side's size
  int32_t other_size_x = 0;
  int32_t other_size_y = 0;
  std::vector<File> files;
  std::vector<Rename> renames;
  size_t bytes = 0;

  size_t CountBytes() const {
    size_t n = sizeof(std::unique_ptr<Step>) + sizeof(Step) + HeapBytes(label) +
               changes.capacity() * sizeof(Change) + files.capacity() * sizeof(File) +
               renames.capacity() * sizeof(Rename);
    for (const Change& c : changes) {
      n += c.runs.capacity() * sizeof(Run) + c.values.capacity() * sizeof(int16_t);
    }
    for (const Rename& r : renames) n += HeapBytes(r.name[0]) + HeapBytes(r.name[1]);
    return n;
  }
};

namespace {

// The entries of `now` that differ from `kept`, as runs into `change`, with
// the kept values; `kept` then takes the new values.
template <typename Change>
void TakeDifferences(const int16_t* now, int16_t* kept, uint32_t n, Change& change) {
  if (std::memcmp(now, kept, n * sizeof(int16_t)) == 0) return;
  constexpr uint32_t kBlock = 32;
  uint32_t i = 0;
  while (i < n) {
    while (i + kBlock <= n && std::memcmp(now + i, kept + i, kBlock * sizeof(int16_t)) == 0) {
      i += kBlock;
    }
    while (i < n && now[i] == kept[i]) ++i;
    if (i >= n) break;
    const uint32_t start = i;
    uint32_t end = i + 1;
    uint32_t j = end;
    while (j < n && j - end < kMergeGap) {
      if (now[j] != kept[j]) end = j + 1;
      ++j;
    }
    change.runs.push_back({start, end - start});
    change.values.insert(change.values.end(), kept + start, kept + end);
    std::copy(now + start, now + end, kept + start);
    i = end;
  }
}

}  // namespace

EditHistory::EditHistory() = default;
EditHistory::~EditHistory() = default;
EditHistory::EditHistory(EditHistory&&) noexcept = default;
EditHistory& EditHistory::operator=(EditHistory&&) noexcept = default;

EditHistory::EditHistory(const EditHistory& other) { *this = other; }

// The copy reuses this history's own copy of the tables, and keeps it when
// the other has none, so putting a kept history back allocates nothing but
// its steps, and a Reset after it nothing at all.
EditHistory& EditHistory::operator=(const EditHistory& other) {
  if (this == &other) return *this;
  started_ = other.Started();
  if (started_) {
    if (shadow_) {
      *shadow_ = *other.shadow_;
    } else {
      shadow_ = std::make_unique<Tables>(*other.shadow_);
    }
  }
  files_ = other.files_;
  next_state_ = other.next_state_;
  steps_.clear();
  for (const auto& step : other.steps_) steps_.push_back(std::make_unique<Step>(*step));
  done_ = other.done_;
  bytes_ = other.bytes_;
  limit_ = other.limit_;
  return *this;
}

void EditHistory::Reset(const Workspace& ws) {
  if (!shadow_) shadow_ = std::make_unique<Tables>();
  started_ = true;
  shadow_->PAL = ws.PAL;
  shadow_->CMP = ws.CMP;
  shadow_->LRows = ws.LRows;
  shadow_->BM = ws.BM;
  shadow_->BmSizeX = ws.BmSizeX;
  shadow_->BmSizeY = ws.BmSizeY;
  for (int k = 0; k < 3; ++k) {
    FileState& f = files_[k];
    f.content = next_state_++;
    f.file = UnsavedFlag(ws, kKinds[k]) ? 0 : f.content;
    f.name = FileNameOf(ws, kKinds[k]);
  }
  steps_.clear();
  done_ = 0;
  bytes_ = 0;
}

bool EditHistory::Record(Workspace& ws, std::string label) {
  if (!Started()) {
    // Nothing is known of the tables before this edit; they become the
    // start.
    Reset(ws);
    return false;
  }
  Step step;
  for (int r = 0; r < kRegionCount; ++r) {
    const auto region = static_cast<Region>(r);
    Step::Change change;
    change.region = region;
    TakeDifferences(RegionOf(ws, region), shadow_->Of(region), kRegionSize[r], change);
    if (change.runs.empty()) continue;
    change.runs.shrink_to_fit();
    change.values.shrink_to_fit();
    step.changes.push_back(std::move(change));
  }
  if (ws.BmSizeX != shadow_->BmSizeX || ws.BmSizeY != shadow_->BmSizeY) {
    step.sizes = true;
    step.other_size_x = shadow_->BmSizeX;
    step.other_size_y = shadow_->BmSizeY;
    shadow_->BmSizeX = ws.BmSizeX;
    shadow_->BmSizeY = ws.BmSizeY;
  }
  bool table_changed[3] = {false, false, false};
  for (const Step::Change& c : step.changes) {
    if (c.region == kPalRegion) table_changed[0] = true;
    if (c.region == kCmpRegion) table_changed[1] = true;
    if (c.region == kBmRegion) table_changed[2] = true;
  }
  if (step.sizes) table_changed[2] = true;

  // A LOAD that refused its file changed no table but the file's name,
  // which an undo gives back as well.
  bool renamed = false;
  for (int k = 0; k < 3; ++k) renamed = renamed || FileNameOf(ws, kKinds[k]) != files_[k].name;
  const bool recorded = !step.changes.empty() || step.sizes || renamed;
  for (int k = 0; k < 3; ++k) {
    const FileState before = files_[k];
    FileState& now = files_[k];
    if (table_changed[k]) now.content = next_state_++;
    if (!UnsavedFlag(ws, kKinds[k])) now.file = now.content;
    now.name = FileNameOf(ws, kKinds[k]);
    UnsavedFlag(ws, kKinds[k]) = now.content != now.file;
    if (!recorded) continue;
    if (before.content != now.content || before.file != now.file) {
      step.files.push_back({kKinds[k], {before.content, now.content}, {before.file, now.file}});
    }
    if (before.name != now.name) step.renames.push_back({kKinds[k], {before.name, now.name}});
  }
  if (!recorded) return false;

  // A new step after undos: the steps undone can no longer be redone.
  while (steps_.size() > done_) {
    bytes_ -= steps_.back()->bytes;
    steps_.pop_back();
  }
  step.label = std::move(label);
  step.label.shrink_to_fit();
  step.changes.shrink_to_fit();
  step.files.shrink_to_fit();
  step.renames.shrink_to_fit();
  step.bytes = step.CountBytes();
  bytes_ += step.bytes;
  steps_.push_back(std::make_unique<Step>(std::move(step)));
  done_ = steps_.size();
  KeepWithinLimit();
  return true;
}

void EditHistory::KeepWithinLimit() {
  // The newest step stays whatever it holds.
  while (bytes_ > limit_ && steps_.size() > 1 && done_ > 0) {
    bytes_ -= steps_.front()->bytes;
    steps_.pop_front();
    --done_;
  }
}

void EditHistory::SetLimit(size_t bytes) {
  limit_ = bytes;
  KeepWithinLimit();
}

size_t EditHistory::LastStepBytes() const { return steps_.empty() ? 0 : steps_.back()->bytes; }

void EditHistory::Apply(Workspace& ws, Step& step, bool undo, TableSet* changed) {
  for (Step::Change& c : step.changes) {
    int16_t* now = RegionOf(ws, c.region);
    int16_t* kept = shadow_->Of(c.region);
    int16_t* other = c.values.data();
    for (const Run& run : c.runs) {
      std::swap_ranges(now + run.offset, now + run.offset + run.length, other);
      std::copy(now + run.offset, now + run.offset + run.length, kept + run.offset);
      other += run.length;
    }
    switch (c.region) {
      case kPalRegion:
        changed->Add(TableId::Pal);
        break;
      case kCmpRegion:
        changed->Add(TableId::Cmp);
        changed->Add(TableId::Hl);
        break;
      case kLRowRegion:
        for (int k = 0; k < 4; ++k) changed->Add(LRowId(k));
        break;
      default:
        changed->Add(TableId::Bm);
        break;
    }
  }
  if (step.sizes) {
    std::swap(ws.BmSizeX, step.other_size_x);
    std::swap(ws.BmSizeY, step.other_size_y);
    shadow_->BmSizeX = ws.BmSizeX;
    shadow_->BmSizeY = ws.BmSizeY;
    changed->Add(TableId::Bm);
  }
  const int to = undo ? 0 : 1;
  for (const Step::File& f : step.files) {
    FileState& now = files_[static_cast<int>(f.kind)];
    now.content = f.content[to];
    // Only what the step itself changed comes back: a save made since is
    // still what the file holds.
    if (f.file[0] != f.file[1]) now.file = f.file[to];
  }
  for (const Step::Rename& r : step.renames) {
    files_[static_cast<int>(r.kind)].name = r.name[to];
    FileName(ws, r.kind) = r.name[to];
  }
  for (int k = 0; k < 3; ++k) {
    UnsavedFlag(ws, kKinds[k]) = files_[k].content != files_[k].file;
  }
}

std::optional<HistoryMoveResult> EditHistory::Undo(Workspace& ws) {
  if (!Started() || done_ == 0) return std::nullopt;
  Step& step = *steps_[done_ - 1];
  HistoryMoveResult result{step.label, {}};
  Apply(ws, step, true, &result.changed);
  --done_;
  return result;
}

std::optional<HistoryMoveResult> EditHistory::Redo(Workspace& ws) {
  if (!Started() || done_ == steps_.size()) return std::nullopt;
  Step& step = *steps_[done_];
  HistoryMoveResult result{step.label, {}};
  Apply(ws, step, false, &result.changed);
  ++done_;
  return result;
}

}  // namespace tovik
