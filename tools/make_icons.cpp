// Writes the program's icon at every size of the desktop's icon theme, as
// FOLDER/NxN/apps/tovik.png. Usage: tovik_make_icons FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/icon.h"
#include "platform/png.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tovik_make_icons FOLDER\n");
    return 2;
  }
  for (const int size : tovik::kIconSizes) {
    const std::string n = std::to_string(size);
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / (n + "x" + n) / "apps";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string error;
    std::string png;
    if (ec || !tovik::EncodeRgbaPng(size, size, tovik::DrawIcon(size), &png, &error)) {
      std::fprintf(stderr, "tovik_make_icons: %s\n", ec ? ec.message().c_str() : error.c_str());
      return 1;
    }
    // The build's own folder, made afresh: a plain write is enough here.
    const std::filesystem::path file = folder / "tovik.png";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << png;
    if (!out.flush()) {
      std::fprintf(stderr, "tovik_make_icons: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
