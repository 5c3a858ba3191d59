// The simulator's sub-picture player (see AppSPUDecoder.h).
#include "AppSPUDecoder.h"

#include <cstdint>

#include "Timecode.h"

// Loads a sub-picture unit by path through InitDecoder, then draws it at a frame's time, while
// mDisplaySW follows load failures, empty paths and the unit's end.
int CAppSPUDecoder::PrepareSPU(const char16_t* path, int show) {
  const bool noPath = !path || !*path;
  if (noPath) DisplayOn();
  const int result = InitDecoder(path, show);
  if (noPath) DisplayOff();
  return result;
}

int CAppSPUDecoder::InitDecoder(const char16_t* path, int show) {
  mName = path ? path : u"";
  if (ReadFrom(path) < 0) {
    DisplayOff();
    return -1;
  }
  InitDecode();
  if (show != 0 || GetDisplayStatus() == 2) {
    DisplayOn();
  } else {
    DisplayOff();
  }
  return 0;
}

int CAppSPUDecoder::FrameTime(int frame, bool ntsc) {
  // Widened before the multiplication so that large frame numbers do not overflow; 30 NTSC frames
  // give 1001 ms.
  const int64_t f = frame;
  return static_cast<int>(ntsc ? f * 1001 / 30 : f * 1000 / 25);
}

int CAppSPUDecoder::GetTargetLines(bool ntsc) {
  const int lines = ntsc ? 480 : 576;
  return GetDecoderPtr()->GetHalfSize() ? lines / 2 : lines;
}

int CAppSPUDecoder::DecodeAndOverlay(int frame, uint8_t* target, bool ntsc) {
  if (CSubPictureUnit::DecodeAndOverlay(FrameTime(frame, ntsc), target, GetTargetLines(ntsc)) == 1) {
    DisplayOff();
    return 1;
  }
  return 0;
}

bool CAppSPUDecoder::SeekTo(CTimecode& /*time*/) {
  // InitDecoder assigns mName, so it gets the characters of a copy, not of the string it
  // overwrites.
  const MString name = mName;
  InitDecoder(name, 1);
  return true;
}

void CAppSPUDecoder::ResetAll() {
  mName = u"";
  DisplayOff();
  CSubPictureUnit::ResetAll();
}
