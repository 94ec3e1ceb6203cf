// What the file layer's tests share: a headless session over a file system
// with the test seam in front of it, the messages it showed, and sample files.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "editor/dispatch.h"
#include "editor/messages.h"
#include "editor/session.h"
#include "files/failure_codes.h"
#include "files/faulty_file_system.h"
#include "files/file_system.h"
#include "files/guard.h"
#include "files/table_io.h"
#include "lang/statements.h"
#include "platform/headless.h"
#include "tests/headless_editor.h"

namespace tovik::testing_files {

// The file system under the seam, made before the editor that uses it.
struct InnerFiles {
  explicit InnerFiles(std::unique_ptr<FileSystem> base) : inner(std::move(base)) {}
  std::unique_ptr<FileSystem> inner;
};

struct Harness : InnerFiles, test::HeadlessEditor {
  explicit Harness(std::unique_ptr<FileSystem> base = MakeMemoryFileSystem())
      : InnerFiles(std::move(base)),
        HeadlessEditor(std::make_unique<FaultyFileSystem>(*inner)),
        fs(static_cast<FaultyFileSystem&>(*HeadlessEditor::fs)) {
    s.mode = RunMode::Headless;
    s.on_message = [this](const std::string& text) { messages.push_back(text); };
    s.on_note = [this](const std::string& text) { notes.push_back(text); };
  }

  // Writes a file on the inner file system, past the seam.
  void Put(const std::string& path, const std::string& data) {
    ASSERT_EQ(WriteWholeFile(*inner, path, data), 0) << path;
  }
  std::string Get(const std::string& path) {
    std::string data;
    EXPECT_EQ(ReadWholeFile(*inner, path, &data), 0) << path;
    return data;
  }
  bool Exists(const std::string& path) { return PathExists(*inner, path); }
  std::vector<std::string> List(const std::string& folder) {
    std::vector<std::string> names;
    inner->ListDir(folder, &names);
    std::sort(names.begin(), names.end());
    return names;
  }
  // As after a guard that passed: the next failure is reported softly.
  void Arm() { on_failure = OnFailure::Report; }

  // Shows an outcome on the session as the editor does, and keeps the code
  // of its last reported failure in `guard_code`.
  void Show(const Outcome& out) {
    matched = out.matched;
    for (const Report& r : out.reports) {
      if (r.kind == Report::Kind::Failure && r.policy == OnFailure::Report) {
        guard_code = static_cast<int16_t>(r.code);
      }
    }
    RunSteps(s, ShowOutcome(s, out, HandBack));
  }

  // What a failure of the next call does: the fatal screen until armed.
  OnFailure on_failure = OnFailure::EndRun;
  // -1 after a guard that passed, the code of the last reported failure
  // after one that did not; 0 before any.
  int16_t guard_code = 0;

  // The seam in front of the inner file system, where tests make calls fail.
  FaultyFileSystem& fs;
  std::vector<std::string> messages;
  std::vector<std::string> notes;
  // What the last outcome shown reported as now matching a file.
  std::vector<FileMatch> matched;
  bool Matched(FileKind kind) const {
    return std::any_of(matched.begin(), matched.end(),
                       [kind](const FileMatch& m) { return m.kind == kind; });
  }
};

// The file layer's calls on a harness, their outcomes shown on its session.
inline int16_t FileGuard(Harness& h, const std::string& name, bool* created = nullptr) {
  Outcome out;
  h.guard_code = -1;
  h.on_failure = OnFailure::Report;
  const int16_t code = FileGuard(h.fs, name, out, created);
  h.Show(out);
  return code;
}
inline bool FileExists(Harness& h, const std::string& name) { return FileExists(h.fs, name); }
inline void FailureHandler(Harness& h, int code) {
  if (h.on_failure == OnFailure::Report) h.guard_code = static_cast<int16_t>(code);
  RunSteps(h.s, FailureHandler(h.s, code, h.on_failure, HandBack));
}
#define TOVIK_SHOWN_READER(Name)                          \
  inline void Name(Harness& h, const std::string& name) { \
    Outcome out;                                          \
    Name(h.ws, h.fs, name, h.on_failure, out);            \
    h.Show(out);                                          \
  }
TOVIK_SHOWN_READER(ReadPal)
TOVIK_SHOWN_READER(ReadCmp)
TOVIK_SHOWN_READER(ReadBm)
#undef TOVIK_SHOWN_READER
inline bool WritePal(Harness& h, const std::string& name) {
  Outcome out;
  const bool ok = WritePal(h.ws, h.fs, name, h.on_failure, out);
  h.Show(out);
  return ok;
}
inline bool WriteCmp(Harness& h, const std::string& name) {
  Outcome out;
  const bool ok = WriteCmp(h.ws, h.fs, name, h.on_failure, out);
  h.Show(out);
  return ok;
}
inline bool WriteBm(Harness& h, const std::string& header_source, const std::string& name) {
  Outcome out;
  const bool ok = WriteBm(h.ws, h.fs, header_source, name, h.on_failure, out);
  h.Show(out);
  return ok;
}

// Runs the statement on the command line as Enter does, and finishes it.
inline void RunStatement(Harness& h) {
  h.Show(ExecuteStatement(h.ws, h.fs));
  if (!h.ws.CommandLine.empty()) h.ws.CommandLine.pop_back();
}

// A folder of its own under the test's temporary folder, removed afterwards.
struct TempFolder {
  TempFolder() {
    std::string pattern = ::testing::TempDir() + "tovik-files-XXXXXX";
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string operator/(const std::string& name) const { return path + "/" + name; }
  std::string path;
};

inline std::string Bytes(std::initializer_list<int> values) {
  std::string data;
  for (int v : values) data.push_back(static_cast<char>(v));
  return data;
}

// Where two byte strings first differ, with the bytes around it in hex.
inline std::string FirstDifference(const std::string& want, const std::string& got) {
  if (want == got) return "equal";
  size_t at = 0;
  while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
  std::ostringstream out;
  out << "sizes " << want.size() << " and " << got.size() << ", first difference at offset " << at
      << ":";
  const auto dump = [&](const char* label, const std::string& data) {
    out << "\n  " << label;
    for (size_t i = at; i < data.size() && i < at + 16; ++i) {
      char hex[4];
      std::snprintf(hex, sizeof(hex), " %02X", static_cast<unsigned char>(data[i]));
      out << hex;
    }
  };
  dump("want:", want);
  dump("got: ", got);
  return out.str();
}

// Compares two files' bytes; a failure shows only where they first differ.
inline ::testing::AssertionResult SameBytes(const std::string& want, const std::string& got) {
  if (want == got) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << FirstDifference(want, got);
}

// A bitmap file: the header with these sizes and compression, then `pixels`.
inline std::string BmFile(int width, int height, const std::string& pixels, int compression = 0) {
  std::string data = Bytes({0x42, 0x4D, 0x20, 0x1E, width & 255, width >> 8, height & 255,
                            height >> 8, 1, 2, 3, 4, 5, 6, compression & 255, compression >> 8});
  for (int i = 0; i < 16; ++i) data.push_back(static_cast<char>(0xA0 + i));
  return data + pixels;
}

// Pixel data whose byte at offset i is (i * 7 + 3) mod 256.
inline std::string PixelPattern(size_t count) {
  std::string data(count, '\0');
  for (size_t i = 0; i < count; ++i) data[i] = static_cast<char>((i * 7 + 3) % 256);
  return data;
}

}  // namespace tovik::testing_files
