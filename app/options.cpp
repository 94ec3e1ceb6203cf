#include "app/options.h"

#include <cstdlib>
#include <deque>
#include <iterator>

#include "app/script.h"

namespace tovik {

const std::vector<OptionInfo>& OptionTable() {
  static const std::vector<OptionInfo> table = {
      {"NAME...", "the .PAL, .CMP and .BM files to edit"},
      {"-e STATEMENT", "run a statement without a window (repeatable)"},
      {"-f SCRIPT", "run the statements of a script, no window"},
      {"--screenshot FILE.png", "write the screen as a PNG picture, no window"},
      {"--scale N", "scale of window and picture, 1 to 8 (3)"},
      {"--screen main|grid|preview|info", "with --screenshot: the screen to show"},
      {"--light N", "with --screen preview: light level 0..32 (31)"},
      {"--seed N", "seed the random rows L0..L3 (repeatable runs)"},
      {"--fullscreen", "start in full screen (Alt+Enter toggles)"},
      {"--recover [N DIR]", "list recovered work, or copy folder N to DIR"},
      {"--help", "show this help and exit"},
      {"--version", "show the version and exit"},
  };
  return table;
}

std::string HelpText() {
  std::string text =
      "Usage: tovik [NAME...] [OPTION...]\n"
      "Edits the palette, colour map and bitmap of a 256-colour game.\n\n";
  for (const OptionInfo& o : OptionTable()) {
    std::string line = "  ";
    line += o.names;
    if (line.size() < 34)
      line.resize(34, ' ');
    else
      line += "  ";
    text += line + o.help + "\n";
  }
  text +=
      "\nExit status: 0 done; 1 a statement or start-up showed a message, or a CHECK\n"
      "found something; 2 a usage error or no display; 3 the editor met a failure it\n"
      "could not recover.\n";
  return text;
}

namespace {

bool ParseInt(const std::string& text, long lo, long hi, long* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || v < lo || v > hi) return false;
  *out = v;
  return true;
}

}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error) {
  Options o;
  auto value_of = [&](size_t& i, const std::string& name) -> std::optional<std::string> {
    if (i + 1 >= args.size()) {
      *error = "option " + name + " needs a value";
      return std::nullopt;
    }
    return args[++i];
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.empty() || a[0] != '-' || a == "-") {
      o.names.push_back(a);
      continue;
    }
    long n = 0;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "-e" || a == "-f") {
      auto v = value_of(i, a);
      if (!v) return std::nullopt;
      o.batch.push_back({a == "-f", *v});
    } else if (a == "--screenshot") {
      auto v = value_of(i, a);
      if (!v) return std::nullopt;
      o.screenshot = *v;
    } else if (a == "--scale") {
      auto v = value_of(i, a);
      if (!v) return std::nullopt;
      if (!ParseInt(*v, 1, 8, &n)) {
        *error = "--scale takes a whole number from 1 to 8, not '" + *v + "'";
        return std::nullopt;
      }
      o.scale = static_cast<int>(n);
      o.scale_given = true;
    } else if (a == "--screen") {
      auto v = value_of(i, a);
      if (!v) return std::nullopt;
      if (*v != "main" && *v != "grid" && *v != "preview" && *v != "info") {
        *error = "--screen takes main, grid, preview or info, not '" + *v + "'";
        return std::nullopt;
      }
      o.screen = *v;
      o.screen_given = true;
    } else if (a == "--light") {
      auto v = value_of(i, a);
      if (!v) return std::nullopt;
      if (!ParseInt(*v, 0, 32, &n)) {
        *error = "--light takes a light level from 0 to 32, not '" + *v + "'";
        return std::nullopt;
      }
      o.light = static_cast<int>(n);
      o.light_given = true;
    } else if (a == "--seed") {
      auto v = value_of(i, a);
      if (!v) return std::nullopt;
      if (!ParseInt(*v, 0, 4294967295L, &n)) {
        *error = "--seed takes a whole number from 0 to 4294967295, not '" + *v + "'";
        return std::nullopt;
      }
      o.seed = static_cast<unsigned>(n);
    } else if (a == "--recover") {
      o.recover = true;
      // A folder number and a destination may follow.
      while (o.recover_args.size() < 2 && i + 1 < args.size() && !args[i + 1].empty() &&
             args[i + 1][0] != '-') {
        o.recover_args.push_back(args[++i]);
      }
    } else {
      *error = "unknown option '" + a + "'";
      return std::nullopt;
    }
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
  if (o.recover && o.recover_args.size() == 1) {
    *error = "--recover takes no value, or a folder number and a destination folder";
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
    if (c < 32 || c > 122) {
      first_refused = c;
      break;
    }
  }
  return Refusal(first_refused, text.size());
}

std::string Refusal(int first_refused, size_t length) {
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
