// The program's command-line tail through the name rule, then start-up: a
// name is replaced only when the rule reports it, and a taken name has its
// ending, is longer than it and holds no lower-case letter, blank or comma.
#include <cstddef>
#include <string>

#include "editor/startup.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_support.h"

namespace tovik::fuzz {

void NameRuleInput(Input data) {
  Editor& e = PatternedEditor();
  // The default names, not the whole workspace: a copy of its tables for
  // every input would cost more than the rule.
  const std::string defaults[] = {e.ws.PalFileName, e.ws.CmpFileName, e.ws.BmFileName};
  const TakenNames taken = TakeFileNames(e.ws, Bytes(data));
  struct Kind {
    bool given;
    const std::string& name;
    const std::string& fallback;
    const char* ending;
    size_t shortest;
  };
  const Kind kinds[] = {
      {taken.palette, e.ws.PalFileName, defaults[0], ".PAL", 5},
      {taken.colour_map, e.ws.CmpFileName, defaults[1], ".CMP", 5},
      {taken.bitmap, e.ws.BmFileName, defaults[2], ".BM", 4},
  };
  for (const Kind& k : kinds) {
    if (!k.given) {
      if (k.name != k.fallback) Finding("a name was replaced but not reported: " + k.name);
      continue;
    }
    const std::string ending = k.ending;
    const size_t n = k.name.size();
    if (n < k.shortest || k.name.compare(n - ending.size(), ending.size(), ending) != 0) {
      Finding("the rule took the name " + k.name);
    }
    for (const char c : k.name) {
      if ((c >= 'a' && c <= 'z') || c == ' ' || c == ',') Finding("a taken name holds " + k.name);
    }
  }
  // Start-up as a window run does it: each name guarded (and created when
  // missing), then read.
  RunChecked(e, [&] { StartUp(e.s(), taken); });
}

}  // namespace tovik::fuzz
