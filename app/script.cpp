/*
 * Turns the -e and -f options into one queue of statements. Open opens each script and keeps its
 * first piece; it has to run before Next, since nothing else opens the readers. Next hands out
 * from `ready_` and, when that is empty, moves along the sources: an -e value is queued as it
 * stands, while a script goes through ReadOn, which feeds one more piece to its splitter. The
 * splitter holds a line cut by the end of a piece until the rest arrives.
 */
#include "app/script.h"

#include <cerrno>
#include <optional>

#include "files/failure_codes.h"
#include "files/file_reader.h"
#include "files/file_system.h"

namespace tovik {

void ScriptSplitter::Feed(std::string_view bytes, std::deque<BatchStatement>* out) {
  for (char c : bytes) {
    if (c == '\n') {
      EndLine(out);
      continue;
    }
    // A carriage return counts only when no line end follows it.
    if (carriage_return_) {
      carriage_return_ = false;
      Take('\r');
    }
    // In `A\r\r\n` the second return releases the first into the line and is then dropped itself
    // by the line end, which leaves `A\r`.
    if (c == '\r') {
      carriage_return_ = true;
      continue;
    }
    Take(c);
  }
}

void ScriptSplitter::Finish(std::deque<BatchStatement>* out) {
  if (length_ > 0 || carriage_return_) EndLine(out);
}

void ScriptSplitter::Take(char c) {
  const auto code = static_cast<unsigned char>(c);
  // A zero byte is noted as 1, because '\0' here means that only blanks and tabs have been seen; a
  // line of zero bytes would otherwise pass for blank.
  if (first_shown_ == '\0' && c != ' ' && c != '\t') first_shown_ = c == '\0' ? '\x01' : c;
  if (first_refused_ < 0 && (code < 32 || code > 122)) first_refused_ = code;
  ++length_;
  if (text_.size() < kScriptLineKept) text_ += c;
}

void ScriptSplitter::EndLine(std::deque<BatchStatement>* out) {
  // Skipped lines are counted too, so that the number fits the script as it stands in its file.
  ++line_;
  if (first_shown_ != '\0' && first_shown_ != '#') {
    BatchStatement st{std::move(text_), origin_, line_, {}};
    if (length_ > kScriptLineKept) st.refusal = Refusal(first_refused_, length_);
    out->push_back(std::move(st));
  }
  // A moved-from string has no stated content, and the text of a skipped line was not moved at
  // all, so it is cleared in both cases.
  text_.clear();
  length_ = 0;
  first_refused_ = -1;
  first_shown_ = '\0';
  carriage_return_ = false;
}

namespace {

// Pieces of this size are read from a script.
constexpr size_t kPiece = size_t{1} << 16;

// Why a script cannot be read, in words.
std::string Problem(FileSystem& files, const std::string& name, int code) {
  std::string why;
  FileInfo info;
  switch (code) {
    case kFileNotFound:
    case kPathNotFound:
      why = "it does not exist";
      break;
    case kDeviceUnavailable:
      why = "it is a device, a FIFO or a socket, not a file";
      break;
    case kPermissionDenied:
      why = "permission denied";
      break;
    default:
      why = files.Stat(name, true, &info) == 0 && info.type == EntryType::Directory
                ? "it is a folder"
                : "failure code " + std::to_string(code);
  }
  return "cannot read the script " + name + ": " + why;
}

}  // namespace

struct BatchStatements::Source {
  Source(FileSystem& files, const Options::Batch& b) : batch(b), reader(files), splitter(b.value) {}
  Options::Batch batch;
  FileReader reader;
  ScriptSplitter splitter;
  std::optional<std::string> first_piece;  // read by Open, not yet split
  bool ended = false;
};

BatchStatements::BatchStatements(FileSystem& files, const std::vector<Options::Batch>& batch)
    : files_(files) {
  for (const Options::Batch& b : batch) sources_.push_back(std::make_unique<Source>(files, b));
}

// Defined here because destroying the sources needs the whole of Source, which the header only
// declares.
BatchStatements::~BatchStatements() = default;

bool BatchStatements::Open(std::string* problem) {
  for (const auto& source : sources_) {
    if (!source->batch.is_script) continue;
    // Scripts are read through the file layer like every other file.
    std::string piece;
    int code = source->reader.Open(source->batch.value);
    if (!code) code = source->reader.ReadUpTo(kPiece, &piece);
    if (code) {
      *problem = Problem(files_, source->batch.value, code);
      return false;
    }
    source->first_piece = std::move(piece);
  }
  return true;
}

bool BatchStatements::ReadOn(Source& source, std::string* problem) {
  std::string piece;
  if (source.first_piece) {
    piece = std::move(*source.first_piece);
    source.first_piece.reset();
  } else if (const int code = source.reader.ReadUpTo(kPiece, &piece)) {
    *problem = Problem(files_, source.batch.value, code);
    return false;
  }
  source.splitter.Feed(piece, &ready_);
  // A piece shorter than asked for is the last one.
  if (piece.size() < kPiece) {
    // A script of exactly 65536 bytes fills its first piece, so it gets here only on the following
    // call, with an empty piece.
    source.splitter.Finish(&ready_);
    source.ended = true;
  }
  return true;
}

bool BatchStatements::Next(BatchStatement* statement, std::string* problem) {
  problem->clear();
  // A loop, because a source may yield nothing: a script of notes alone is read to its end and the
  // next source is tried.
  while (ready_.empty()) {
    if (current_ == sources_.size()) return false;
    Source& source = *sources_[current_];
    if (!source.batch.is_script) {
      ready_.push_back({source.batch.value, "statement", 0, {}});
      ++current_;
    } else if (source.ended) {
      ++current_;
    } else if (!ReadOn(source, problem)) {
      return false;
    }
  }
  *statement = std::move(ready_.front());
  ready_.pop_front();
  return true;
}

}  // namespace tovik
