// libFuzzer target: the batch mode's script reader fed an arbitrary script.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tovik::fuzz::ScriptInput({data, size});
  return 0;
}
