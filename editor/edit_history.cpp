#include "editor/edit_history.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

namespace tovik {

namespace {

// The one table with a size of its own (the bitmap); a step keeps its
// size beside the entries.
constexpr const FileTable& SizedTable() {
  size_t sized = 0, found = 0;
  for (size_t k = 0; k < kFileTables.size(); ++k) {
    if (kFileTables[k].size_x) {
      ++sized;
      found = k;
    }
  }
  // A second table with a size wants Step::Size to become one for each.
  if (sized != 1) throw "exactly one table that is a file has a size";
  return kFileTables[found];
}
constexpr const FileTable& kSizedTable = SizedTable();

// Two changed entries closer than this are kept as one run: a run's header
// costs as much as this many entries.
constexpr uint32_t kMergeGap = 4;

struct Run {
  uint32_t offset;
  uint32_t length;
};

// The runs in which `now` differs from `kept`, each handed to `take`;
// differences up to kMergeGap apart share a run.
template <typename T, typename Take>
void ForEachDifference(const T* now, const T* kept, uint32_t n, Take take) {
  if (std::memcmp(now, kept, n * sizeof(T)) == 0) return;
  constexpr uint32_t kBlock = 64 / sizeof(T);
  uint32_t i = 0;
  while (i < n) {
    while (i + kBlock <= n && std::memcmp(now + i, kept + i, kBlock * sizeof(T)) == 0) {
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
    take(Run{start, end - start});
    i = end;
  }
}

// The memory a string holds outside itself.
size_t HeapBytes(const std::string& text) {
  return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
}

}  // namespace

// The shadow is a workspace of its own, so that the rows reach its tables
// as they reach the real ones; only the tables in kEditedTables and the
// size of kSizedTable are kept in it.
struct EditHistory::Tables {
  Workspace ws;
};

struct EditHistory::Step {
  struct Change {
    uint8_t region = 0;  // an index into kEditedTables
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

  // The size of the table that has one (the bitmap's), when the edit
  // changed it, as the other side holds it. Kept in the step itself, as
  // small as a flag and two numbers, since most steps change no size.
  struct Size {
    bool changed = false;
    int32_t other_x = 0;
    int32_t other_y = 0;
  };
  // A whole picture (FileTable::whole) that the edit replaced, as the other
  // side holds it: the runs of pixels that differ, with their values, when
  // both sides are pictures of one size; otherwise the other side's picture
  // itself (null for none), shared, never copied.
  struct Picture {
    uint8_t file = 0;  // an index into kFileTables
    bool by_runs = false;
    std::vector<Run> runs;
    std::vector<uint8_t> values;
    std::shared_ptr<const WholeBitmap> other;
  };

  std::string label;
  std::vector<Change> changes;
  Size size;
  std::vector<Picture> pictures;
  std::vector<File> files;
  std::vector<Rename> renames;
  size_t bytes = 0;

  size_t CountBytes() const {
    size_t n = sizeof(std::unique_ptr<Step>) + sizeof(Step) + HeapBytes(label) +
               changes.capacity() * sizeof(Change) + pictures.capacity() * sizeof(Picture) +
               files.capacity() * sizeof(File) + renames.capacity() * sizeof(Rename);
    for (const Change& c : changes) {
      n += c.runs.capacity() * sizeof(Run) + c.values.capacity() * sizeof(int16_t);
    }
    for (const Picture& p : pictures) {
      n += p.runs.capacity() * sizeof(Run) + p.values.capacity();
      if (p.other) n += sizeof(WholeBitmap) + p.other->pixels.capacity();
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
  ForEachDifference(now, kept, n, [&](Run run) {
    change.runs.push_back(run);
    change.values.insert(change.values.end(), kept + run.offset, kept + run.offset + run.length);
    std::copy(now + run.offset, now + run.offset + run.length, kept + run.offset);
  });
}

// What a step keeps of a whole picture that went from `kept` to `now`
// (two different pointers): the runs of `kept` where they differ, when
// both are pictures of one size and the runs hold less than `kept` does,
// else `kept` itself. Returns false when the two are pictures of one size
// and the same pixels, which is no change.
template <typename Picture>
bool TakePictureDifferences(const std::shared_ptr<const WholeBitmap>& now,
                            const std::shared_ptr<const WholeBitmap>& kept, Picture& picture) {
  if (now && kept && now->width == kept->width && now->height == kept->height) {
    const uint8_t* a = now->pixels.data();
    const uint8_t* b = kept->pixels.data();
    const size_t limit = kept->pixels.size();
    size_t held = 0;
    bool too_many = false;
    ForEachDifference(a, b, static_cast<uint32_t>(kept->pixels.size()), [&](Run run) {
      if (too_many) return;
      held += sizeof(Run) + run.length;
      if (held >= limit) {
        too_many = true;
        return;
      }
      picture.runs.push_back(run);
      picture.values.insert(picture.values.end(), b + run.offset, b + run.offset + run.length);
    });
    if (!too_many) {
      if (picture.runs.empty()) return false;
      picture.by_runs = true;
      picture.runs.shrink_to_fit();
      picture.values.shrink_to_fit();
      return true;
    }
    picture.runs = {};
    picture.values = {};
  }
  picture.by_runs = false;
  picture.other = kept;
  return true;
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
  for (const EditedTable& r : kEditedTables) CopyEntries(r.entries(ws), r.entries(shadow_->ws));
  for (const FileTable& t : kFileTables) {
    if (t.size_x) shadow_->ws.*t.size_x = ws.*t.size_x;
    if (t.size_y) shadow_->ws.*t.size_y = ws.*t.size_y;
    if (t.whole) shadow_->ws.*t.whole = ws.*t.whole;
    FileState& f = files_[static_cast<size_t>(t.kind)];
    f.content = next_state_++;
    // The start has nothing to lose: a table counts as its file's unless
    // it is marked otherwise.
    f.file = ws.*t.unsaved ? 0 : f.content;
    f.name = ws.*t.name;
  }
  steps_.clear();
  done_ = 0;
  bytes_ = 0;
}

bool EditHistory::Record(Workspace& ws, std::string label, std::span<const FileMatch> matched) {
  if (!Started()) {
    // Nothing is known of the tables before this edit; they become the
    // start.
    Reset(ws);
    return false;
  }
  Step step;
  std::array<bool, kFileTables.size()> table_changed{};
  for (size_t r = 0; r < kEditedTables.size(); ++r) {
    const EditedTable& region = kEditedTables[r];
    Step::Change change;
    change.region = static_cast<uint8_t>(r);
    const std::span<const int16_t> now = region.entries(std::as_const(ws));
    TakeDifferences(now.data(), region.entries(shadow_->ws).data(),
                    static_cast<uint32_t>(now.size()), change);
    if (change.runs.empty()) continue;
    change.runs.shrink_to_fit();
    change.values.shrink_to_fit();
    if (region.file >= 0) table_changed[static_cast<size_t>(region.file)] = true;
    step.changes.push_back(std::move(change));
  }
  {
    const FileTable& t = kSizedTable;
    Workspace& kept = shadow_->ws;
    if (ws.*t.size_x != kept.*t.size_x || ws.*t.size_y != kept.*t.size_y) {
      step.size = {true, kept.*t.size_x, kept.*t.size_y};
      kept.*t.size_x = ws.*t.size_x;
      kept.*t.size_y = ws.*t.size_y;
      table_changed[static_cast<size_t>(t.kind)] = true;
    }
  }
  // A whole picture is never changed in place, so the same pointer is the
  // same picture, whatever its size, at no cost.
  for (const FileTable& t : kFileTables) {
    if (!t.whole) continue;
    std::shared_ptr<const WholeBitmap>& kept = shadow_->ws.*t.whole;
    const std::shared_ptr<const WholeBitmap>& now = ws.*t.whole;
    if (now == kept) continue;
    Step::Picture picture;
    picture.file = static_cast<uint8_t>(t.kind);
    const bool picture_changed = TakePictureDifferences(now, kept, picture);
    kept = now;
    if (!picture_changed) continue;
    step.pictures.push_back(std::move(picture));
    table_changed[static_cast<size_t>(t.kind)] = true;
  }

  // A LOAD that refused its file changed no table but the file's name,
  // which an undo gives back as well.
  bool renamed = false;
  for (const FileTable& t : kFileTables) {
    renamed = renamed || ws.*t.name != files_[static_cast<size_t>(t.kind)].name;
  }
  const bool recorded =
      !step.changes.empty() || step.size.changed || !step.pictures.empty() || renamed;
  for (const FileTable& t : kFileTables) {
    const size_t k = static_cast<size_t>(t.kind);
    const FileState before = files_[k];
    FileState& now = files_[k];
    // Every change is a new state, whoever made it; only what the file
    // layer reported makes a state the file's.
    if (table_changed[k]) now.content = next_state_++;
    for (const FileMatch& m : matched) {
      if (m.kind == t.kind) now.file = now.content;
    }
    now.name = ws.*t.name;
    ws.*t.unsaved = now.content != now.file;
    if (!recorded) continue;
    if (before.content != now.content || before.file != now.file) {
      step.files.push_back({t.kind, {before.content, now.content}, {before.file, now.file}});
    }
    if (before.name != now.name) step.renames.push_back({t.kind, {before.name, now.name}});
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
  step.pictures.shrink_to_fit();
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
    const EditedTable& region = kEditedTables[c.region];
    int16_t* now = region.entries(ws).data();
    int16_t* kept = region.entries(shadow_->ws).data();
    int16_t* other = c.values.data();
    for (const Run& run : c.runs) {
      std::swap_ranges(now + run.offset, now + run.offset + run.length, other);
      std::copy(now + run.offset, now + run.offset + run.length, kept + run.offset);
      other += run.length;
    }
    changed->Add(region.changes);
  }
  if (step.size.changed) {
    const FileTable& t = kSizedTable;
    std::swap(ws.*t.size_x, step.size.other_x);
    std::swap(ws.*t.size_y, step.size.other_y);
    shadow_->ws.*t.size_x = ws.*t.size_x;
    shadow_->ws.*t.size_y = ws.*t.size_y;
    changed->Add(t.changes);
  }
  for (Step::Picture& p : step.pictures) {
    const FileTable& t = kFileTables[p.file];
    // The shadow's picture is the side the step was made against.
    std::shared_ptr<const WholeBitmap>& kept = shadow_->ws.*t.whole;
    if (p.by_runs) {
      // A new picture: the kept one with the step's runs swapped in.
      auto other = std::make_shared<WholeBitmap>(*kept);
      uint8_t* pixels = other->pixels.data();
      uint8_t* values = p.values.data();
      for (const Run& run : p.runs) {
        std::swap_ranges(pixels + run.offset, pixels + run.offset + run.length, values);
        values += run.length;
      }
      kept = std::move(other);
    } else {
      std::swap(kept, p.other);
    }
    ws.*t.whole = kept;
    changed->Add(t.changes);
  }
  if (!step.pictures.empty()) {
    // The step now holds the other side's picture, which may differ in size.
    bytes_ -= step.bytes;
    step.bytes = step.CountBytes();
    bytes_ += step.bytes;
  }
  const int to = undo ? 0 : 1;
  for (const Step::File& f : step.files) {
    FileState& now = files_[static_cast<size_t>(f.kind)];
    now.content = f.content[to];
    // Only what the step itself changed comes back: a save made since is
    // still what the file holds.
    if (f.file[0] != f.file[1]) now.file = f.file[to];
  }
  for (const Step::Rename& r : step.renames) {
    files_[static_cast<size_t>(r.kind)].name = r.name[to];
    FileNameOf(ws, r.kind) = r.name[to];
  }
  for (const FileTable& t : kFileTables) {
    const FileState& f = files_[static_cast<size_t>(t.kind)];
    ws.*t.unsaved = f.content != f.file;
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
