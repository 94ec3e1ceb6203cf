// libFuzzer target: the name rule and start-up fed an arbitrary command-line tail.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tovik::fuzz::NameRuleInput({data, size});
  return 0;
}
