// libFuzzer target: the whole editor fed a script of keys, pointer readings and clock steps.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tovik::fuzz::EditorInput({data, size});
  return 0;
}
