// libFuzzer target: the PNG reader of IMPORT fed a file of arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tovik::fuzz::PngReaderInput({data, size});
  return 0;
}
