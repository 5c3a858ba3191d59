// The classes an author drops on a menu language, a title, a program chain
// or a program to make program chains, programs or cells from: the video
// track, the three still track kinds and a scene.
#pragma once

#include "OScene.h"
#include "OStillTrack.h"
#include "OVideoTrack.h"

#include <cstdint>

inline bool dmIsDroppedTrackOrScene(int32_t classId) {
  switch (classId) {
    case kOVideoTrackClassId:
    case kOStillShowTrackClassId:
    case kOStillMenuTrackClassId:
    case kOSlideShowTrackClassId:
    case kOSceneClassId:
      return true;
    default:
      return false;
  }
}
