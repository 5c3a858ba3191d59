// The encoders the track's list writer reaches when a still or a
// sub-picture is not encoded yet. The program installs one implementation
// (the data editor's still and sub-picture encoders); tests install their
// own. Each job carries plain paths read under the global lock, so the
// encoding itself runs outside it and touches no project object.
#pragma once

#include "MString.h"

#include <cstdint>

struct STrackEncodeJob {
  MString source;  // the asset's picture or control file
  MString target;  // the encoded file to make
  int32_t resolution = 0;
};

class ITrackEncoder {
 public:
  virtual ~ITrackEncoder() = default;
  // True when the encoded file was made; false with the encoder's reason
  // in message.
  virtual bool EncodeStill(const STrackEncodeJob& job, MString& message) = 0;
  virtual bool EncodeSubPicture(const STrackEncodeJob& job, MString& message) = 0;
};

// The installed encoder (none at start: every encoding then fails).
void SetTrackEncoder(ITrackEncoder* encoder);
ITrackEncoder* GetTrackEncoder();
