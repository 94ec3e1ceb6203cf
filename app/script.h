// The statements of a batch run: -e statements and the lines of -f scripts,
// a script read a piece at a time as its statements are needed, so that a
// script of any length takes no more memory than its longest line.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"

namespace tovik {

class FileSystem;

// The longest script line that is kept whole. A longer one can never be
// typed (the command line holds 77 characters); it is counted to its end and
// refused with the same message as a shorter line that is too long.
inline constexpr size_t kScriptLineKept = size_t{1} << 16;

// Splits the bytes of a script into its statements as they arrive: blank
// lines and lines whose first character other than a blank or a tab is "#"
// are skipped, and a carriage return before a line end is dropped.
class ScriptSplitter {
 public:
  explicit ScriptSplitter(std::string origin) : origin_(std::move(origin)) {}

  // Takes the next bytes of the script; the statements they complete are
  // appended to `out`.
  void Feed(std::string_view bytes, std::deque<BatchStatement>* out);
  // The end of the script: its last line, when no line end follows it.
  void Finish(std::deque<BatchStatement>* out);

 private:
  void Take(char c);
  void EndLine(std::deque<BatchStatement>* out);

  std::string origin_;
  int line_ = 0;
  std::string text_;              // the line so far, at most kScriptLineKept bytes of it
  size_t length_ = 0;             // its length in all
  int first_refused_ = -1;        // the code of its first character that cannot be typed
  char first_shown_ = '\0';       // its first character other than a blank or a tab
  bool carriage_return_ = false;  // a carriage return waits to see what follows
};

// The statements of the -e and -f options, in their order, handed out one at
// a time. Open tries every script before the first statement runs: each is
// opened through `files` and its first piece read, so a script that is
// missing, a folder, a device or unreadable stops the run before anything
// ran.
class BatchStatements {
 public:
  BatchStatements(FileSystem& files, const std::vector<Options::Batch>& batch);
  ~BatchStatements();
  BatchStatements(const BatchStatements&) = delete;
  BatchStatements& operator=(const BatchStatements&) = delete;

  // False when a script cannot be read; `problem` then names it and says why.
  bool Open(std::string* problem);
  // The next statement, or false at the end, and also when a script fails
  // to read on its way (then `problem` says so; otherwise it is left empty).
  bool Next(BatchStatement* statement, std::string* problem);

 private:
  struct Source;
  bool ReadOn(Source& source, std::string* problem);

  FileSystem& files_;
  std::vector<std::unique_ptr<Source>> sources_;
  size_t current_ = 0;
  std::deque<BatchStatement> ready_;
};

}  // namespace tovik
