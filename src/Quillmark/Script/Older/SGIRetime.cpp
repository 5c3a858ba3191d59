// PAL re-timing of script times through their text form.
#include "SGIRetime.h"

#include "Duration.h"
#include "Timecode.h"

// The written digits travel through text, so only their meaning changes: one second counts 30
// frames at the default rate and 25 afterwards.
void RetimeTimecodeForPAL(CTimecode& timecode) {
  char16_t text[20] = {};
  timecode.GetTime(text, 20);
  timecode.SetTimeWithType(text, kFrameType25);
}

void RetimeDurationForPAL(CDuration& duration) {
  CTimecode start = duration.GetStartTime();
  CTimecode length = duration.GetDuration();
  RetimeTimecodeForPAL(start);
  RetimeTimecodeForPAL(length);
  duration.SetStartTime(start);
  duration.SetDuration(length);
}
