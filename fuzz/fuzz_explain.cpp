// libFuzzer target: arbitrary bytes through the whole explanation: reading
// warnings and corrections, the chase shown, the certificate and its check,
// text and JSON in both languages.
#include <cstddef>
#include <cstdint>
#include <string>

#include "explain_job.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!zelkor::fuzz::explanation_holds(std::string(reinterpret_cast<const char*>(data), size))) __builtin_trap();
  return 0;
}
