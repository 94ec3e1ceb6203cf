/*
 * Gives the targets a repeatable start: an Editor saves its workspace, backend and session once,
 * and Restore copies them back before an input runs. Its files sit behind TargetFiles, which
 * forwards each call to an in-memory file system and notes whether anything may have changed, so
 * that Reset can skip the rebuild. Random content comes from seeded generators and a fixed
 * pattern, never from the clock. Failed checks end in Finding, which aborts the process.
 */
#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "editor/startup.h"
#include "formats/bm.h"
#include "lang/parse.h"
#include "lang/statements.h"

namespace tovik::fuzz {

namespace {

// Takes width * height bytes from r after the header, so each call also shifts what r gives to the
// files made after it.
std::string BmFile(Random& r, int width, int height) {
  std::string file = EncodeBmHeader(width, height);
  for (int i = 0; i < width * height; ++i) file += r.Byte();
  return file;
}

}  // namespace

[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "tovik fuzz finding: %s\n", what.c_str());
  // abort need not flush open streams, so the message is pushed out first.
  std::fflush(stderr);
  std::abort();
}

// fill is kept as a member because Build calls it now and again at each rebuild.
TargetFiles::TargetFiles(std::function<void(FileSystem&)> fill) : fill_(std::move(fill)) {
  Build();
}

void TargetFiles::Build() {
  files_ = MakeMemoryFileSystem();
  // Filling goes straight to the inner file system, past the overrides below, so it is not counted
  // as a change.
  fill_(*files_);
  changed_ = false;
  open_ = 0;
}

void TargetFiles::Reset() {
  if (changed_ || open_ != 0) Build();
}

// Opening a file that exists changes nothing (nothing is truncated); making
// one does.
int TargetFiles::Open(const std::string& path, OpenMode mode, int* handle, uint32_t create_mode) {
  changed_ |= mode == OpenMode::CreateNew;
  const int e = files_->Open(path, mode, handle, create_mode);
  if (e == 0) ++open_;
  return e;
}
int TargetFiles::OpenUnnamed(const std::string& path, uint32_t create_mode, int* handle) {
  // Set before the call and whatever its result: a failed call then costs at most a needless
  // rebuild, while a missed change would leak into the next input.
  changed_ = true;
  const int e = files_->OpenUnnamed(path, create_mode, handle);
  if (e == 0) ++open_;
  return e;
}
int TargetFiles::Link(int handle, const std::string& path) {
  changed_ = true;
  return files_->Link(handle, path);
}
int TargetFiles::TryLock(int handle) { return files_->TryLock(handle); }
int TargetFiles::Read(int handle, char* buffer, size_t size, size_t* got) {
  return files_->Read(handle, buffer, size, got);
}
int TargetFiles::Write(int handle, const char* data, size_t size) {
  changed_ = true;
  return files_->Write(handle, data, size);
}
int TargetFiles::Flush(int handle) { return files_->Flush(handle); }
int TargetFiles::Close(int handle) {
  const int e = files_->Close(handle);
  // Only a close that succeeded is counted, matching the opens, so a failed close of a bad handle
  // cannot hide one still open.
  if (e == 0) --open_;
  return e;
}
int TargetFiles::Rename(const std::string& from, const std::string& to) {
  changed_ = true;
  return files_->Rename(from, to);
}
int TargetFiles::Remove(const std::string& path) {
  changed_ = true;
  return files_->Remove(path);
}
int TargetFiles::Stat(const std::string& path, bool follow_links, FileInfo* info) {
  return files_->Stat(path, follow_links, info);
}
int TargetFiles::ReadLink(const std::string& path, std::string* target) {
  return files_->ReadLink(path, target);
}
int TargetFiles::SetMode(const std::string& path, uint32_t mode) {
  changed_ = true;
  return files_->SetMode(path, mode);
}
int TargetFiles::ListDir(const std::string& path, std::vector<std::string>* names) {
  return files_->ListDir(path, names);
}
int TargetFiles::MakeDir(const std::string& path, uint32_t mode) {
  changed_ = true;
  return files_->MakeDir(path, mode);
}
int TargetFiles::RemoveDir(const std::string& path) {
  changed_ = true;
  return files_->RemoveDir(path);
}

Editor::Editor(std::function<void(FileSystem&)> fill) : fs(std::move(fill)) {
  // The session refers to ws, backend and fs. They are declared before it, so they exist by now
  // and outlive it.
  session_.emplace(ws, backend.platform(), fs);
}

// Files are not part of a state: whatever was written to them before Save is gone after the next
// Restore, which brings back what fill makes.
int Editor::Save() {
  saved_.push_back(std::make_unique<State>(State{ws, backend, *session_, {}}));
  State& kept = *saved_.back();
  kept.history = std::move(kept.session.edits.history);
  // A moved-from history has no promised content, so the kept session gets a fresh empty one.
  kept.session.edits.history = EditHistory();
  return static_cast<int>(saved_.size()) - 1;
}

void Editor::Restore(int state) {
  // at() throws for a number that Save never returned, such as 0 before the first Save.
  const State& saved = *saved_.at(static_cast<size_t>(state));
  ws = saved.ws;
  backend = saved.backend;
  // A session holds references and is made again, as a copy of the saved
  // one, which refers to this editor's own workspace, backend and files.
  EditHistory history = std::move(session_->edits.history);
  // emplace destroys the old session first, which is why its history was moved out beforehand.
  session_.emplace(saved.session);
  history = saved.history;
  session_->edits.history = std::move(history);
  fs.Reset();
}

std::string Bytes(Input data) {
  return std::string(reinterpret_cast<const char*>(data.data()), data.size());
}

// The first byte ends up highest: an input of just 01 02 gives 0x01020000 and leaves data empty.
uint32_t TakeSeed(Input* data) {
  uint32_t seed = 0;
  for (int i = 0; i < 4; ++i) {
    seed = seed << 8;
    if (!data->empty()) {
      seed |= data->front();
      *data = data->subspan(1);
    }
  }
  return seed;
}

void PutFile(FileSystem& fs, const std::string& name, const std::string& data) {
  if (WriteWholeFile(fs, name, data) != 0) Finding("the in-memory file system refused " + name);
}

std::string FileText(FileSystem& fs, const std::string& name) {
  std::string data;
  if (ReadWholeFile(fs, name, &data) != 0) Finding("cannot read back " + name);
  return data;
}

void FillPattern(Workspace& ws) {
  int v = 3;
  // Starting from 3 the values run 26, 187, 34 and stay within 0..255. v starts afresh in each
  // call, so the pattern is the same every time.
  const auto next = [&v] { return static_cast<int16_t>(v = (v * 7 + 5) % 256); };
  for (auto& entry : ws.PAL) {
    for (int16_t& c : entry) c = next();
  }
  for (int16_t& e : ws.CMP) e = next();
  for (auto& row : ws.BM) {
    for (int16_t& cell : row) cell = next();
  }
  ws.BmSizeX = 17;
  ws.BmSizeY = 9;
}

Editor& PatternedEditor() {
  // One editor serves every caller in the process, so a second call resets the workspace that an
  // earlier reference still points to.
  static Editor e;
  static const bool saved = [] {
    InitialiseWorkspace(e.ws, 1);
    FillPattern(e.ws);
    // The first Save returns 0, the state that Restore() takes by default.
    return e.Save() == 0;
  }();
  (void)saved;
  e.Restore();
  return e;
}

void PutSampleFiles(FileSystem& fs, uint32_t seed) {
  Random r(seed ^ 0x5a5a5a5au);
  std::string pal, cmp;
  for (int i = 0; i < 768; ++i) pal += static_cast<char>(r.Component());
  for (int i = 0; i < kCmpFileEntries; ++i) cmp += r.Byte();
  PutFile(fs, "secbase.PAL", pal);
  PutFile(fs, "secbase.CMP", cmp);
  PutFile(fs, "SEC_CMP.bm", BmFile(r, 1 + r.Below(64), 1 + r.Below(48)));
  // X.PAL and RO.PAL hold the default palette's bytes in reverse, so loading one gives other
  // colours without drawing more from r.
  std::reverse(pal.begin(), pal.end());
  PutFile(fs, "X.PAL", pal);
  PutFile(fs, "X.CMP", cmp.substr(0, 100));
  PutFile(fs, "X.BM", BmFile(r, 330, 3));
  // Larger than the table both ways, with bytes after its pixels.
  PutFile(fs, "BIG.BM", BmFile(r, 400, 200) + "bytes after the pixels");
  PutFile(fs, "RO.PAL", pal);
  // The mode changes only once the content is in, as the file refuses writing from then on.
  if (fs.SetMode("RO.PAL", 0444) != 0) Finding("cannot make RO.PAL read-only");
  PutFile(fs, "tovik.ref", "The reference\n\nF1 shows this text.\r\nEsc returns.\n");
}

void CheckBounded(const Workspace& ws) {
  if (ws.BmSizeX < 0 || ws.BmSizeX > kBmMaxSizeX || ws.BmSizeY < 0 || ws.BmSizeY > kBmMaxSizeY) {
    Finding("bitmap size " + std::to_string(ws.BmSizeX) + " x " + std::to_string(ws.BmSizeY));
  }
  // The position may equal the count, one past the last entry: with 3 entries, 0 to 3 are allowed.
  if (ws.HistoryCount < 0 || ws.HistoryCount > kHistoryMax || ws.HistoryPosition < 0 ||
      ws.HistoryPosition > ws.HistoryCount) {
    Finding("history count " + std::to_string(ws.HistoryCount) + ", position " +
            std::to_string(ws.HistoryPosition));
  }
  if (ws.PreviewLightLevel < 0 || ws.PreviewLightLevel > 32) {
    Finding("preview light level " + std::to_string(ws.PreviewLightLevel));
  }
}

// "a\n\nb\n" gives "a", "" and "b": empty lines are kept, but a final newline adds none. A "\r"
// stays in its line, and empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace tovik::fuzz
