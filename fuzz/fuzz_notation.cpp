// libFuzzer target: arbitrary bytes as textbook notation; every conversion
// must read back through zelkor's own reader as the objects it was made from.
#include <cstddef>
#include <cstdint>
#include <string>

#include "notation_job.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!zelkor::fuzz::notation_holds(std::string(reinterpret_cast<const char*>(data), size))) __builtin_trap();
  return 0;
}
