// A hint to the processor that memory will be read soon: a large run's lists
// have left the caches by the time they are echoed or chased. It changes no
// result; where the compiler has no such hint, it does nothing.
#pragma once

#include "format/types.h"

#if defined(__GNUC__) || defined(__clang__)
#define ZELKOR_PREFETCH(address) __builtin_prefetch(address)
#else
#define ZELKOR_PREFETCH(address) static_cast<void>(address)
#endif

namespace zelkor {

// The string objects of `list`. (The bytes of a short name sit in its string
// object.)
inline void prefetch_names(const AttributeList& list) {
  const char* begin = reinterpret_cast<const char*>(list.data());
  const char* end = reinterpret_cast<const char*>(list.data() + list.size());
  for (const char* p = begin; p < end; p += 64) ZELKOR_PREFETCH(p);
}

}  // namespace zelkor
