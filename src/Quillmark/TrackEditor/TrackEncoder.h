// The encoders the track's list writer reaches when a still or a
// sub-picture is not encoded yet. The program installs one implementation
// (the data editor's still and sub-picture encoders); tests install their
// own. Each job carries plain data read under the global lock - the
// paths, a still's attributes, a sub-picture's control script - so the
// encoding itself runs outside it and touches no project object.
#pragma once

#include "MString.h"

#include <cstdint>
#include <vector>

class OImage;
class OSubPic;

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
  // A sub-picture's control script as its own display commands, areas,
  // colours and colour conversions give it, one line each.
  std::vector<MString> script;
};

class ITrackEncoder {
 public:
  virtual ~ITrackEncoder() = default;
  // True when the encoded file was made; false with the encoder's reason
  // in message.
  virtual bool EncodeStill(const STrackEncodeJob& job, MString& message) = 0;
  // Reads into the job what encoding the sub-picture needs beyond its
  // paths. Runs on the engine thread, which may render a text
  // sub-picture's picture; false when the sub-picture is refused (the
  // refusal reported, the sub-picture named).
  virtual bool ReadSubPicture(OSubPic* asset, STrackEncodeJob& job) = 0;
  virtual bool EncodeSubPicture(const STrackEncodeJob& job, MString& message) = 0;
};

// The installed encoder (none at start: every encoding then fails).
void SetTrackEncoder(ITrackEncoder* encoder);
ITrackEncoder* GetTrackEncoder();

// The job of a still or sub-picture asset: its picture (the stock picture
// for a place holder without its file), its encoded file and resolution.
STrackEncodeJob MakeTrackEncodeJob(OImage* asset);
// Reads the sub-picture's part of its job through the installed encoder
// (true without one: the run then fails). On the engine thread, under the
// global lock.
bool ReadTrackSubPicture(OSubPic* asset, STrackEncodeJob& job);
// True when the asset is marked encoded and its encoded file is there.
bool IsTrackAssetEncoded(OImage* asset);
// Runs the installed encoder on the job; without one false with "No
// encoder is installed." as the message.
bool RunTrackEncoder(const STrackEncodeJob& job, bool still, MString& message);
