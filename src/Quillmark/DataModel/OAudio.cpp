// Audio assets: member tables, the setters, the kinds' files, checks,
// comparisons, encode-list blocks and property rows.
#include "OAudio.h"

#include "dmAudioKinds.h"
#include "dmMemberChain.h"

#include "ODataStream.h"
#include "OPlayReference.h"
#include "OTrackPlay.h"
#include "ooDataModelFaces.h"

#include "ExportFilePathList.h"
#include "QuillmarkFileType.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

#include <string>

// Registers the audio asset classes, describes their stored members to the persistence layer and
// implements the behaviour the kinds share. A property edit enters through SetPropertyValue and
// goes to a setter, which validates the value and passes it on with the member, its change hook
// and its id. The checking and comparing helpers send their errors to a message target and answer
// with a plain result, so a kind's override can stop at the first refusal or go on. Validation,
// hooks and file reading are virtual, so the shared code here runs each kind's own rules.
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
DM_DEFINE_PERSISTENT(OAC3Audio, OAudio, kOAC3AudioClassId)
DM_DEFINE_PERSISTENT(OPcmAudio, OAudio, kOPcmAudioClassId)
DM_DEFINE_PERSISTENT(OMpegAudio, OAudio, kOMpegAudioClassId)
DM_DEFINE_PERSISTENT(ODtsAudio, OAudio, kODtsAudioClassId)

CZuzRecordMember* OAudio::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // The table reaches each member by offset and data type, so a field whose C++ type changes needs
  // its entry changed too: int32_t goes with the long type, uint8_t with the char type.
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OAudio, mAudioType), kOAudioTypeId, "Audio Type")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OAudio, mBitRate), kOAudioBitRateId, "Bit rate");
  // The template argument names the direct base, which also appears in the registration and in
  // DM_DEFINE_PERSISTENT above; a new base class has to be entered in all three.
  return dmFinishMetaClass<ODataFile>(sClass, own.Take(), members, classId);
}

// The text is the value itself and starts at 1, unlike the choices of dmAddEnumNumbers, which
// start at 0.
const dmEnumText kAudioChannelTexts[8] = {{1, u"1"}, {2, u"2"}, {3, u"3"}, {4, u"4"},
                                          {5, u"5"}, {6, u"6"}, {7, u"7"}, {8, u"8"}};

// The highest value is included: 7 gives eight choices, "0" to "7". A negative highest adds none.
void dmAddEnumNumbers(CPropertyEntry* entry, int32_t highest) {
  for (int32_t value = 0; value <= highest; ++value) {
    const MString text = MString::FromUtf8(std::to_string(value));
    entry->AddEnum(value, text.c_str());
  }
}

// The value is validated before it is handed on, and both the validation and the hook are virtual,
// so a kind can adjust the value or react to it without replacing the setter.
bool OAudio::SetAudioType(int32_t value) {
  return dmSetAudioMember(this, mAudioType, ValidateAudioType(value), &OAudio::AudioTypeChanged,
                          kOAudioTypeId);
}

bool OAudio::SetBitRate(int32_t value) {
  return dmSetAudioMember(this, mBitRate, ValidateBitRate(value), &OAudio::BitRateChanged, kOAudioBitRateId);
}

// The value is stored as given, without ValidateAudioType, so a caller that needs the validation
// must run it first. The same holds for StoreBitRate.
bool OAudio::StoreAudioType(int32_t value) {
  if (value == mAudioType) return false;
  mAudioType = value;
  return true;
}

bool OAudio::StoreBitRate(int32_t value) {
  if (value == mBitRate) return false;
  mBitRate = value;
  return true;
}

CDuration OAudio::GetFileDuration() { return CDuration(); }

// A null asset answers 0 without a message. Two assets of types 0 and 4 also give 0, even when the
// resolution comparison passes.
int32_t OAudio::IsCompatibleWith(OAudio* other) {
  if (!other) return 0;
  const bool sameType = GetAudioType() == other->GetAudioType();
  // The kind's comparison runs (and reports) even when the types differ.
  if (!CheckSameResolution(other, kMessageTargetDefault)) return 0;
  return sameType ? 1 : 0;
}

// Follows the links from the asset to its dependents, from a play to its stream, and from the
// stream up to a track. A play without a stream, or in a stream outside a track, does not count.
bool OAudio::IsOnTrack() {
  for (const TZuzSwizzler<CZuzPersistBase>& dependent : TakeDependents()) {
    auto* play = dynamic_cast<OPlayReference*>(dependent.Get());
    // The cast accepts a play reference of whatever class, so the class id is what narrows the
    // search to audio plays.
    if (!play || !play->IsInstanceOf(kOAudioPlayClassId)) continue;
    ODataStream* stream = play->GetDataStream();
    if (stream && stream->FindParentOfClass(kOTrackClassId)) return true;
  }
  return false;
}

void OAudio::CollectFiles(CExportFilePathList* list) {
  // A null list skips only this asset's path; the base is still called.
  if (list) list->AddPath(GetFilePath(), this, 3);
  ODataFile::CollectFiles(list);
}

void OAudio::ResolutionChanged() {
  CDuration record = GetFileDuration();
  SetDurationRecord(record);
  // A place holder whose file does not open keeps its own record, drop
  // frame included: a PAL asset shows no drop frame, as any data item.
  OData::ResolutionChanged();
}

void OAudio::PlaceHolderChanged() {
  ODataFile::PlaceHolderChanged();
  // The bit rate itself has not changed, but CanModify ties its row to the place holder state, so
  // whoever shows the row has to hear of it.
  Notify(int32_t(kOAudioBitRateId), 0, 0);
}

frame_type_t OAudio::GetFileFrameType() {
  return GetResolution() == kResolutionPAL ? kFrameType25 : kFrameType30;
}

bool OAudio::CheckFileOfKind(message_action_t target, std::initializer_list<int32_t> fileKinds,
                             const char16_t* otherKindText) {
  // The base is named explicitly because the kinds override CheckFileExists; a virtual call here
  // would start the kind's own check again.
  if (!ODataFile::CheckFileExists(target)) return false;
  const MString path = GetFilePath();
  const int32_t kind = UQuillmarkFileType::GetFileType(path.c_str());
  // One matching kind is enough, and an empty list refuses every file.
  for (const int32_t accepted : fileKinds)
    if (kind == accepted) return true;
  dmReportFile(true, otherKindText, path, target);
  return false;
}

MString OAudio::NameOf() {
  // The name is handed back as an MString, since a pointer into this local buffer would not
  // outlive the call.
  char16_t name[256];
  return MString(GetName(name));
}

OAudio* OAudio::SameKindOrReport(OData* other, int32_t classId, const char16_t* format,
                                 message_action_t target) {
  // A null result does not prove that an error was sent: a missing asset is passed over silently.
  if (!other) return nullptr;
  // The class id should be that of an audio class. For another class the cast gives null, again
  // without a message.
  if (other->IsInstanceOf(classId)) return dynamic_cast<OAudio*>(other);
  char16_t name[256];
  MString text;
  text.Format(format, other->GetName(name), NameOf());
  CMessageAction::Error(this, text, target);
  return nullptr;
}

bool OAudio::ReportDifference(const char16_t* format, const MString& otherText, int32_t otherValue,
                              const MString& ownText, int32_t ownValue, message_action_t target,
                              bool withValues) {
  // Equal values send nothing, so a kind can call this for one attribute after another and collect
  // the results.
  if (otherValue == ownValue) return false;
  MString text;
  // The flag must fit the format: four arguments (text, value, text, value) with it, two texts
  // without it. The values decide whether there is a difference even when they are not shown.
  if (withValues)
    text.Format(format, otherText, otherValue, ownText, ownValue);
  else
    text.Format(format, otherText, ownText);
  CMessageAction::Error(this, text, target);
  return true;
}

void OAudio::AddBitRateEntry(CPropertyEntry* group) {
  // The group must not be null here, unlike in AddPropertyEntry, which tests it.
  const bool moving = group->GetMovingIn() || group->GetMovingOut();
  group->AddEntry(this, kOAudioBitRateId, PropertyKind(moving ? "ulng" : "enum"), false);
}

// Reads the stored members directly and not through the virtual getters, so a getter overridden by
// a kind does not alter what is reported here. The caller's value must point to an int32_t for
// both ids.
bool OAudio::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOAudioTypeId:
      *static_cast<int32_t*>(value) = mAudioType;
      return true;
    case kOAudioBitRateId:
      *static_cast<int32_t*>(value) = mBitRate;
      return true;
    default:
      return ODataFile::GetPropertyValue(entry, id, value);
  }
}

bool OAudio::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOAudioTypeId:
      // The setter's result is dropped, so this case answers true even for an unchanged type,
      // while the bit rate case answers false when nothing changed.
      SetAudioType(*static_cast<const int32_t*>(value));
      return true;
    case kOAudioBitRateId:
      return SetBitRate(*static_cast<const int32_t*>(value));
    default:
      return ODataFile::SetPropertyValue(entry, id, value);
  }
}

// The resolution is editable whatever ODataFile would say, and the audio type is fixed. The bit
// rate can be edited only while the asset is a place holder, which is why PlaceHolderChanged
// notifies its id.
bool OAudio::CanModify(CPropertyEntry* entry, uint32_t id) {
  switch (id) {
    case kODataResolutionId:
      return true;
    case kOAudioTypeId:
      return false;
    case kOAudioBitRateId:
      return IsPlaceHolder();
    default:
      return ODataFile::CanModify(entry, id);
  }
}

bool OAudio::CanShow(CPropertyEntry* entry, uint32_t id) {
  if (id == kOIconElementIconId) return false;
  // The comment row is for place holders only, so it goes once the asset stops being one.
  if (id == kODataFileCommentId) return IsPlaceHolder();
  return ODataFile::CanShow(entry, id);
}

void OAudio::AddPropertyEntry(CPropertyEntry* group) {
  ODataFile::AddPropertyEntry(group);
  if (group) group->AddEntry(this, kOAudioTypeId, PropertyKind("enum"), false);
}

void OAudio::AddEnum(CPropertyEntry* entry) {
  if (entry && entry->GetTag() == kOAudioTypeId) {
    // These numbers are the stored audio types and must stay in step with the constructors:
    // OPcmAudio passes 3 and so shows as "PCM", while OMpegAudio starts at 1, "MPEG 1".
    static constexpr dmEnumText kTypes[] = {
        {0, u"AC3"}, {1, u"MPEG 1"}, {2, u"MPEG 2"}, {3, u"PCM"}, {4, u"DTS"}};
    dmAddEnumTexts(entry, kTypes);
    return;
  }
  ODataFile::AddEnum(entry);
}

CZuzRecordMember* OAC3Audio::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OAC3Audio, mChannel), kOAC3AudioChannelId, "Channel")
      .Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OAC3Audio, mLFEOn), kOAC3AudioLFEOnId, "LFE On")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OAC3Audio, mBsmod), kOAC3AudioBsmodId, "Bsmod");
  // Audio type and bit rate are not repeated in a kind's table, because OAudio, named here as the
  // base, describes them in its own.
  return dmFinishMetaClass<OAudio>(sClass, own.Take(), members, classId);
}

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

CZuzRecordMember* OMpegAudio::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // The bit rate choice row has no entry here because no member stands behind it; GetPropertyName
  // supplies its name instead.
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

CZuzRecordMember* ODtsAudio::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // Channel and Acmod are stored separately although a new Acmod also sets Channel; the defaults
  // pair Acmod 9 with 5 channels.
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(ODtsAudio, mChannel), kODtsAudioChannelId, "Channel")
      .Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(ODtsAudio, mLFEOn), kODtsAudioLFEOnId, "LFE On")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(ODtsAudio, mAcmod), kODtsAudioAcmodId, "Acmod");
  return dmFinishMetaClass<OAudio>(sClass, own.Take(), members, classId);
}
