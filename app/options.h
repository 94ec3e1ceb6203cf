// The program's options: one table that the parser, --help, the manual page,
// the shell completion and the README all come from.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tovik {

enum class OptionId {
  Names,  // the arguments that are not options
  Statement,
  Script,
  Screenshot,
  Scale,
  Screen,
  Light,
  Seed,
  FullScreen,
  Recover,
  Help,
  Version,
};

// What the shell completes after an option (or for the names).
enum class ValueCompletion {
  None,        // nothing to offer: a number or a statement
  AnyFile,     // a file of any name
  PngFile,     // a .png file
  Choices,     // the words of `value`, separated by "|"
  TableFiles,  // the .PAL, .CMP and .BM files, in any case
};

struct OptionInfo {
  OptionId id;
  char short_name;        // 0 when there is none
  const char* long_name;  // without "--"; nullptr when there is none
  bool takes_value;       // the parser wants a value after the option
  const char* value;      // how the value (or what follows) is shown; nullptr for none
  const char* help;       // one line
  ValueCompletion completion;
};

const std::vector<OptionInfo>& OptionTable();
// How an entry is shown in --help and the manual page: "-e STATEMENT",
// "-h, --help", "--scale N".
std::string ShownNames(const OptionInfo& o);
// The text of --help.
std::string HelpText();
// The lines on the options' forms and on the exit status, as --help ends and
// the manual page says.
extern const char* const kOptionNotes;
extern const char* const kExitStatusText;

// A statement to run without a window, from -e or from a line of a -f script.
struct BatchStatement {
  std::string text;
  std::string origin;  // "statement" for -e, else the script's name
  int line = 0;        // the script line, from 1
  // Why the line cannot be run, when it was too long to keep whole (the
  // text then holds its start); empty otherwise.
  std::string refusal;
};

struct Options {
  bool help = false;
  bool version = false;
  std::optional<std::string> screenshot;
  int scale = 3;
  bool scale_given = false;
  std::string screen = "main";
  bool screen_given = false;
  int light = 31;
  bool light_given = false;
  std::optional<unsigned> seed;
  bool fullscreen = false;
  // -e and -f in the order given; a script is read when the run starts.
  struct Batch {
    bool is_script = false;
    std::string value;
  };
  std::vector<Batch> batch;
  bool recover = false;
  std::vector<std::string> recover_args;
  std::vector<std::string> names;  // the arguments that are not options
};

// Parses argv[1..] with the C library's getopt_long, driven by the table:
// options and names may come in any order, a long option may take its value
// after "=" (--scale=4) and may be shortened while it stays unambiguous, and
// everything after "--" is a name. On a misused option returns nullopt and
// says why.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error);

// The lines of a script that are statements: a trailing carriage return is
// dropped; blank lines and lines whose first non-blank character is "#" are
// skipped.
std::vector<BatchStatement> ScriptStatements(const std::string& text, const std::string& origin);

// Why a statement cannot be run as typed, or "" when it can: every character
// must be one the command line takes (32..122) and it may have at most 77.
std::string RefuseStatement(const std::string& text);
// The same for a statement of `length` characters whose first character
// that cannot be typed has the code `first_refused` (-1 when there is none).
std::string Refusal(int first_refused, size_t length);

}  // namespace tovik
