// Audio assets: member tables and the kinds' defaults.
#include "OAudio.h"

#include "dmMemberChain.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

// PENDING: Assets V (each kind's file, checks and encode-list block).
#define DM_AUDIO_KIND_PLACEHOLDERS(Class)                                                         \
  CDuration Class::GetFileDuration() { return OAudio::GetFileDuration(); }                        \
  int32_t Class::IsCompatibleWith(OAudio* other) { return OAudio::IsCompatibleWith(other); }      \
  bool Class::CheckSameResolution(OData* other, message_action_t target) {                        \
    return OAudio::CheckSameResolution(other, target);                                            \
  }                                                                                               \
  void Class::PlaceHolderChanged() { OAudio::PlaceHolderChanged(); }                              \
  MString Class::ValidateFilePath(const MString& path) { return OAudio::ValidateFilePath(path); } \
  void Class::FileChanged() { OAudio::FileChanged(); }                                            \
  void Class::WriteScript(std::vector<MString>& lines) { OAudio::WriteScript(lines); }            \
  bool Class::CheckFileExists(message_action_t target) { return OAudio::CheckFileExists(target); }

ooClassRegistration OAudio::sClass(kOAudioClassId, kODataFileClassId, "OAudio", "Audio", OAudio::New);
ooClassRegistration OAC3Audio::sClass(kOAC3AudioClassId, kOAudioClassId, "OAC3Audio", "AC3 Audio",
                                      OAC3Audio::New);
ooClassRegistration OPcmAudio::sClass(kOPcmAudioClassId, kOAudioClassId, "OPcmAudio", "Pcm Audio",
                                      OPcmAudio::New);
ooClassRegistration OMpegAudio::sClass(kOMpegAudioClassId, kOAudioClassId, "OMpegAudio", "MPEG Audio",
                                       OMpegAudio::New);
ooClassRegistration ODtsAudio::sClass(kODtsAudioClassId, kOAudioClassId, "ODtsAudio", "DTS Audio",
                                      ODtsAudio::New);

DM_DEFINE_PERSISTENT(OAudio, ODataFile, kOAudioClassId)
DM_PROPERTY_PLACEHOLDERS(OAudio, ODataFile)
DM_DEFINE_PERSISTENT(OAC3Audio, OAudio, kOAC3AudioClassId)
DM_PROPERTY_PLACEHOLDERS(OAC3Audio, OAudio)
DM_AUDIO_KIND_PLACEHOLDERS(OAC3Audio)
DM_DEFINE_PERSISTENT(OPcmAudio, OAudio, kOPcmAudioClassId)
DM_PROPERTY_PLACEHOLDERS(OPcmAudio, OAudio)
DM_AUDIO_KIND_PLACEHOLDERS(OPcmAudio)
DM_DEFINE_PERSISTENT(OMpegAudio, OAudio, kOMpegAudioClassId)
DM_PROPERTY_PLACEHOLDERS(OMpegAudio, OAudio)
DM_AUDIO_KIND_PLACEHOLDERS(OMpegAudio)
DM_DEFINE_PERSISTENT(ODtsAudio, OAudio, kODtsAudioClassId)
DM_PROPERTY_PLACEHOLDERS(ODtsAudio, OAudio)
DM_AUDIO_KIND_PLACEHOLDERS(ODtsAudio)

CZuzRecordMember* OAudio::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OAudio, mAudioType), kOAudioTypeId, "Audio Type")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OAudio, mBitRate), kOAudioBitRateId, "Bit rate");
  return dmFinishMetaClass<ODataFile>(sClass, own.Take(), members, classId);
}

bool OAudio::SetAudioType(int32_t) { return false; }
bool OAudio::SetBitRate(int32_t) { return false; }
CDuration OAudio::GetFileDuration() { return CDuration(); }
int32_t OAudio::IsCompatibleWith(OAudio*) { return 0; }
bool OAudio::IsOnTrack() { return false; }
void OAudio::CollectFiles(CExportFilePathList* list) { ODataFile::CollectFiles(list); }
void OAudio::ResolutionChanged() { ODataFile::ResolutionChanged(); }
void OAudio::PlaceHolderChanged() { ODataFile::PlaceHolderChanged(); }

CZuzRecordMember* OAC3Audio::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OAC3Audio, mChannel), kOAC3AudioChannelId, "Channel")
      .Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OAC3Audio, mLFEOn), kOAC3AudioLFEOnId, "LFE On")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OAC3Audio, mBsmod), kOAC3AudioBsmodId, "Bsmod");
  return dmFinishMetaClass<OAudio>(sClass, own.Take(), members, classId);
}

void OAC3Audio::BitRateChanged() { OAudio::BitRateChanged(); }

CZuzRecordMember* OPcmAudio::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OPcmAudio, mChannel), kOPcmAudioChannelId, "Channel")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OPcmAudio, mQuantization), kOPcmAudioQuantizationId,
             "Quantization")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OPcmAudio, mSamplingRate), kOPcmAudioSamplingRateId,
             "Sampling Rate")
      .Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OPcmAudio, mEmphasis), kOPcmAudioEmphasisId, "Emphasis")
      .Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OPcmAudio, mMute), kOPcmAudioMuteId, "Mute")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OPcmAudio, mDynamicRangeX), kOPcmAudioDynamicRangeXId,
             "Dynamic Range X")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OPcmAudio, mDynamicRangeY), kOPcmAudioDynamicRangeYId,
             "Dynamic Range Y");
  return dmFinishMetaClass<OAudio>(sClass, own.Take(), members, classId);
}

bool OPcmAudio::SetChannel(int32_t) { return false; }
bool OPcmAudio::SetQuantization(int32_t) { return false; }
bool OPcmAudio::SetSamplingRate(int32_t) { return false; }
bool OPcmAudio::SetEmphasis(uint8_t) { return false; }
bool OPcmAudio::SetMute(uint8_t) { return false; }
bool OPcmAudio::SetDynamicRangeX(int32_t) { return false; }
bool OPcmAudio::SetDynamicRangeY(int32_t) { return false; }
int32_t OPcmAudio::ValidateDynamicRangeX(int32_t) { return 0; }
int32_t OPcmAudio::ValidateDynamicRangeY(int32_t) { return 0; }

CZuzRecordMember* OMpegAudio::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OMpegAudio, mChannel), kOMpegAudioChannelId, "Channel")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OMpegAudio, mSurround), kOMpegAudioSurroundId, "Surround")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OMpegAudio, mDynamicRange), kOMpegAudioDynamicRangeId,
             "Dynamic Range")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OMpegAudio, mDynamicRangeX), kOMpegAudioDynamicRangeXId,
             "Dynamic Range X")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OMpegAudio, mDynamicRangeY), kOMpegAudioDynamicRangeYId,
             "Dynamic Range Y");
  return dmFinishMetaClass<OAudio>(sClass, own.Take(), members, classId);
}

bool OMpegAudio::SetChannel(int32_t) { return false; }
bool OMpegAudio::SetSurround(int32_t) { return false; }
bool OMpegAudio::SetDynamicRange(int32_t) { return false; }
bool OMpegAudio::SetDynamicRangeX(int32_t) { return false; }
bool OMpegAudio::SetDynamicRangeY(int32_t) { return false; }
bool OMpegAudio::SetAudioType(int32_t value) { return OAudio::SetAudioType(value); }
bool OMpegAudio::SetBitRate(int32_t value) { return OAudio::SetBitRate(value); }
void OMpegAudio::AudioTypeChanged() { OAudio::AudioTypeChanged(); }
void OMpegAudio::BitRateChanged() { OAudio::BitRateChanged(); }

CZuzRecordMember* ODtsAudio::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(ODtsAudio, mChannel), kODtsAudioChannelId, "Channel")
      .Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(ODtsAudio, mLFEOn), kODtsAudioLFEOnId, "LFE On")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(ODtsAudio, mAcmod), kODtsAudioAcmodId, "Acmod");
  return dmFinishMetaClass<OAudio>(sClass, own.Take(), members, classId);
}

bool ODtsAudio::SetChannel(int32_t) { return false; }
bool ODtsAudio::SetLFEOn(uint8_t) { return false; }
bool ODtsAudio::SetAcmod(int32_t) { return false; }
void ODtsAudio::AcmodChanged() {}
