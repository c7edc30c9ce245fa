// libFuzzer target: the properties of fuzz_job.h on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_job.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!zelkor::fuzz::properties_hold(std::string(reinterpret_cast<const char*>(data), size))) __builtin_trap();
  return 0;
}
