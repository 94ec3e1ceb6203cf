// libFuzzer target: the ASE swatch reader fed a file of arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tovik::fuzz::AseReaderInput({data, size});
  return 0;
}
