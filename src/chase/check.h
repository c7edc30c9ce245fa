// ZELKOR_CHECK(condition): a debug check on the engine's own bookkeeping.
//
// In Debug and sanitizer builds (ZELKOR_CHECKS defined) a false condition
// ends the process at once, naming the condition and where it stands: a bad
// index in the chase's arrays would otherwise give a wrong verdict silently,
// or loop. In Release builds the condition is compiled but never evaluated.
#pragma once

namespace zelkor {

// Writes "file:line: check failed: condition" to standard error and aborts.
[[noreturn]] void check_failed(const char* condition, const char* file, int line);

}  // namespace zelkor

#if defined(ZELKOR_CHECKS)
#define ZELKOR_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::zelkor::check_failed(#condition, __FILE__, __LINE__))
#else
#define ZELKOR_CHECK(condition) static_cast<void>(sizeof(!(condition)))
#endif
