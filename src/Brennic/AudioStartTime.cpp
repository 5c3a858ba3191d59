// Start offsets of audio streams (see AudioStartTime.h).
#include "AudioStartTime.h"

#include "MString.h"
#include "MessageAction.h"
#include "UStringUtils.h"

int32_t StartOffsetFrames(uint16_t samples, int32_t sampleRate, frame_type_t type) {
  int32_t perFrame = 0;
  if (type == kFrameType24)
    perFrame = sampleRate / 24;
  else if (type == kFrameType25)
    perFrame = sampleRate / 25;
  else if (type == kFrameType30)
    perFrame = sampleRate / 30;
  // Types without a rate leave perFrame at 0, as does a sample rate below the frame rate; both
  // stop here, before the division.
  if (perFrame <= 0) return 0;
  // At 48000 Hz and 24 frames perFrame is 2000: 3000 samples give 3999 / 2000 = 1, 3001 give 4000
  // / 2000 = 2.
  return (samples - 1 + perFrame / 2) / perFrame;
}

void InformStartTimeAdjusted(const MString& path, int32_t frames) {
  if (frames <= 0) return;
  MString text;
  text.Format(
      u"%s : Data Start Time is adjusted %d frame(s) ahead, as specified in the time stamp "
      u"header.",
      BaseName(path), frames);
  CMessageAction::Inform(nullptr, text);
}
