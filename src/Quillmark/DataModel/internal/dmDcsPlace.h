// Where a display-control command or one of its areas lies: the command
// above it, the sub-picture or subtitle that shows the picture, and the
// screen the picture is shown on. The command and area rules hold only
// under a sub-picture or a subtitle; everything is read from the chain of
// parents when asked, never stored.
#pragma once

#include <cstdint>

class OImage;
class OSubPic;
class OSubPicDcs;
class ooObj;

// The subtitle asset (an image asset of the track model).
inline constexpr int32_t kDcsSubTitleOwnerClassId = 107;

struct dmDcsPlace {
  // The nearest command (class 101) at or above the object; null when none.
  OSubPicDcs* command = nullptr;
  // The nearest sub-picture (class 100) above the object; null when none.
  OSubPic* subPicture = nullptr;
  // The sub-picture, else the nearest subtitle; null when neither.
  OImage* picture = nullptr;

  // Under a sub-picture or a subtitle: the rules apply.
  bool Governed() const { return picture != nullptr; }
  // The command's resolution (0 NTSC, 1 PAL); 2 without a command.
  int32_t Resolution() const;
  // 479 for NTSC, 574 otherwise.
  int32_t ScreenLastLine() const;
  // 480 lines for NTSC, 576 otherwise.
  int32_t ScreenHeight() const;
  // 720 pixels for NTSC and PAL, 0 otherwise.
  int32_t ScreenWidth() const;
  // The stored size of the picture (not its screen); 0 without one.
  int16_t PictureWidth() const;
  int16_t PictureHeight() const;
  // The top of the command's image area; 0 without a command or area.
  int32_t ImageTop() const;
};

// The place of the object: `object` itself counts as the command when it
// is one.
dmDcsPlace dmFindDcsPlace(ooObj* object);
