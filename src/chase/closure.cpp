#include "chase/closure.h"

namespace zelkor::chase {

Closure::Closure(const CompiledFds& input)
    : input_(input),
      uses_(FlatLists::by_counting(input.columns(),
                                   [&input](auto&& emit) {
                                     for (Index f = 0; f < input.fds_read(); ++f)
                                       for (Index c : input.lhs_read(f)) emit(c, f);
                                   })),
      in_closure_(input.columns(), 0),
      reason_(input.columns(), kNone),
      target_epoch_(input.columns(), 0),
      count_epoch_(input.fds_read(), 0),
      missing_(input.fds_read(), 0) {
  for (Index f = 0; f < input.fds_read(); ++f)
    if (input.lhs_read(f).empty()) empty_lhs_.push_back(f);
}

void Closure::start(std::span<const Index> start) {
  ++epoch_;
  members_.clear();
  next_ = 0;
  targets_missing_ = 0;
  for (Index column : start)
    if (!contains(column)) add(column, kNone);
  for (Index f : empty_lhs_) fire(f);
}

void Closure::add(Index column, Index reason) {
  ZELKOR_CHECK(column < in_closure_.size() && !contains(column));
  in_closure_[column] = epoch_;
  reason_[column] = reason;
  members_.push_back(column);
  ++work_;
  if (target_epoch_[column] == targets_) --targets_missing_;
}

void Closure::fire(Index fd) {
  for (Index column : input_.rhs_read(fd))
    if (!contains(column)) add(column, fd);
}

void Closure::step() {
  const Index column = members_[next_++];
  for (Index f : uses_[column]) {
    ++work_;
    if (count_epoch_[f] != epoch_) {
      count_epoch_[f] = epoch_;
      missing_[f] = static_cast<Index>(input_.lhs_read(f).size());
    }
    if (--missing_[f] == 0) fire(f);
  }
}

bool Closure::grow_until(std::span<const Index> targets) {
  ++targets_;
  targets_missing_ = 0;
  for (Index column : targets) {
    if (contains(column) || target_epoch_[column] == targets_) continue;
    target_epoch_[column] = targets_;
    ++targets_missing_;
  }
  while (targets_missing_ > 0 && next_ < members_.size()) step();
  return targets_missing_ == 0;
}

void Closure::grow_all() {
  while (next_ < members_.size()) step();
}

}  // namespace zelkor::chase
