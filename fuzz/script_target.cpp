// A script of the batch mode: the reader keeps exactly the lines that hold a
// statement, with their text, number and origin, and refuses just those that
// could not be typed.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "app/options.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_support.h"

namespace tovik::fuzz {

void ScriptInput(Input data) {
  const std::string text = Bytes(data);
  const std::vector<BatchStatement> statements = ScriptStatements(text, "fuzz.tvk");
  // The same lines picked out the plain way: every line with a character
  // other than a blank or a tab whose first such character is not "#".
  const std::vector<std::string> lines = SplitLines(text);
  size_t next = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    if (next >= statements.size()) Finding("line " + std::to_string(i + 1) + " was dropped");
    const BatchStatement& st = statements[next++];
    if (st.text != line || st.line != static_cast<int>(i + 1) || st.origin != "fuzz.tvk") {
      Finding("line " + std::to_string(i + 1) + " came out as line " + std::to_string(st.line));
    }
    const bool typeable =
        line.size() <= static_cast<size_t>(kCommandLineMax) &&
        std::all_of(line.begin(), line.end(), [](char c) {
          return static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) <= 122;
        });
    if (RefuseStatement(st.text).empty() != typeable) {
      Finding("line " + std::to_string(i + 1) + " refused wrongly");
    }
  }
  if (next != statements.size()) Finding("the script reader made up a statement");
}

}  // namespace tovik::fuzz
