/*
 * Keeps armed events in an unsorted list and caches the earliest due time, which arming,
 * cancelling and firing each keep current.
 */
#include "platform/scheduler.h"

#include <algorithm>
#include <utility>

namespace vpc {

Scheduler::EventId Scheduler::At(Nanos when, Callback callback) {
  const EventId id = next_id_++;
  // A time already past becomes now, so firing never moves the clock back.
  events_.push_back(Event{std::max(when, now_), id, std::move(callback)});
  next_time_ = std::min(next_time_, events_.back().when);
  return id;
}

void Scheduler::Cancel(EventId id) {
  auto it = std::find_if(events_.begin(), events_.end(), [id](const Event& e) { return e.id == id; });
  if (it == events_.end()) return;
  events_.erase(it);
  Recompute();
}

void Scheduler::Recompute() {
  next_time_ = kNever;
  for (const Event& e : events_) next_time_ = std::min(next_time_, e.when);
}

void Scheduler::RunUntil(Nanos until) {
  while (next_time_ <= until) {
    // Earliest event; among equal times the one armed first (lowest id).
    auto it = std::min_element(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
      return a.when != b.when ? a.when < b.when : a.id < b.id;
    });
    now_ = it->when;
    // Taken out and erased before the call, since the callback may arm or cancel events and
    // invalidate `it`; anything it arms due by `until` fires in this loop.
    Callback callback = std::move(it->callback);
    events_.erase(it);
    Recompute();
    callback();
  }
  if (until > now_) now_ = until;
}

}  // namespace vpc
