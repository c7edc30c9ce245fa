// libFuzzer target: arbitrary bytes through the whole job: the text
// translation (at a block size taken from the first byte, so that block
// edges move), the readers, the chase and the writers onto memory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_job.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  zelkor::fuzz::run_job(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), 1 + data[0] % 16);
  return 0;
}
