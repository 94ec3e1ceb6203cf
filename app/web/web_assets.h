// The files the page starts with, built into the program (the page has no
// other place to take them from): the demo files, put into the page's
// folder, and the reference text, where F1 looks for it. The build writes
// their bytes, gzip-compressed (web_assets.cpp in the build folder, by
// embed_assets.cmake).
#pragma once

#include <cstddef>

namespace tovik {

struct WebAsset {
  const char* name;
  const unsigned char* data;  // the file in gzip
  size_t size;
  bool program_file;  // the program's own (the reference text), not a demo file
};

extern const WebAsset kWebAssets[];
extern const size_t kWebAssetCount;

}  // namespace tovik
