// MStill: a "Still" block of an older workstation script, one still picture
// of the project (an image file, or an MPEG still encoded already). The
// script check only moves its file under the script's folder; the
// conversion decides by the file what the project still becomes.
#pragma once

#include <cstdint>

#include "MDataFile.h"
#include "SGIMediaPreparation.h"

class ODataGroup;

// The still's settings as the script gives them (codes of the still
// vocabularies).
struct SGIStillAttributes {
  int32_t width = 320;
  int32_t height = 240;
  int32_t bitRate = 8000000;
  int32_t encodeType = 0;   // 0 MPEG-2, 1 MPEG-1
  int32_t frameRate = 0;    // 0 29.97, 1 25, 2 23.976
  int32_t videoSize = 0;    // 0 720x480 ... 7 352x288
  int32_t aspectRatio = 0;  // 0 4:3, 1 16:9, 2 4:3 pan-scan
  SGIIsrcRecord isrc{};
};

class MStill : public MDataFile {
 public:
  MStill();

  // "Size", "BitRate", "EncodeType", "FrameRate", "VideoSize",
  // "AspectRatio", "ISRC", after the media file's own.
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;
  // With a directory, the file path goes under "<directory>/<kindWord>";
  // the file is not read. False after an error.
  bool PrepareFiles(MVolManager& root, const MString* directory, const char16_t* kindWord) override;
  // An MPEG video file becomes an OMpiStill; an image file an OStill; any
  // other or missing file a place-holder OStill with the script's
  // settings. Added to the folder; an OStill then checks itself as an
  // imported object, and its answer is the result.
  bool ConvertInto(ODataGroup* folder);

  const SGIStillAttributes& GetStillAttributes() const { return mAttributes; }

 private:
  SGIStillAttributes mAttributes;
};
