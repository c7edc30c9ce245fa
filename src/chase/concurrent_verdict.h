// The chase's verdict computed while the caller does other work (writing the
// echo of a large input): the chase runs on a thread of its own from the
// start. A verdict that is not asked for is abandoned: the chase is told to
// stop, and its thread is joined.
#pragma once

#include <atomic>
#include <future>

#include "chase/calculate.h"
#include "format/types.h"

namespace zelkor {

class ConcurrentVerdict {
 public:
  // Starts the chase on a thread of its own when `concurrent` and a thread
  // can be had; otherwise get() chases on the caller's thread. Both objects
  // must outlive this one.
  ConcurrentVerdict(const Decomposition& decomposition, const FdList& fds, bool concurrent);

  ConcurrentVerdict(const ConcurrentVerdict&) = delete;
  ConcurrentVerdict& operator=(const ConcurrentVerdict&) = delete;

  // Abandons the chase if it still runs.
  ~ConcurrentVerdict();

  // The verdict; rethrows what the chase threw (out of memory above all).
  // Call at most once.
  bool get();

  // Tells a chase still running to stop, waits for it, and returns the
  // counts of what it did (all zero when it never ran).
  ChaseStats abandon();

 private:
  const Decomposition& decomposition_;
  const FdList& fds_;
  std::atomic<bool> stop_{false};
  ChaseStats stats_;
  std::future<bool> future_;
};

}  // namespace zelkor
