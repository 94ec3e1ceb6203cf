// The browser's zlib (CompressionStream and DecompressionStream, which node
// has as well), for the page's PNG pictures and the files built into it.
// Each call waits for the stream through Asyncify.
#pragma once

#include <string>
#include <vector>

namespace tovik {

enum class ZlibFormat { Zlib, Gzip };

// Deflates or inflates `in` whole; false, with the stream's complaint in
// `error`, when it cannot (an inflated stream that is damaged or cut).
bool Deflate(const std::string& in, ZlibFormat format, std::string* out, std::string* error);
bool Inflate(const std::string& in, ZlibFormat format, std::string* out, std::string* error);
// Several streams at once, in one wait: false when any of them fails.
bool InflateAll(const std::vector<std::string>& in, ZlibFormat format,
                std::vector<std::string>* out, std::string* error);

}  // namespace tovik
