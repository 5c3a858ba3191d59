// The "Audio" block of an older workstation script.
#include "MAudio.h"

#include "AC3File.h"
#include "AudioFile.h"
#include "DtsFile.h"
#include "Duration.h"
#include "FileSpec.h"
#include "MVolManager.h"
#include "MpaFile.h"
#include "MpaFrame.h"
#include "OAudio.h"
#include "OData.h"
#include "QuillmarkFileType.h"
#include "SGIMemberReaders.h"
#include "SGIScriptFile.h"
#include "SGIVocabulary.h"
#include "ZuzSwizzler.h"

namespace {

// What the AIFF reader's SetPath answers when it cannot read the file at
// all (its other answers are conformance bits).
constexpr int kSGIAiffUnreadable = kAfNoMemory | kAfNoPath | kAfBadMode;

// The frames a second of the block's resolution.
frame_type_t SGIFrameTypeOf(int32_t resolution) {
  // Every resolution other than PAL counts as 30 frames.
  return resolution == kResolutionPAL ? kFrameType25 : kFrameType30;
}

// Returns 1 when read and 0 on a bad value, in which case value keeps what it had. The attribute
// fields are integers, hence the step through a bool.
int32_t ReadSGIFlag(CSGIScriptFile& file, int32_t& value) {
  bool flag = false;
  if (file.ReadBoolean(flag) != 1) return 0;
  value = flag ? 1 : 0;
  return 1;
}

// A new asset of the class in the folder, held while the conversion fills
// it. In the folder first: the object is then in the project, whose rules
// (unique names, file checks) the conversion's setters follow.
template <class Audio>
TZuzSwizzler<Audio> NewSGIAudio(int32_t classId, ODataGroup* folder) {
  // An object that is not of the wanted class gives null here, which callers must test. A null
  // folder leaves the object outside any folder.
  TZuzSwizzler<Audio> audio(dynamic_cast<Audio*>(ooObj::CreateHeld(classId)));
  if (audio && folder) folder->AddData(audio.Get());
  return audio;
}

}  // namespace

MAudio::MAudio() : MDataFile(3) {}

// The base gets the key first, and any answer from 0 up is final. The answers are 1 for a value
// read, 0 for a known keyword with a bad value, and -1 for a keyword that is not known here.
int32_t MAudio::ReadMember(const MString& key, CSGIScriptFile& file) {
  const int32_t base = MDataFile::ReadMember(key, file);
  if (base >= 0) return base;
  if (IsSGIKeyword(key, u"AudioType")) {
    int32_t type = mAudioType;
    if (ReadSGIEnumWord(file, SGIVocabulary::kAudioFileType, type) != 1) return 0;
    // Goes through the setter so that the kind in the matching attribute set follows the type.
    SetAudioType(type);
    return 1;
  }
  if (IsSGIKeyword(key, u"Mute")) return ReadSGIFlag(file, mPcm.mute);
  if (IsSGIKeyword(key, u"Emphasis")) return ReadSGIFlag(file, mPcm.emphasis);
  if (IsSGIKeyword(key, u"DynamicRange"))
    return file.ReadIntegerPair(mPcm.dynamicRangeX, mPcm.dynamicRangeY) == 1 ? 1 : 0;
  if (IsSGIKeyword(key, u"Channel")) return file.ReadInteger(mMpeg.channels) == 1 ? 1 : 0;
  if (IsSGIKeyword(key, u"RangeControl")) return ReadSGIFlag(file, mMpeg.rangeControl);
  if (IsSGIKeyword(key, u"ISRC")) return ReadSGIIsrcBlock(file);
  return -1;
}

// Only the set that belongs to the type gets the new kind, and the others keep theirs. DTS has no
// branch, so for it only mAudioType changes.
void MAudio::SetAudioType(int32_t type) {
  mAudioType = type;
  if (type == kSGIAudioAc3) mAc3.kind = type;
  if (type == kSGIAudioMpeg1 || type == kSGIAudioMpeg2) mMpeg.kind = type;
  if (type == kSGIAudioPcm) mPcm.kind = type;
}

// Replaces the whole set, its kind included, so values set earlier do not survive.
void MAudio::SetAc3Attributes(const SGIAc3Attributes& attributes) {
  mAc3 = attributes;
  mAudioType = kSGIAudioAc3;
}

void MAudio::SetDtsAttributes(const SGIDtsAttributes& attributes) {
  mDts = attributes;
  mAudioType = kSGIAudioDts;
}

// Brings the object in line with the real file. The path is moved to the given directory if there
// is one, the file's type picks the reader, and the reader fills in the attributes, the audio type
// and the real duration. The script's own audio type plays no part in the choice. On false the
// durations have not been corrected.
bool MAudio::PrepareFiles(MVolManager& root, const MString* directory, const char16_t* kindWord) {
  if (directory) {
    MString path = GetFilePath();
    const bool inside = RelocateSGIMediaPath(path, *directory, kindWord);
    // Stored before the test, so the object has the path as the relocation left it even when the
    // file is refused.
    SetFilePath(path);
    if (!inside) return false;
  }
  const MString path = GetFilePath();
  const file_type_t type = UQuillmarkFileType::GetFileType(path.c_str());
  CDuration real;
  bool read = false;
  if (UQuillmarkFileType::isSupportedAudioMpeg(type)) {
    read = ReadMpeg(path, type, real);
  } else if (UQuillmarkFileType::isSupportedAudioAif(type)) {
    read = ReadAiff(path, real);
  } else if (type == kFileTypeAc3) {
    read = ReadAc3(path, real);
  } else if (type == kFileTypeDts) {
    read = ReadDts(path, real);
  } else {
    ReportSGIImportError(u"%s is not audio file.", path);
  }
  if (!read) return false;
  // The flag is true from script version 11 on: 11 gives true, 10 gives false.
  CorrectSGIDurations(*this, real, root.GetVersion() >= 11,
                      u"The data duration is different between script and actual audio stream. Fixed.");
  return true;
}

bool MAudio::ReadMpeg(const MString& path, int32_t fileType, CDuration& real) {
  CMpaFile file;
  MFileSpecWin spec(path);
  if (file.SetPath(spec) < 0) {
    ReportSGIImportError(u"%s is not audio file.", path);
    return false;
  }
  file.GetDuration(&real, SGIFrameTypeOf(GetResolution()));
  // The check comes before any change to mMpeg, so a refused file leaves the script's attributes
  // as they were, although real is already filled.
  if (file.CheckDVDStandard() != 0) {
    ReportSGIImportError(u"MPEG audio file(%s) is specification violation", path);
    return false;
  }
  drc range;
  file.GetMpegDRC(&range);
  mMpeg.bitRate = file.GetBitrate();
  // The version comes from the file type passed in, and it in turn decides the audio type set
  // below.
  mMpeg.version = fileType == kFileTypeMpegAudio ? 1 : 2;
  mMpeg.channels = file.GetNumOfChannel();
  mMpeg.dynamicRangeX = range.X;
  mMpeg.dynamicRangeY = range.Y;
  // A file without range data switches the script's "RangeControl" off. With range data the
  // script's choice stands.
  if (!range.present) mMpeg.rangeControl = 0;
  // The file decides between MPEG-1 and MPEG-2 audio, whatever the
  // script's "AudioType" said.
  SetAudioType(mMpeg.version == 1 ? kSGIAudioMpeg1 : kSGIAudioMpeg2);
  return true;
}

bool MAudio::ReadAiff(const MString& path, CDuration& real) {
  CAudioFile file;
  // Only the unreadable bits refuse the file. One that merely has conformance bits set is still
  // read and accepted.
  if ((file.SetPath(path.c_str()) & kSGIAiffUnreadable) != 0) {
    ReportSGIImportError(u"%s is not audio file.", path);
    return false;
  }
  file.GetDuration(&real, SGIFrameTypeOf(GetResolution()));
  // Only these three values come from the file. Mute, emphasis and dynamic range stay as the
  // script gave them.
  mPcm.channels = file.GetNumberOfChannels();
  mPcm.quantization = file.GetSampleQuantization();
  mPcm.samplingRate = file.GetSamplingFrequency();
  SetAudioType(kSGIAudioPcm);
  return true;
}

bool MAudio::ReadAc3(const MString& path, CDuration& real) {
  CAC3File file;
  MFileSpecWin spec(path);
  if (file.Open(spec) != 0 || !file.ExtractAttributes()) {
    ReportSGIImportError(u"failed to open  ac-3 file (%s)", path);
    return false;
  }
  SGIAc3Attributes attributes;
  // Scaled by 1000, so 448 from the reader is stored as 448000. The DTS reader's rate is stored
  // unscaled.
  attributes.bitRate = file.GetBitRate() * 1000;
  attributes.lfe = file.GetLfeOn();
  attributes.channelMode = file.GetChannel();
  SetAc3Attributes(attributes);
  real = file.GetDuration(SGIFrameTypeOf(GetResolution()));
  file.Close();
  return true;
}

bool MAudio::ReadDts(const MString& path, CDuration& real) {
  CDtsFile file;
  MFileSpecWin spec(path);
  if (file.Open(spec) != 0) {
    ReportSGIImportError(u"failed to open  DTS file (%s)", path);
    return false;
  }
  SGIDtsAttributes attributes;
  attributes.bitRate = file.GetBitRate();
  attributes.channels = file.GetNumOfChannels();
  attributes.lfe = file.GetLfeOn();
  attributes.acmod = file.GetAcmod();
  SetDtsAttributes(attributes);
  file.GetDuration(&real, SGIFrameTypeOf(GetResolution()));
  file.Close();
  return true;
}

// Makes the project object for the audio type, sets what is special to that type, then lets the
// base fill in the common part. The answer is true in every case, also when the type is unknown or
// no object could be made, and then nothing is converted.
bool MAudio::ConvertInto(ODataGroup* folder) {
  TZuzSwizzler<OAudio> audio;
  switch (mAudioType) {
    case kSGIAudioAc3:
    case kSGIAudioDts:
      // AC-3 and DTS differ only in the class id, and both get the resolution before the common
      // part is converted.
      audio = NewSGIAudio<OAudio>(mAudioType == kSGIAudioAc3 ? kOAC3AudioClassId : kODtsAudioClassId, folder);
      if (audio) audio->SetResolution(static_cast<resolution_t>(GetResolution()));
      break;
    case kSGIAudioMpeg1:
    case kSGIAudioMpeg2:
      audio = NewSGIAudio<OAudio>(kOMpegAudioClassId, folder);
      break;
    case kSGIAudioPcm: {
      // Held under its own class first, because the setters below are called on OPcmAudio. Any
      // flag other than 0 is passed on as 1.
      TZuzSwizzler<OPcmAudio> pcm = NewSGIAudio<OPcmAudio>(kOPcmAudioClassId, folder);
      if (pcm) {
        pcm->SetEmphasis(mPcm.emphasis != 0 ? 1 : 0);
        pcm->SetMute(mPcm.mute != 0 ? 1 : 0);
        pcm->SetDynamicRangeX(mPcm.dynamicRangeX);
        pcm->SetDynamicRangeY(mPcm.dynamicRangeY);
      }
      audio = pcm.Get();
      break;
    }
    default:
      return true;
  }
  if (!audio) return true;
  MDataFile::ConvertInto(audio.Get());
  // Comes last, when the object has its type's settings and the common part.
  audio->MakeIcon();
  return true;
}
