// CAppSPUDecoder: the playback simulator's sub-picture player. It loads a
// unit file by name and draws it frame by frame over a picture of 720 x 480
// (NTSC) or 720 x 576 pixels (360 x 240 or 360 x 288 at half size).
#pragma once

#include "MString.h"
#include "SubPictureUnit.h"

class CTimecode;

class CAppSPUDecoder : public CSubPictureUnit {
 public:
  CAppSPUDecoder() = default;
  ~CAppSPUDecoder() override = default;

  // Loads the unit file for playing; the decoder keeps the colours, area
  // and palette of the unit before until the new unit's sequences set them.
  // Display on when show is not 0 or the unit forces its display. -1 (and
  // display off) when the file cannot be read; an empty path switches the
  // display off.
  int PrepareSPU(const char16_t* path, int show);
  // Draws the unit at the time of frame (frames since the sub-picture
  // began): frame x 1001 / 30 ms at NTSC, frame x 1000 / 25 ms otherwise.
  // 1 (and display off) when the unit has ended, else 0.
  int DecodeAndOverlay(int frame, uint8_t* target, bool ntsc);
  // Loads the current file again from its start with show set; true.
  bool SeekTo(CTimecode& time);
  const MString& GetSubpicName() const { return mName; }
  int GetDisplaySW() const { return mDisplaySW; }

  // The picture's line count at NTSC or not, halved at half size.
  int GetTargetLines(bool ntsc);
  // The time in milliseconds of a frame.
  static int FrameTime(int frame, bool ntsc);

 protected:
  void ResetAll() override;
  int InitDecoder(const char16_t* path, int show);
  void DisplayOn() { mDisplaySW = 1; }
  void DisplayOff() { mDisplaySW = 0; }

 private:
  MString mName;
  int mDisplaySW = 0;
};
