/*
 * Hands batches of byte strings to the browser's compression streams and copies the results back
 * into C++ strings. Deflate and Inflate go through RunOne as a batch of one, while InflateAll
 * gives its list straight to Run. Run passes parallel arrays of addresses and sizes to the
 * JavaScript function, which fills matching arrays for the results. The C++ side is suspended
 * during the wait, so those arrays and the input strings must stay alive and unchanged until it
 * ends.
 */
#include "app/web/page_zlib.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

// clang-format off

// Deflates (or inflates) `count` blocks of bytes (`data[i]`, `sizes[i]`
// long) as zlib (or gzip) streams, all at once. Returns 0 and each result in
// a malloc'd block (`out[i]`, `out_sizes[i]`), or 1 and the complaint of the
// first stream that failed (nothing is left allocated then).
EM_ASYNC_JS(int, tovik_js_zlib, (int compress, int gzip, int count, const uint8_t** data,
                                 const int* sizes, uint8_t** out, int* out_sizes, char* error,
                                 int error_size), {
  var format = gzip ? "gzip" : "deflate";
  var run = function(i) {
    // The heap views count in 32-bit units, so a byte address is divided by 4: an array at 4096
    // has its element 2 at index 1026.
    var p = HEAPU32[(data >> 2) + i];
    var n = HEAP32[(sizes >> 2) + i];
    // slice copies the input out of the WebAssembly memory, so the stream does not depend on that
    // memory while it runs.
    var input = new Blob([HEAPU8.slice(p, p + n)]).stream();
    var stream = input.pipeThrough(
        compress ? new CompressionStream(format) : new DecompressionStream(format));
    return new Response(stream).arrayBuffer();
  };
  try {
    var results = [];
    // Every stream is started before the first wait, and Promise.all keeps the results in input
    // order whichever ends first.
    for (var i = 0; i < count; ++i) results.push(run(i));
    results = await Promise.all(results);
    for (var k = 0; k < count; ++k) {
      var bytes = new Uint8Array(results[k]);
      // An empty result still gets one byte, as malloc of 0 may return null. HEAPU8 is used only
      // after the call, because growing the memory can replace the view.
      var q = _malloc(Math.max(1, bytes.length));
      HEAPU8.set(bytes, q);
      HEAP32[(out >> 2) + k] = q;
      HEAP32[(out_sizes >> 2) + k] = bytes.length;
    }
    return 0;
  } catch (e) {
    // stringToUTF8 cuts the text to error_size with its ending zero included.
    stringToUTF8(String((e && e.message) || e), error, error_size);
    return 1;
  }
});

// clang-format on

namespace tovik {

namespace {

bool Run(bool compress, const std::vector<std::string>& in, ZlibFormat format,
         std::vector<std::string>* out, std::string* error) {
  const int count = static_cast<int>(in.size());
  std::vector<const uint8_t*> data(in.size());
  std::vector<int> sizes(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    data[i] = reinterpret_cast<const uint8_t*>(in[i].data());
    sizes[i] = static_cast<int>(in[i].size());
  }
  std::vector<uint8_t*> results(in.size(), nullptr);
  std::vector<int> result_sizes(in.size(), 0);
  char message[200] = {};
  if (tovik_js_zlib(compress ? 1 : 0, format == ZlibFormat::Gzip ? 1 : 0, count, data.data(),
                    sizes.data(), results.data(), result_sizes.data(), message,
                    sizeof message) != 0) {
    *error = message;
    return false;
  }
  // `out` is first touched here, so a failed run leaves it as it was.
  out->resize(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    (*out)[i].assign(reinterpret_cast<const char*>(results[i]),
                     static_cast<size_t>(result_sizes[i]));
    std::free(results[i]);
  }
  return true;
}

bool RunOne(bool compress, const std::string& in, ZlibFormat format, std::string* out,
            std::string* error) {
  std::vector<std::string> outs;
  // The braces copy `in` into a list of one, and success guarantees that outs[0] exists.
  if (!Run(compress, {in}, format, &outs, error)) return false;
  *out = std::move(outs[0]);
  return true;
}

}  // namespace

bool Deflate(const std::string& in, ZlibFormat format, std::string* out, std::string* error) {
  return RunOne(true, in, format, out, error);
}

bool Inflate(const std::string& in, ZlibFormat format, std::string* out, std::string* error) {
  return RunOne(false, in, format, out, error);
}

bool InflateAll(const std::vector<std::string>& in, ZlibFormat format,
                std::vector<std::string>* out, std::string* error) {
  return Run(false, in, format, out, error);
}

}  // namespace tovik
