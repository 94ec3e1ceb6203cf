// The editor in a page: the program's entry for the web build. It runs the
// editor's dispatch loop as the desktop does (RunUntilIdle), on the page
// backend (platform/web) and the page's folder, from start-up and then each
// time the browser wakes it, until the loop hands back (Next::Idle) and the
// program returns to the browser. While the loop rests at a poll it takes up
// what the page asked for (files opened, work to restore). The page's script
// (page.js) calls the functions below marked "from the page", and these call
// the script's `Module.tovikPage` back.
#include <emscripten.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/web/page_folder.h"
#include "app/web/page_work.h"
#include "app/web/web_assets.h"
#include "editor/dispatch.h"
#include "editor/drawing.h"
#include "editor/edits.h"
#include "editor/messages.h"
#include "editor/session.h"
#include "editor/startup.h"
#include "files/guard.h"
#include "model/whole_bitmap.h"
#include "platform/web/web_backend.h"

// clang-format off

EM_JS(void, tovik_js_download, (const char* name, const char* data, int size), {
  Module.tovikPage.download(UTF8ToString(name), HEAPU8.slice(data, data + size));
});

EM_JS(void, tovik_js_folder, (const char* listing), {
  Module.tovikPage.folder(UTF8ToString(listing));
});

EM_JS(void, tovik_js_note, (const char* text), {
  Module.tovikPage.note(UTF8ToString(text));
});

EM_JS(void, tovik_js_changed, (), {
  Module.tovikPage.changed();
});

EM_JS(void, tovik_js_keep, (const char* data, int size, const char* summary), {
  Module.tovikPage.keep(HEAPU8.slice(data, data + size), UTF8ToString(summary));
});

EM_JS(void, tovik_js_forget, (), {
  Module.tovikPage.forget();
});

EM_JS(void, tovik_js_ended, (int status), {
  Module.tovikPage.ended(status);
});

// clang-format on

namespace tovik {

namespace {

// Where the program's own files live in the folder, out of the way of the
// user's: F1 finds the reference text under it, as an installed program's.
constexpr const char* kProgramDir = "/program";

struct OpenedFile {
  std::string name;
  std::string data;
};

// A cheap mark of everything a record keeps: when it is the same, there is
// nothing new to keep. A whole picture is never changed in place, so its
// address stands for its pixels while the page holds it (KeptPictures).
uint64_t Fingerprint(const Workspace& ws, uint64_t folder_version) {
  uint64_t h = 1469598103934665603ull;
  const auto mix = [&h](const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  for (const EditedTable& e : kEditedTables) {
    const std::span<const int16_t> entries = e.entries(ws);
    mix(entries.data(), entries.size_bytes());
  }
  for (const FileTable& t : kFileTables) {
    const int32_t values[] = {t.size_x ? ws.*t.size_x : 0, t.size_y ? ws.*t.size_y : 0,
                              ws.*t.unsaved};
    mix(values, sizeof values);
    const std::string& name = ws.*t.name;
    mix(name.data(), name.size());
    mix("/", 1);
    if (t.whole) {
      const WholeBitmap* picture = (ws.*t.whole).get();
      mix(&picture, sizeof picture);
    }
  }
  const int32_t values[] = {ws.CurrentColour, static_cast<int32_t>(folder_version)};
  mix(values, sizeof values);
  return h;
}

// A file built into the page, inflated whole by zlib from its gzip stream;
// false, with zlib's words, when the stream is damaged or cut.
bool Gunzip(const unsigned char* data, size_t size, std::string* out, std::string* error) {
  z_stream z{};
  if (inflateInit2(&z, MAX_WBITS + 16) != Z_OK) {
    *error = "out of memory";
    return false;
  }
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  int status = Z_OK;
  while (status == Z_OK) {
    char chunk[16384];
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    status = inflate(&z, Z_NO_FLUSH);
    out->append(chunk, sizeof chunk - z.avail_out);
  }
  if (status != Z_STREAM_END) *error = z.msg != nullptr ? z.msg : "the stream ends early";
  inflateEnd(&z);
  return status == Z_STREAM_END;
}

class Page {
 public:
  Page()
      : backend_("#screen", "#area"),
        ws_(std::make_unique<Workspace>()),
        s_(*ws_, backend_.platform(), folder_) {
    s_.mode = RunMode::Window;
    s_.program_dir = kProgramDir;
    backend_.on_wake = [this] { Run([] { return Next::Idle; }); };
  }

  // The page's requests that come meanwhile wait for the first rest.
  void Start(unsigned seed) {
    PutAssets();
    InitialiseWorkspace(*ws_, seed);
    const TakenNames taken = TakeFileNames(*ws_, "");
    Run([&] { return StartUp(s_, taken); });
  }

  // From the page: a file to open, then the end of the files of one go.
  void Open(std::string name, std::string data) {
    opened_.push_back({std::move(name), std::move(data)});
  }
  void OpenedAll() { backend_.Interrupt(); }

  void Restore(std::string record) {
    restore_ = std::move(record);
    backend_.Interrupt();
  }

  void DownloadTable(FileKind kind) {
    const TableFile file = CurrentTableFile(*ws_, folder_, kind);
    if (!file.error.empty()) {
      tovik_js_note(file.error.c_str());
      return;
    }
    tovik_js_download(file.name.c_str(), file.data.data(), static_cast<int>(file.data.size()));
  }

  void DownloadFile(const std::string& name) {
    std::string data;
    if (name.find('/') != std::string::npos || ReadWholeFile(folder_, "/" + name, &data) != 0) {
      tovik_js_note((name + " is not in the page's folder.").c_str());
      return;
    }
    tovik_js_download(name.c_str(), data.data(), static_cast<int>(data.size()));
  }

  // From the page, a moment after the work changed (the page's timer
  // gathers the changes of a drag into one): the work into the browser's
  // storage, or out of it when nothing is unsaved.
  void Keep() {
    kept_fingerprint_ = Fingerprint(*ws_, folder_.Version());
    // Held, so that no other picture takes the address the mark names.
    for (const FileTable& t : kFileTables) {
      if (t.whole) kept_pictures_[static_cast<size_t>(t.kind)] = (*ws_).*t.whole;
    }
    if (!HasUnsavedWork(*ws_)) {
      tovik_js_forget();
      return;
    }
    const std::string record = KeepWork(*ws_, folder_);
    const std::string summary = UnsavedSummary(*ws_);
    tovik_js_keep(record.data(), static_cast<int>(record.size()), summary.c_str());
  }

  WebBackend& backend() { return backend_; }

 private:
  void PutAssets() {
    folder_.MakeDir(kProgramDir, 0755);
    const std::string share = std::string(kProgramDir) + "/share";
    folder_.MakeDir(share, 0755);
    folder_.MakeDir(share + "/tovik", 0755);
    std::vector<std::string> files(kWebAssetCount);
    for (size_t i = 0; i < kWebAssetCount; ++i) {
      std::string error;
      if (!Gunzip(kWebAssets[i].data, kWebAssets[i].size, &files[i], &error)) {
        tovik_js_note(
            ("The demo files and the reference text could not be unpacked: " + error).c_str());
        files.clear();
        break;
      }
    }
    for (size_t i = 0; i < files.size(); ++i) {
      const WebAsset& a = kWebAssets[i];
      if (a.program_file) {
        WriteWholeFile(folder_, share + "/tovik/" + a.name, files[i]);
      } else {
        folder_.Put(a.name, files[i]);
      }
    }
    // The program's files cannot be written over from a statement.
    folder_.SetMode(share + "/tovik", 0555);
    folder_.SetMode(share, 0555);
    folder_.SetMode(kProgramDir, 0555);
    folder_.TakeWritten();
  }

  // Runs the loop from the step `first` gives until it hands back to the
  // browser or the run ends. A request of the page waits for the loop to
  // rest at a poll (a wait for a key does not end for it, as it never did),
  // and is then taken up and the loop run again.
  template <typename First>
  void Run(First first) {
    if (ended_ || running_) return;
    running_ = true;
    try {
      Next next = RunUntilIdle(s_, first());
      while (next == Next::Idle && (!opened_.empty() || restore_) && RestsAtAPoll()) {
        next = RunUntilIdle(s_, TakeRequests());
      }
      if (next == Next::Exit) End(s_.exit_status);
    } catch (const RunEnd& end) {
      End(end.status);
    }
    running_ = false;
    if (!ended_) BeforeSleep();
  }

  bool RestsAtAPoll() const {
    return s_.resume == Next::MainPoll || s_.resume == Next::GridPoll ||
           s_.resume == Next::PreviewPoll;
  }

  void End(int status) {
    ended_ = true;
    BeforeSleep();
    Keep();
    tovik_js_ended(status);
  }

  // The files the page opened go into its folder, each to be opened by the
  // screen as a file dropped on the window is (by its ending, as LOAD or
  // IMPORT opens it, one undo step); work to restore comes back as one undo
  // step, and the screen is drawn anew. Returns the step to run next.
  Next TakeRequests() {
    std::vector<OpenedFile> files;
    files.swap(opened_);
    for (const OpenedFile& file : files) {
      if (file.name.empty() || file.name.find('/') != std::string::npos ||
          folder_.Put(file.name, file.data) != 0) {
        tovik_js_note(("The page's folder could not take " + file.name + ".").c_str());
        continue;
      }
      backend_.Drop(file.name);
    }
    if (!restore_) return Next::Idle;
    const std::string record = std::move(*restore_);
    restore_.reset();
    BeginEdit(s_);
    KeptWork kept;
    const bool restored = RestoreWork(record, *ws_, folder_, &kept);
    EndEdit(s_, "restore the kept work", kept.restored);
    if (!restored) {
      tovik_js_note("The kept work could not be read; nothing was changed.");
      return Next::Idle;
    }
    UploadPalette(s_);
    s_.display().SetTextColour(ws_->TextColour);
    tovik_js_note("The kept work is back (Ctrl+Z takes it back again).");
    return EntryOf(s_, Next::Idle);
  }

  // The program has done all it can for now: every file a statement wrote
  // goes to the page as a download, the folder's list to the page, and the
  // page hears of new work to keep.
  void BeforeSleep() {
    for (const std::string& path : folder_.TakeWritten()) {
      std::string data;
      if (ReadWholeFile(folder_, path, &data) != 0) continue;
      const std::string name = FileNameTail(path);
      tovik_js_download(name.c_str(), data.data(), static_cast<int>(data.size()));
    }
    if (folder_.Version() != listed_folder_version_) {
      listed_folder_version_ = folder_.Version();
      std::string listing;
      for (const std::string& name : folder_.FileNames()) {
        FileInfo info;
        folder_.Stat("/" + name, false, &info);
        listing += name + "\t" + std::to_string(info.size) + "\n";
      }
      tovik_js_folder(listing.c_str());
    }
    // Tables change only with the picture (every statement and every paint
    // draws), so the work is looked at only when the picture changed.
    const uint64_t display_version = s_.display().Version();
    if (display_version == looked_display_version_ && folder_.Version() == looked_folder_version_) {
      return;
    }
    looked_display_version_ = display_version;
    looked_folder_version_ = folder_.Version();
    if (!ended_ && Fingerprint(*ws_, folder_.Version()) != kept_fingerprint_) tovik_js_changed();
  }

  WebBackend backend_;
  PageFolder folder_;
  std::unique_ptr<Workspace> ws_;
  Session s_;
  std::vector<OpenedFile> opened_;
  std::optional<std::string> restore_;
  uint64_t listed_folder_version_ = ~0ull;
  uint64_t looked_display_version_ = ~0ull;
  uint64_t looked_folder_version_ = ~0ull;
  uint64_t kept_fingerprint_ = 0;
  std::array<std::shared_ptr<const WholeBitmap>, kFileTables.size()> kept_pictures_;
  bool running_ = false;
  bool ended_ = false;
};

Page* g_page = nullptr;

std::optional<FileKind> KindOfNumber(int kind) {
  switch (kind) {
    case 0:
      return FileKind::Palette;
    case 1:
      return FileKind::ColourMap;
    case 2:
      return FileKind::Bitmap;
    default:
      return std::nullopt;
  }
}

}  // namespace
}  // namespace tovik

// From the page.
extern "C" {

EMSCRIPTEN_KEEPALIVE void tovik_page_open(const char* name, const char* data, int size) {
  if (tovik::g_page) tovik::g_page->Open(name, std::string(data, static_cast<size_t>(size)));
}

EMSCRIPTEN_KEEPALIVE void tovik_page_opened_all() {
  if (tovik::g_page) tovik::g_page->OpenedAll();
}

EMSCRIPTEN_KEEPALIVE void tovik_page_restore(const char* data, int size) {
  if (tovik::g_page) tovik::g_page->Restore(std::string(data, static_cast<size_t>(size)));
}

// 0 the palette, 1 the colour map, 2 the bitmap.
EMSCRIPTEN_KEEPALIVE void tovik_page_download_table(int kind) {
  const std::optional<tovik::FileKind> k = tovik::KindOfNumber(kind);
  if (tovik::g_page && k) tovik::g_page->DownloadTable(*k);
}

EMSCRIPTEN_KEEPALIVE void tovik_page_download_file(const char* name) {
  if (tovik::g_page) tovik::g_page->DownloadFile(name);
}

EMSCRIPTEN_KEEPALIVE void tovik_page_keep() {
  if (tovik::g_page) tovik::g_page->Keep();
}

// What the page's measurements read.
EMSCRIPTEN_KEEPALIVE int tovik_page_frames() {
  return tovik::g_page ? tovik::g_page->backend().FramesPresented() : 0;
}

EMSCRIPTEN_KEEPALIVE int tovik_page_sleeps() {
  return tovik::g_page ? tovik::g_page->backend().Sleeps() : 0;
}

}  // extern "C"

// `seed=N` in the page's address (page.js passes it on as --seed N) makes
// the random rows repeat, as the desktop's --seed does. The run goes on
// after main returns: the browser wakes it.
int main(int argc, char** argv) {
  // Never freed: the page's buttons go on working after the run has ended.
  tovik::g_page = new tovik::Page();
  unsigned seed = tovik::StartUpSeed(tovik::g_page->backend());
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--seed") == 0) {
      seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
    }
  }
  tovik::g_page->Start(seed);
  return 0;
}
