// Test support of the simulation front end: a listener that records every
// broadcast of a navigation simulator, in order, with the value its
// parameter carries, and answers the requests whose parameter the player
// controller fills (56902 playback location, 56908 sub-picture sync
// address, 56909 display shape, 57004 cell play count) with the values a
// test sets.
#pragma once

#include "NavController.h"
#include "NavigationSimDB.h"

#include "Broadcaster.h"

#include <cstdint>
#include <optional>
#include <vector>

class CSimBroadcastRecorder : public LListener {
 public:
  struct Heard {
    int32_t message;
    // The value the parameter pointed to when it arrived (the stream of
    // 56908; 0 for a message without one).
    int64_t value;
    // The parameter itself (the simulator of 56901, the scene of 57001).
    void* parameter;
  };

  explicit CSimBroadcastRecorder(LBroadcaster& simulator) { simulator.AddListener(this); }
  ~CSimBroadcastRecorder() override { LeaveAllBroadcasters(); }

  bool ListenToMessage(int32_t message, void* parameter) override {
    heard.push_back({message, ValueOf(message, parameter), parameter});
    if (!parameter) return true;
    switch (message) {
      case kMessageNavPlaybackLocation:
        *static_cast<int64_t*>(parameter) = playbackLocation;
        break;
      case kMessageNavSpSynca:
        static_cast<SSpSyncaRequest*>(parameter)->result = spSynca;
        break;
      case kMessageNavDisplayShape:
        if (displayShape) *static_cast<uint32_t*>(parameter) = *displayShape;
        break;
      case kMessageNavGetCellPlayCount:
        *static_cast<int32_t*>(parameter) = cellPlayCount;
        break;
      default:
        break;
    }
    return true;
  }

  // The messages heard, in order.
  std::vector<int32_t> Messages() const {
    std::vector<int32_t> messages;
    for (const Heard& h : heard) messages.push_back(h.message);
    return messages;
  }

  std::vector<Heard> heard;
  int64_t playbackLocation = 0;
  uint32_t spSynca = 0;
  // Left as sent when not set.
  std::optional<uint32_t> displayShape;
  int32_t cellPlayCount = 0;

 private:
  static int64_t ValueOf(int32_t message, const void* parameter) {
    if (!parameter) return 0;
    switch (message) {
      case kMessageNavStartLocation:
      case kMessageNavPlaybackLocation:
        return *static_cast<const int64_t*>(parameter);
      case kMessageNavAudioStream:
      case kMessageNavSubPicStream:
      case kMessageNavAngle:
      case kMessageNavDisplayShape:
        return *static_cast<const uint32_t*>(parameter);
      case kMessageNavSubPicDisplay:
        return *static_cast<const bool*>(parameter) ? 1 : 0;
      case kMessageNavSpSynca:
        return static_cast<const SSpSyncaRequest*>(parameter)->stream;
      case kMessageNavSetCellPlayCount:
      case kMessageNavGetCellPlayCount:
        return *static_cast<const int32_t*>(parameter);
      default:
        return 0;
    }
  }
};
