/*
 * Ties each target's name to its body in a single table, built on the first call and handed out by
 * reference, so a new target needs its row here to be found by name.
 */
#include "fuzz/fuzz_entries.h"

#include <vector>

namespace tovik::fuzz {

const std::vector<Target>& Targets() {
  static const std::vector<Target> targets = {
      {"pal", PalReaderInput},       {"cmp", CmpReaderInput},  {"bm", BmReaderInput},
      {"statement", StatementInput}, {"names", NameRuleInput}, {"editor", EditorInput},
      {"script", ScriptInput},       {"gpl", GplReaderInput},  {"jasc", JascReaderInput},
      {"act", ActReaderInput},       {"png", PngReaderInput},  {"hex", HexReaderInput},
      {"txt", TxtReaderInput},       {"ase", AseReaderInput},
  };
  return targets;
}

}  // namespace tovik::fuzz
