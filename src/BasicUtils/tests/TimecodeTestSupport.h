// Helpers of the timecode and duration tests: a counter of notifications
// by message id, the text form of a timecode, and a timecode from fields.
#pragma once

#include <map>
#include <string>

#include "Broadcaster.h"
#include "Timecode.h"

namespace timecodetest {

class NotifyCount : public LResponder {
 public:
  explicit NotifyCount(LNotifier& notifier) { notifier.AddResponder(this); }
  bool Respond(int32_t message, LNotifier*, int32_t, intptr_t) override {
    ++counts[message];
    return true;
  }
  int operator[](int32_t message) const {
    const auto it = counts.find(message);
    return it == counts.end() ? 0 : it->second;
  }
  int Total() const {
    int total = 0;
    for (const auto& [message, n] : counts) total += n;
    return total;
  }
  void Reset() { counts.clear(); }
  std::map<int32_t, int> counts;
};

inline std::string Text(const CTimecode& t) {
  MString text;
  t.GetTime(text);
  return text.ToUtf8();
}

inline CTimecode At(uint16_t h, uint16_t m, uint16_t s, uint16_t f, frame_type_t type = kFrameType30) {
  return CTimecode(h, m, s, f, type);
}

}  // namespace timecodetest
