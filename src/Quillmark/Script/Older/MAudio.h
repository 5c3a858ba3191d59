// MAudio: an "Audio" block of an older workstation script, one audio file
// of the project: AC-3, MPEG-1 or MPEG-2 audio, linear PCM (AIFF) or DTS.
// The script check moves its file under the script's folder, reads it,
// settles the audio type from the file and corrects the durations; the
// conversion makes the project audio asset of that type.
#pragma once

#include <cstdint>

#include "MDataFile.h"
#include "SGIMediaPreparation.h"

class ODataGroup;

// The audio types, which are also the kinds of the attribute records.
enum sgi_audio_type_t : int32_t {
  kSGIAudioAc3 = 0,
  kSGIAudioMpeg1 = 1,
  kSGIAudioMpeg2 = 2,
  kSGIAudioPcm = 3,
  kSGIAudioDts = 4,
};

// Each record starts with its kind, a bit rate and the ISRC value.
struct SGIDtsAttributes {
  int32_t kind = kSGIAudioDts;
  int32_t bitRate = 384000;
  SGIIsrcRecord isrc{};
  int32_t channels = 5;
  int32_t lfe = 1;
  int32_t acmod = 9;
};

struct SGIAc3Attributes {
  int32_t kind = kSGIAudioAc3;
  int32_t bitRate = 384000;
  SGIIsrcRecord isrc{};
  int32_t channelMode = 7;
  int32_t lfe = 1;
};

struct SGIPcmAttributes {
  int32_t kind = kSGIAudioPcm;
  int32_t bitRate = 384000;
  SGIIsrcRecord isrc{};
  int32_t channels = 2;
  int32_t quantization = 16;
  int32_t samplingRate = 48000;
  int32_t emphasis = 0;
  int32_t mute = 0;
  int32_t dynamicRangeX = 4;
  int32_t dynamicRangeY = 0;
};

struct SGIMpegAttributes {
  int32_t kind = kSGIAudioMpeg1;
  int32_t bitRate = 384000;
  SGIIsrcRecord isrc{};
  int32_t channels = 2;
  int32_t rangeControl = 0;
  int32_t version = 0;
  int32_t dynamicRangeX = 0;
  int32_t dynamicRangeY = 0;
};

class MAudio : public MDataFile {
 public:
  MAudio();

  // "AudioType", "Mute", "Emphasis", "DynamicRange", "Channel",
  // "RangeControl", "ISRC", after the media file's own.
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;
  // With a directory, the file path goes under "<directory>/<kindWord>";
  // then the file is read: its kind sets the audio type and its record,
  // and the durations are corrected. False after an error.
  bool PrepareFiles(MVolManager& root, const MString* directory, const char16_t* kindWord) override;
  // A new asset of the audio type's class (none for another type), added
  // to the folder; true.
  bool ConvertInto(ODataGroup* folder);

  // The type, and the kind of the record it belongs to.
  void SetAudioType(int32_t type);
  // The record replaced; the type becomes AC-3 or DTS.
  void SetAc3Attributes(const SGIAc3Attributes& attributes);
  void SetDtsAttributes(const SGIDtsAttributes& attributes);

  int32_t GetAudioType() const { return mAudioType; }
  const SGIAc3Attributes& GetAc3Attributes() const { return mAc3; }
  const SGIDtsAttributes& GetDtsAttributes() const { return mDts; }
  const SGIPcmAttributes& GetPcmAttributes() const { return mPcm; }
  const SGIMpegAttributes& GetMpegAttributes() const { return mMpeg; }

 private:
  // The file of each kind read into its record; its real duration; false
  // after an error.
  bool ReadMpeg(const MString& path, int32_t fileType, CDuration& real);
  bool ReadAiff(const MString& path, CDuration& real);
  bool ReadAc3(const MString& path, CDuration& real);
  bool ReadDts(const MString& path, CDuration& real);

  int32_t mAudioType = kSGIAudioAc3;
  SGIDtsAttributes mDts;
  SGIAc3Attributes mAc3;
  SGIPcmAttributes mPcm;
  SGIMpegAttributes mMpeg;
};
