// What a file operation or a statement did, for the editor to show: the
// messages in the order they arose, the tables that changed, and what the
// display must follow. Nothing below the editor touches the screen.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/workspace.h"

namespace tovik {

// What a failure of the file system does.
enum class OnFailure {
  Report,  // "NN Bad Filename or Device!", a wait for a key, and on
  EndRun,  // the fatal screen, which ends the run
};

struct Report {
  enum class Kind {
    Message,  // a line that waits for a key
    Note,     // a line that waits for nothing
    Notice,   // a line that says how a statement went: it waits for a key
              // as a message does, but reports no fault (a batch run prints
              // it as a note)
    Failure,  // a failure code, shown as `policy` says
  };
  Kind kind = Kind::Message;
  std::string text;  // Message and Note
  int code = 0;      // Failure
  OnFailure policy = OnFailure::Report;

  bool operator==(const Report&) const = default;
};

// A report of many lines, such as CHECK's: the window pages through it, a
// batch run writes it to standard output.
struct Listing {
  std::vector<std::string> lines;
  int findings = 0;  // what it found wrong; a batch run then ends with status 1

  bool operator==(const Listing&) const = default;
};

// A table that now holds what a file holds: the file layer read the table
// from the file, or wrote it to the file. This is the only way a table
// becomes saved again; every other change leaves it unsaved.
struct FileMatch {
  FileKind kind = FileKind::Palette;
  std::string name;  // the file, as the statement named it

  bool operator==(const FileMatch&) const = default;
};

struct Outcome {
  std::vector<Report> reports;
  std::vector<FileMatch> matched;  // the tables that now equal a file, in order
  std::optional<Listing> listing;  // shown after the reports
  TableSet changed;                // the tables whose values changed
  bool upload_palette = false;     // the palette goes to the display registers
  bool text_colour = false;        // the display takes TextColour as its text colour

  void Message(std::string text) { reports.push_back({Report::Kind::Message, std::move(text)}); }
  void Note(std::string text) { reports.push_back({Report::Kind::Note, std::move(text)}); }
  void Notice(std::string text) { reports.push_back({Report::Kind::Notice, std::move(text)}); }
  void Failure(int code, OnFailure policy) {
    reports.push_back({Report::Kind::Failure, {}, code, policy});
  }
  void Matched(FileKind kind, std::string name) { matched.push_back({kind, std::move(name)}); }
};

}  // namespace tovik
