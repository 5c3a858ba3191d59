// The encoders the track's list writer reaches when a still or a
// sub-picture is not encoded yet. The program installs one implementation
// (the data editor's still and sub-picture encoders); tests install their
// own. Each job carries plain paths read under the global lock, so the
// encoding itself runs outside it and touches no project object.
#pragma once

#include "MString.h"

#include <cstdint>

class OImage;

struct STrackEncodeJob {
  MString source;  // the asset's picture or control file
  MString target;  // the encoded file to make
  int32_t resolution = 0;
  // A still's attributes as the asset holds them (left 0 for a
  // sub-picture): a raw YUV picture, encode type, aspect ratio, size
  // type, picture size and bit rate.
  bool yuv = false;
  int32_t encodeType = 0;
  int32_t aspectRatio = 0;
  int32_t sizeType = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint32_t bitRate = 0;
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

// The job of a still or sub-picture asset: its picture (the stock picture
// for a place holder without its file), its encoded file and resolution.
STrackEncodeJob MakeTrackEncodeJob(OImage* asset);
// True when the asset is marked encoded and its encoded file is there.
bool IsTrackAssetEncoded(OImage* asset);
// Runs the installed encoder on the job; without one false with "No
// encoder is installed." as the message.
bool RunTrackEncoder(const STrackEncodeJob& job, bool still, MString& message);
