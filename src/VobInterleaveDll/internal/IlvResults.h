// The interleaver's result codes (0 is success) and its error and warning
// messages, shared by the interleaver's sources.
#pragma once

#include <string>

#include "MString.h"
#include "MessageAction.h"

namespace weftwise {

inline constexpr int kMemory = 1;
inline constexpr int kMissing = 4;
inline constexpr int kNoPath = 5;
inline constexpr int kCannotOpen = 6;
inline constexpr int kNoStream = 11;
inline constexpr int kListFirstRowShort = 14;
inline constexpr int kNoFile = 16;
inline constexpr int kWriteFailed = 18;
inline constexpr int kListWrite = 21;
inline constexpr int kBadRange = 25;
inline constexpr int kBadType = 26;
inline constexpr int kAudioPacks = 32;
inline constexpr int kScrOverlap = 33;
inline constexpr int kPtsUnmatch = 34;
inline constexpr int kTooSmall = 45;
inline constexpr int kIlvuCount = 46;
inline constexpr int kStopped = -10000;

// The room of one line of the interleave and VOBU lists.
inline constexpr int kLineRoom = 2048;

inline void IlvError(const std::string& text) {
  CMessageAction::Error(nullptr, MString::FromUtf8(text).c_str());
}
inline void IlvWarning(const std::string& text) {
  CMessageAction::Warning(nullptr, MString::FromUtf8(text).c_str());
}

}  // namespace weftwise
