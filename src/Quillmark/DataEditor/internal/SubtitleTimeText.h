// The texts of timecodes in the subtitle list messages.
#pragma once

#include "MString.h"
#include "Timecode.h"

// "hh:mm:ss:ff" as the messages about records show a time.
inline MString SubtitleTimeText(const CTimecode& time) {
  MString text;
  time.GetTime(text);
  return text;
}
