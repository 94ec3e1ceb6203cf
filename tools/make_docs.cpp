// Writes the manual page and the bash completion, both made from the options
// table. Usage: tovik_make_docs VERSION DATE MANUAL_PAGE COMPLETION
#include <cstdio>
#include <fstream>
#include <string>

#include "app/manual.h"

namespace {

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) std::fprintf(stderr, "tovik_make_docs: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: tovik_make_docs VERSION DATE MANUAL_PAGE COMPLETION\n");
    return 2;
  }
  const bool ok = WriteText(argv[3], tovik::ManualPage(argv[1], argv[2])) &&
                  WriteText(argv[4], tovik::BashCompletion());
  return ok ? 0 : 1;
}
