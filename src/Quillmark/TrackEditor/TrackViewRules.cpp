// The track editor window's rules: see TrackViewRules.h.
#include "TrackViewRules.h"

#include <algorithm>

#include "OTrack.h"
#include "OVideoTrack.h"
#include "ooList.h"

namespace trackview {

namespace {

// Converts between timecodes, scroll units and pixels for the track editor, and answers which
// commands a track allows. TrackScrollRange sets the limits in units, ScrolledPosition moves
// within them, and ScrollUnitsToTime turns a position back into a time. One unit is five seconds,
// so the three constants here must agree: 12 units of 5 seconds make a minute, and 720 units an
// hour.
constexpr int32_t kUnitsPerMinute = 12;
constexpr int32_t kUnitsPerHour = 60 * kUnitsPerMinute;
constexpr int32_t kSecondsPerUnit = 5;

bool IsVideoTrack(OTrack* track) { return track && track->IsInstanceOf(kOVideoTrackClassId); }

}  // namespace

bool IsForwardedCommand(uint32_t id) {
  return std::find(kForwardedCommands.begin(), kForwardedCommands.end(), id) != kForwardedCommands.end();
}

int32_t TimeToScrollUnits(const CTimecode& time) {
  // For example, 01:02:33 gives (60 + 2) x 12 + 33 / 5 = 744 + 6 = 750.
  return (time.GetHour() * 60 + time.GetMinute()) * kUnitsPerMinute + time.GetSecond() / kSecondsPerUnit;
}

CTimecode RoundDownToFiveSeconds(const CTimecode& time) {
  CTimecode rounded(time);
  // Integer division drops the remainder, so 33 becomes 6 x 5 = 30 and the rounded time keeps the
  // same scroll unit.
  rounded.SetSecond(static_cast<uint16_t>(time.GetSecond() / kSecondsPerUnit * kSecondsPerUnit));
  rounded.SetFrame(0);
  return rounded;
}

CTimecode ScrollUnitsToTime(int32_t units, frame_type_t type) {
  // A negative count becomes time zero, since the casts to unsigned below would turn it into a
  // huge value. Going on, 750 units give 1 hour, 2 minutes and 30 seconds.
  units = std::max(units, 0);
  const int32_t hours = units / kUnitsPerHour;
  const int32_t minutes = (units - hours * kUnitsPerHour) / kUnitsPerMinute;
  const int32_t seconds = (units - hours * kUnitsPerHour - minutes * kUnitsPerMinute) * kSecondsPerUnit;
  return CTimecode(static_cast<uint16_t>(hours), static_cast<uint16_t>(minutes),
                   static_cast<uint16_t>(seconds), 0, type);
}

int32_t ScrolledPosition(int32_t code, int32_t thumb, int32_t position, int32_t minimum, int32_t maximum) {
  switch (code) {
    case 0:
      position -= 1;
      break;
    case 1:
      position += 1;
      break;
    case 2:
      position -= kUnitsPerMinute;
      break;
    case 3:
      position += kUnitsPerMinute;
      break;
    case 4:
      position = thumb;
      break;
    case 6:
      position = minimum;
      break;
    case 7:
      // TrackScrollRange sets the maximum one past the unit of the track's end, so this lands on
      // the end's own unit.
      position = maximum - 1;
      break;
    default:
      break;  // 5: the view follows the thumb only when it is let go
  }
  // Each move is limited here, so the cases need no checks: a page left from 5 gives -7, which
  // becomes a minimum of 0.
  return std::min(std::max(position, minimum), maximum);
}

SScrollRange TrackScrollRange(OTrack* track, bool toTrackStart, const CTimecode& leftEdge) {
  SScrollRange range;
  if (!track) return range;
  CTimecode earliest = track->GetEarliestDataOrigin();
  // Taken before the drop-frame conversion below, so start keeps the unconverted time.
  range.start = RoundDownToFiveSeconds(earliest);
  CTimecode end = track->GetEndTime();
  if (track->GetDropType() == kDropFrame) {
    const CTimecode base = track->GetDataStartTime();
    // Both ends are converted against the same base, so that the minimum and maximum stay
    // comparable.
    earliest.Nondrop2Drop(base);
    end.Nondrop2Drop(base);
  }
  range.minimum = TimeToScrollUnits(earliest);
  range.maximum = TimeToScrollUnits(end) + 1;
  range.position = toTrackStart
                       ? TimeToScrollUnits(track->GetStartTime())
                       : std::min(std::max(TimeToScrollUnits(leftEdge), range.minimum), range.maximum);
  return range;
}

CTimecode XToTime(int32_t x, uint16_t labelWidth, double scale, const CTimecode& offset) {
  // Returning here also keeps the division below from a zero scale.
  if (scale <= 0.0) return offset;
  // With x 150, a label width of 50, scale 2 and 25 frames per second, this adds 100 x 25 / 2 =
  // 1250 frames, or 50 seconds. The cast drops a part frame.
  return offset + static_cast<int32_t>((x - labelWidth) * offset.GetFrameRate() / scale);
}

// Goes by the track's class, while the four checks that follow ask the track itself.
bool CanImportSubtitle(OTrack* track) { return IsVideoTrack(track); }
// What each kind of track may hold: a still menu, for one, its
// sub-picture and highlight.
bool CanAddAngle(OTrack* track) { return track && track->CanHaveAngles(); }
bool CanAddAudioStream(OTrack* track) { return track && track->CanHaveAudioStreams(); }
bool CanAddSubPicStream(OTrack* track) { return track && track->CanHaveSubPicStreams(); }
bool CanAddHighlight(OTrack* track) { return track && track->CanHaveHighlights(); }
// This check and the next look at what the track holds now, so their answers can change as it is
// edited.
bool CanAddScene(OTrack* track) { return track && track->GetSceneCount() > 0; }
bool CanAlignHighlight(OTrack* track) { return track && track->GetHighlightStream() != nullptr; }

}  // namespace trackview
