/*
 * Turns one table of options into the --help text, the input of getopt_long and the wording of
 * refusals. ParseOptions builds the short and long option lists from the rows, maps an option's
 * code back to its row and lets TakeOption store the value in an Options; rules that join several
 * options wait until the scan is over. The scan runs on the C library's global optind, optarg and
 * optopt, so two parses must not run at once. The last functions cut a script into statements and
 * decide whether a statement could be typed on the command line.
 */
#include "app/options.h"

#include <getopt.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <iterator>

#include "app/script.h"

namespace tovik {

// The table is built once and lives to the end of the program, so pointers into it stay valid. Its
// first row must stay Names: ParseOptions takes table.front() as the entry for what follows "--".
const std::vector<OptionInfo>& OptionTable() {
  using V = ValueCompletion;
  // Row order shows outside: --help prints the rows in this order, a long option's code is 256
  // plus its index, and an ambiguous name lists its matches in this order.
  static const std::vector<OptionInfo> table = {
      {OptionId::Names, 0, nullptr, false, "NAME...", "the .PAL, .CMP and .BM files to edit",
       V::TableFiles},
      {OptionId::Statement, 'e', nullptr, true, "STATEMENT",
       "run a statement without a window (repeatable)", V::None},
      {OptionId::Script, 'f', nullptr, true, "SCRIPT", "run the statements of a script, no window",
       V::AnyFile},
      {OptionId::Screenshot, 0, "screenshot", true, "FILE.png",
       "write the screen as a PNG picture, no window", V::PngFile},
      {OptionId::Scale, 0, "scale", true, "N", "scale of window and picture, 1 to 8 (3)", V::None},
      {OptionId::Screen, 0, "screen", true, "main|grid|preview|info",
       "with --screenshot: the screen to show", V::Choices},
      {OptionId::Light, 0, "light", true, "N", "with --screen preview: light level 0..32 (31)",
       V::None},
      {OptionId::Seed, 0, "seed", true, "N", "seed the random rows L0..L3 (repeatable runs)",
       V::None},
      {OptionId::FullScreen, 0, "fullscreen", false, nullptr,
       "start in full screen (Alt+Enter toggles)", V::None},
      {OptionId::Recover, 0, "recover", false, "[N DIR]",
       "list recovered work, or copy folder N to DIR", V::None},
      {OptionId::Help, 'h', "help", false, nullptr, "show this help and exit", V::None},
      {OptionId::Version, 0, "version", false, nullptr, "show the version and exit", V::None},
  };
  return table;
}

// HelpText and ManualPage append this text as it stands, so it must end with a line end: the
// manual page's next macro has to start a line.
const char* const kOptionNotes =
    "A long option takes its value after a blank or \"=\" (--scale=4) and may be\n"
    "shortened while it stays unambiguous; every argument after -- is a NAME.\n";

const char* const kExitStatusText =
    "Exit status: 0 done; 1 a statement or start-up showed a message, or a CHECK\n"
    "found something, or the window's display went away; 2 a usage error or no\n"
    "display; 3 the editor met a failure it could not recover; 128+N a signal N\n"
    "stopped the window's run (143 SIGTERM, 130 SIGINT, 129 SIGHUP).\n";

std::string ShownNames(const OptionInfo& o) {
  std::string names;
  if (o.short_name != 0) names += std::string("-") + o.short_name;
  if (o.short_name != 0 && o.long_name != nullptr) names += ", ";
  if (o.long_name != nullptr) names += std::string("--") + o.long_name;
  if (o.value != nullptr) names += names.empty() ? o.value : std::string(" ") + o.value;
  return names;
}

std::string HelpText() {
  std::string text =
      "Usage: tovik [NAME...] [OPTION...]\n"
      "Edits the palette, colour map and bitmap of a 256-colour game.\n\n";
  // Every description starts in one column: two blanks after the longest
  // names, and not before the 35th.
  size_t column = 34;
  // The 4 is the indent of two blanks plus two blanks after the names. The widest row, "--screen
  // main|grid|preview|info", has 31 characters, so the column becomes 35.
  for (const OptionInfo& o : OptionTable()) column = std::max(column, ShownNames(o).size() + 4);
  for (const OptionInfo& o : OptionTable()) {
    std::string line = "  " + ShownNames(o);
    line.resize(column, ' ');
    text += line + o.help + "\n";
  }
  text += std::string("\n") + kOptionNotes + "\n" + kExitStatusText;
  return text;
}

namespace {

// Takes a text only when all of it is a decimal number in lo..hi, and leaves *out alone otherwise.
// "4x" leaves end on the x and is refused, while "+4" passes as 4, since strtol takes a sign and
// skips leading blanks.
bool ParseInt(const std::string& text, long lo, long hi, long* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// getopt_long reports a long option by this number plus its place in the
// table, a short one by its letter.
constexpr int kLongBase = 256;
// With "-" first in the short options, getopt_long hands every name over in
// its place as if it were the value of an option with this code, so names
// and options keep their order whatever POSIXLY_CORRECT says.
constexpr int kNameCode = 1;

// Finds the row for a code of getopt_long or for optopt: --scale is row 4, so its code 260 gives
// index 4. Returns nullptr when no row has the code.
const OptionInfo* EntryOfCode(int code) {
  const auto& table = OptionTable();
  if (code >= kLongBase && code < kLongBase + static_cast<int>(table.size())) {
    return &table[static_cast<size_t>(code - kLongBase)];
  }
  for (const OptionInfo& o : table) {
    // Rows without a letter hold 0, and the first test keeps a code of 0 from matching them.
    if (o.short_name != 0 && o.short_name == code) return &o;
  }
  return nullptr;
}

std::string NameOf(const OptionInfo& o) {
  return o.long_name != nullptr ? std::string("--") + o.long_name : std::string("-") + o.short_name;
}

// Why getopt_long refused `text`: a long option no entry has, one that names
// several, one given a value it does not take, or an unknown letter.
std::string RefusalOf(const std::string& text, int optopt_code) {
  // For a value given to an option that takes none, getopt_long puts the option's own code in
  // optopt: --help=yes leaves 266, the row of --help.
  if (const OptionInfo* o = EntryOfCode(optopt_code); o != nullptr && optopt_code >= kLongBase) {
    return "option " + NameOf(*o) + " takes no value";
  }
  if (text.rfind("--", 0) == 0) {
    // Cuts off the dashes and any "=value": "--sc=2" gives "sc". Without a "=" the count is npos -
    // 2, and substr stops at the end of the text.
    const std::string given = text.substr(2, text.find('=') - 2);
    std::string matches;
    int count = 0;
    for (const OptionInfo& o : OptionTable()) {
      if (o.long_name != nullptr && std::string(o.long_name).rfind(given, 0) == 0) {
        matches += (count++ > 0 ? ", --" : "--") + std::string(o.long_name);
      }
    }
    if (count > 1) return "option '--" + given + "' is ambiguous (" + matches + ")";
    return "unknown option '--" + given + "'";
  }
  if (optopt_code > 0 && optopt_code < kLongBase) {
    return "unknown option '-" + std::string(1, static_cast<char>(optopt_code)) + "'";
  }
  return "unknown option '" + text + "'";
}

// Stores the value of one option; false (with the reason) when it is not one
// the option takes.
bool TakeOption(const OptionInfo& entry, const std::string& v, Options& o, std::string* error) {
  long n = 0;
  // Every OptionId has its case; a new one without a case would be accepted and its value dropped.
  switch (entry.id) {
    case OptionId::Names:
      o.names.push_back(v);
      break;
    case OptionId::Help:
      o.help = true;
      break;
    case OptionId::Version:
      o.version = true;
      break;
    case OptionId::FullScreen:
      o.fullscreen = true;
      break;
    case OptionId::Recover:
      o.recover = true;
      break;
    case OptionId::Statement:
    case OptionId::Script:
      o.batch.push_back({entry.id == OptionId::Script, v});
      break;
    case OptionId::Screenshot:
      o.screenshot = v;
      break;
    case OptionId::Scale:
      if (!ParseInt(v, 1, 8, &n)) {
        *error = "--scale takes a whole number from 1 to 8, not '" + v + "'";
        return false;
      }
      o.scale = static_cast<int>(n);
      o.scale_given = true;
      break;
    case OptionId::Screen:
      if (v != "main" && v != "grid" && v != "preview" && v != "info") {
        *error = "--screen takes main, grid, preview or info, not '" + v + "'";
        return false;
      }
      o.screen = v;
      o.screen_given = true;
      break;
    case OptionId::Light:
      if (!ParseInt(v, 0, 32, &n)) {
        *error = "--light takes a light level from 0 to 32, not '" + v + "'";
        return false;
      }
      o.light = static_cast<int>(n);
      o.light_given = true;
      break;
    case OptionId::Seed:
      // The upper limit is 2^32 - 1, so the cast to a 32-bit unsigned below loses nothing.
      if (!ParseInt(v, 0, 4294967295L, &n)) {
        *error = "--seed takes a whole number from 0 to 4294967295, not '" + v + "'";
        return false;
      }
      o.seed = static_cast<unsigned>(n);
      break;
  }
  return true;
}

}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error) {
  const auto& table = OptionTable();
  // "-" hands names over in place; ":" reports a missing value apart from an
  // unknown option, and keeps getopt_long from printing anything itself.
  std::string shorts = "-:";
  std::vector<option> longs;
  for (size_t i = 0; i < table.size(); ++i) {
    const OptionInfo& o = table[i];
    // With the present rows this ends as "-:e:f:h"; the colon after a letter says that it takes a
    // value.
    if (o.short_name != 0) {
      shorts += o.short_name;
      if (o.takes_value) shorts += ':';
    }
    if (o.long_name != nullptr) {
      longs.push_back({o.long_name, o.takes_value ? required_argument : no_argument, nullptr,
                       kLongBase + static_cast<int>(i)});
    }
  }
  longs.push_back({nullptr, 0, nullptr, 0});

  // getopt_long may reorder the pointers it is given, never the texts.
  std::vector<std::string> texts = {"tovik"};
  texts.insert(texts.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers are taken only now that texts is complete; adding to it later could move the
  // strings and leave them dangling.
  for (std::string& t : texts) argv.push_back(t.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(texts.size());

  Options o;
  optind = 0;  // starts the scan afresh, as each call parses a new list
  opterr = 0;
  const OptionInfo& names = table.front();
  for (;;) {
    const int code = getopt_long(argc, argv.data(), shorts.c_str(), longs.data(), nullptr);
    // -1 comes at the end of the arguments or after a "--", with optind on the first argument not
    // yet handed over.
    if (code == -1) break;
    if (code == kNameCode) {
      o.names.push_back(optarg);
      continue;
    }
    if (code == '?' || code == ':') {
      const std::string text = optind > 0 && optind <= argc ? argv[optind - 1] : "";
      const OptionInfo* entry = EntryOfCode(optopt);
      *error = code == ':' && entry != nullptr ? "option " + NameOf(*entry) + " needs a value"
                                               : RefusalOf(text, optopt);
      return std::nullopt;
    }
    const OptionInfo* entry = EntryOfCode(code);
    if (entry == nullptr) {
      *error = "unknown option";
      return std::nullopt;
    }
    // optarg is null for options that take no value, and a std::string must not be made from null.
    if (!TakeOption(*entry, optarg != nullptr ? optarg : "", o, error)) return std::nullopt;
  }
  // What follows "--" is names, however it begins.
  for (int i = optind; i < argc; ++i) TakeOption(names, argv[static_cast<size_t>(i)], o, error);

  // The joint rules wait for the end of the scan because options come in any order: --screen may
  // stand before its --screenshot.
  if (o.recover) {
    // A folder number and a destination may follow, as names.
    if (o.names.size() != 0 && o.names.size() != 2) {
      *error = "--recover takes no value, or a folder number and a destination folder";
      return std::nullopt;
    }
    o.recover_args = o.names;
    o.names.clear();
  }
  if (!o.screenshot && (o.screen_given || o.light_given)) {
    *error = o.screen_given ? "--screen needs --screenshot" : "--light needs --screenshot";
    return std::nullopt;
  }
  if (o.light_given && o.screen != "preview") {
    *error = "--light needs --screen preview";
    return std::nullopt;
  }
  if (o.screenshot && !o.batch.empty() && o.screen_given && o.screen != "main") {
    *error = "--screen cannot be combined with -e or -f";
    return std::nullopt;
  }
  return o;
}

std::vector<BatchStatement> ScriptStatements(const std::string& text, const std::string& origin) {
  std::deque<BatchStatement> out;
  ScriptSplitter splitter(origin);
  splitter.Feed(text, &out);
  splitter.Finish(&out);
  return {std::make_move_iterator(out.begin()), std::make_move_iterator(out.end())};
}

std::string RefuseStatement(const std::string& text) {
  int first_refused = -1;
  for (unsigned char c : text) {
    // c is unsigned so that bytes from 128 up compare as above 122; as negative numbers they would
    // read as "none" in Refusal.
    if (c < 32 || c > 122) {
      first_refused = c;
      break;
    }
  }
  return Refusal(first_refused, text.size());
}

std::string Refusal(int first_refused, size_t length) {
  // The character is judged before the length, so a text of 100 characters with a tab in it is
  // refused for code 9. The test is >= 0 because code 0 is a refused character too.
  if (first_refused >= 0) {
    return "refused: character code " + std::to_string(first_refused) +
           " cannot be typed on the command line (only codes 32 to 122)";
  }
  if (length > 77) {
    return "refused: " + std::to_string(length) +
           " characters, but the command line holds at most 77";
  }
  return "";
}

}  // namespace tovik
