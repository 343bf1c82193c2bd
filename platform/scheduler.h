// The machine's one event queue. Devices arm events on the virtual clock; the machine fires them
// in time order (ties in the order they were armed) as its clock passes them. A PC has only a
// handful of live events at any moment (timer, beam, card timers, a key), so a flat list beats a
// heap here.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/time.h"

namespace vpc {

class Scheduler {
 public:
  using Callback = std::function<void()>;
  using EventId = std::uint64_t;

  Nanos Now() const { return now_; }

  // Arms `callback` for virtual time `when` (not before Now()). Returns a handle for Cancel.
  EventId At(Nanos when, Callback callback);
  // Disarms an event; unknown or already fired ids are ignored.
  void Cancel(EventId id);

  // Time of the earliest armed event, or kNever.
  Nanos NextEventTime() const { return next_time_; }

  // Fires every event due at or before `until` in order, moving Now() to each event's time, then
  // leaves Now() at `until`.
  void RunUntil(Nanos until);

 private:
  struct Event {
    Nanos when;
    EventId id;
    Callback callback;
  };
  void Recompute();

  Nanos now_ = 0;
  Nanos next_time_ = kNever;
  EventId next_id_ = 1;
  std::vector<Event> events_;
};

}  // namespace vpc
