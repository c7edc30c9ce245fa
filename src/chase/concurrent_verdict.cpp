#include "chase/concurrent_verdict.h"

#include <system_error>

namespace zelkor {

ConcurrentVerdict::ConcurrentVerdict(const Decomposition& decomposition, const FdList& fds, bool concurrent)
    : decomposition_(decomposition), fds_(fds) {
  if (!concurrent) return;
  try {
    future_ = std::async(std::launch::async, [this] {
      return calculate(decomposition_, fds_, ChaseOptions{.stats = &stats_, .stop = &stop_});
    });
  } catch (const std::system_error&) {
    // No thread to be had: get() chases on this one.
  }
}

ConcurrentVerdict::~ConcurrentVerdict() { abandon(); }

bool ConcurrentVerdict::get() {
  if (future_.valid()) return future_.get();
  return calculate(decomposition_, fds_, ChaseOptions{.stats = &stats_});
}

ChaseStats ConcurrentVerdict::abandon() {
  if (future_.valid()) {
    stop_.store(true, std::memory_order_relaxed);
    future_.wait();
  }
  return stats_;
}

}  // namespace zelkor
