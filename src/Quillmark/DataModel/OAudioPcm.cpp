// Linear PCM audio assets from WAV and AIFF files: the reader chosen by the
// file's kind, the refusals of a new path, the attributes read from the
// file, its verification, the comparison with another asset, the
// encode-list block and the property rows.
#include "OAudio.h"

#include "dmAudioKinds.h"

#include "AudioFile.h"
#include "MessageAction.h"
#include "PropertyEntry.h"
#include "QuillmarkFileType.h"
#include "ScopeLocks.h"
#include "WavFile.h"

namespace {

// The kinds a path can be sorted into; kOther covers both a foreign file type and anything not
// recognised, and callers turn it into a refusal.
enum class PcmContainer { kAiff, kWav, kOther };

PcmContainer PcmContainerOf(const MString& path) {
  // Judged by GetFileType alone, without a reader, so an answer of kAiff or kWav does not mean
  // that the file opens or that its header is sound.
  const file_type_t kind = UQuillmarkFileType::GetFileType(path.c_str());
  if (UQuillmarkFileType::isSupportedAudioAif(kind)) return PcmContainer::kAiff;
  return kind == kFileTypeWav ? PcmContainer::kWav : PcmContainer::kOther;
}

// Opens the path with the reader its kind takes (SetPath) and hands the
// reader and SetPath's answer to use; false for a kind that is not PCM.
template <class Use>
bool PcmWithReader(const MString& path, Use use) {
  // The result only says whether the kind was known. use runs even when SetPath failed, so it must
  // test the answer before it reads attributes; for another kind it never runs. The reader is a
  // local that is closed right after use returns, so use must not keep a reference to it. A
  // generic lambda is needed because the two readers are different types.
  switch (PcmContainerOf(path)) {
    case PcmContainer::kAiff: {
      CAudioFile reader;
      use(reader, reader.SetPath(path.c_str()));
      reader.Close();
      return true;
    }
    case PcmContainer::kWav: {
      CWavFile reader;
      use(reader, reader.SetPath(path.c_str()));
      reader.Close();
      return true;
    }
    default:
      return false;
  }
}

// What the verification of one container says, and the answer of SetPath
// for a file that does not open.
struct PcmVerifyTexts {
  // Compared for equality with SetPath's whole answer, not tested as a bit of a mask. It sits in
  // the table because the two containers use different values.
  int32_t cannotOpenAnswer;
  const char16_t* cannotOpen;
  const char16_t* channels;
  const char16_t* quantization;
  const char16_t* samplingRate;
  const char16_t* duration;
  const char16_t* notCompliant;
};

// Filled by position, so the order must match the fields of PcmVerifyTexts. All but the first are
// strings of one type, so two swapped entries would still compile and report the wrong difference.
constexpr PcmVerifyTexts kWavVerifyTexts = {
    kAfCannotOpen,
    u"Can't open wave file \"%s\".",
    u"The number of channel of wave file \"%s\" has changed.",
    u"The quantization of wave file \"%s\" has changed.",
    u"The sampling rate of wave file \"%s\" has changed.",
    u"The duration of wave file \"%s\" has changed.",
    u"The wave file \"%s\" is not DVD compliant.",
};

constexpr PcmVerifyTexts kAiffVerifyTexts = {
    kAfBadMode,
    u"Can't open aiff file \"%s\".",
    u"The number of channel of aiff file \"%s\" has changed.",
    u"The quantization of aiff file \"%s\" has changed.",
    u"The sampling rate of aiff file \"%s\" has changed.",
    u"The duration of aiff file \"%s\" has changed.",
    u"The aiff file \"%s\" is not DVD compliant.",
};

// Differences in channels, quantization or sampling rate fail while the
// asset is used on a track; a file that breaks a DVD check always fails.
template <class Reader>
bool PcmVerify(OPcmAudio* audio, const PcmVerifyTexts& texts, message_action_t target) {
  const MString path = audio->GetFilePath();
  Reader reader;
  // The path is reported and the check ends here, since there is nothing to compare; the reader is
  // closed on this way out too.
  if (reader.SetPath(path.c_str()) == texts.cannotOpenAnswer) {
    reader.Close();
    dmReportFile(true, texts.cannotOpen, path, target);
    return false;
  }
  // Read once before the comparisons; the lambda below uses it to decide whether a reported
  // difference also fails the check.
  const bool used = audio->IsOnTrack();
  bool ok = true;
  const auto differs = [&](const char16_t* format) {
    dmReportFile(false, format, path, target);
    if (used) ok = false;
  };
  // The comparisons do not stop at the first difference, so one run reports each of them. For
  // example, a stereo 48000 asset whose file is now mono at 96000 gives two reports, and the
  // result is false only if the asset is on a track.
  if (reader.GetNumberOfChannels() != audio->GetChannel()) differs(texts.channels);
  if (reader.GetSampleQuantization() != audio->GetQuantization()) differs(texts.quantization);
  if (reader.GetSamplingFrequency() != audio->GetSamplingRate()) differs(texts.samplingRate);
  CDuration span;
  reader.GetDuration(&span, audio->GetStartTime().GetFrameType());
  // FileChanged puts the asset's drop type on the record before storing it, so the same must be
  // done here before the two are compared.
  span.SetDropType(audio->GetDropType());
  // A changed duration is only reported; it leaves the result alone, even for an asset on a track.
  if (span != *audio->GetDurationRecord()) dmReportFile(false, texts.duration, path, target);
  if (reader.CheckDVDStandard() != 0) {
    dmReportFile(true, texts.notCompliant, path, target);
    ok = false;
  }
  reader.Close();
  return ok;
}

// The errors of a refused path, in this order, before the closing one.
constexpr dmEnumText kPcmRefusals[] = {
    {kAfCannotOpen, u"Open audio file error."},         {kAfShortRead, u"Read audio file error."},
    {kAfSampleSize, u"Invalid sampling Quantization."}, {kAfFileStructure, u"Bad audio header."},
    {kAfChannels, u"Invalid number of channels."},      {kAfFrequency, u"Invalid sampling frequency."}};

void PcmReportRefusal(const void* sender, int32_t mask, bool aiff) {
  // The mask may hold several bits, and each one that matches gives its own line in table order.
  // With kAfChannels and kAfFrequency both set, the user gets the channel line, the frequency line
  // and then the closing line.
  for (const dmEnumText& refusal : kPcmRefusals)
    if (mask & refusal.value) CMessageAction::Error(sender, refusal.text);
  if (aiff && (mask & kAfShortSound)) CMessageAction::Error(sender, u"The audio file has insufficient data.");
  // Sent whatever the mask holds, so a refusal whose bits match no text still produces one
  // message.
  CMessageAction::Error(sender, aiff ? u"Audio File import error." : u"Failed to import audio file.");
}

constexpr dmEnumText kPcmQuantizationTexts[] = {{16, u"16 bit"}, {20, u"20 bit"}, {24, u"24 bit"}};
constexpr dmEnumText kPcmSamplingTexts[] = {{48000, u"48 mhz"}, {96000, u"96 mhz"}};

}  // namespace

// The seven setters share this shape: the value goes through its Validate method first, and
// dmSetAudioMember gets the result together with the member, the change hook and the property id.
// FileChanged and SetPropertyValue both come through here, so a rule added to a Validate method
// binds file values and typed values alike.
bool OPcmAudio::SetChannel(int32_t value) {
  return dmSetAudioMember<OPcmAudio>(this, mChannel, ValidateChannel(value), &OPcmAudio::ChannelChanged,
                                     kOPcmAudioChannelId);
}

bool OPcmAudio::SetQuantization(int32_t value) {
  return dmSetAudioMember<OPcmAudio>(this, mQuantization, ValidateQuantization(value),
                                     &OPcmAudio::QuantizationChanged, kOPcmAudioQuantizationId);
}

bool OPcmAudio::SetSamplingRate(int32_t value) {
  return dmSetAudioMember<OPcmAudio>(this, mSamplingRate, ValidateSamplingRate(value),
                                     &OPcmAudio::SamplingRateChanged, kOPcmAudioSamplingRateId);
}

bool OPcmAudio::SetEmphasis(uint8_t value) {
  return dmSetAudioMember<OPcmAudio>(this, mEmphasis, ValidateEmphasis(value), &OPcmAudio::EmphasisChanged,
                                     kOPcmAudioEmphasisId);
}

bool OPcmAudio::SetMute(uint8_t value) {
  return dmSetAudioMember<OPcmAudio>(this, mMute, ValidateMute(value), &OPcmAudio::MuteChanged,
                                     kOPcmAudioMuteId);
}

bool OPcmAudio::SetDynamicRangeX(int32_t value) {
  return dmSetAudioMember<OPcmAudio>(this, mDynamicRangeX, ValidateDynamicRangeX(value),
                                     &OPcmAudio::DynamicRangeXChanged, kOPcmAudioDynamicRangeXId);
}

bool OPcmAudio::SetDynamicRangeY(int32_t value) {
  return dmSetAudioMember<OPcmAudio>(this, mDynamicRangeY, ValidateDynamicRangeY(value),
                                     &OPcmAudio::DynamicRangeYChanged, kOPcmAudioDynamicRangeYId);
}

int32_t OPcmAudio::ValidateDynamicRangeX(int32_t value) {
  // Accepts 0 to 7. Anything else gives back the present value, so setting 8 while the member is 3
  // asks for 3 again and changes nothing.
  return value >= 0 && value < 8 ? value : mDynamicRangeX;
}
int32_t OPcmAudio::ValidateDynamicRangeY(int32_t value) {
  // Accepts 0 to 29, with the same fallback to the present value.
  return value >= 0 && value < 30 ? value : mDynamicRangeY;
}

void OPcmAudio::ReportWavErrors(int32_t mask) { PcmReportRefusal(this, mask, false); }
void OPcmAudio::ReportAiffErrors(int32_t mask) { PcmReportRefusal(this, mask, true); }

MString OPcmAudio::ValidateFilePath(const MString& path) {
  // The answer of this method is the path to use: the new one when accepted, the present one when
  // refused. The general checks come first, and a placeholder is done after them because it has no
  // audio to read.
  const MString checked = OAudio::ValidateFilePath(path);
  if (IsPlaceHolder()) return checked;
  // A path altered by the base class counts as refused there, so no PCM message is added.
  if (checked != path) return GetFilePath();
  int32_t answer = 0;
  const PcmContainer container = PcmContainerOf(path);
  // The return value has to be tested before the answer: for a kind that is not PCM the lambda
  // never runs and answer would still be 0, which reads as success below.
  if (!PcmWithReader(path, [&](auto&, int32_t read) { answer = read; })) {
    MString text;
    text.Format(u"The file \"%s\" is not aiff or wave file format.", path);
    CMessageAction::Error(this, text);
    return GetFilePath();
  }
  // 0 is the only answer that accepts the file; any other value is passed on as the mask of
  // reasons.
  if (answer == 0) return path;
  if (container == PcmContainer::kAiff)
    ReportAiffErrors(answer);
  else
    ReportWavErrors(answer);
  return GetFilePath();
}

// Emphasis, mute and the dynamic range are not read from the file.
void OPcmAudio::FileChanged() {
  // The base class reacts first, then the attributes are taken from the file. A placeholder keeps
  // the values the user gave it.
  OAudio::FileChanged();
  if (IsPlaceHolder()) return;
  PcmWithReader(GetFilePath(), [this](auto& reader, int32_t answer) {
    // When the file cannot be read, the attributes and the duration keep their previous values.
    if (answer != 0) return;
    SetChannel(reader.GetNumberOfChannels());
    SetQuantization(reader.GetSampleQuantization());
    SetBitRate(reader.GetBitrate());
    SetSamplingRate(reader.GetSamplingFrequency());
    CDuration record;
    reader.GetDuration(&record, GetFileFrameType());
    // PcmVerify compares the stored record after setting this same drop type on its own, so the
    // two places must stay in step.
    record.SetDropType(GetDropType());
    SetDurationRecord(record);
  });
}

CDuration OPcmAudio::GetFileDuration() {
  // The stored record is the fallback, returned when the kind is not PCM or the file cannot be
  // read. The asset itself is not changed.
  CDuration record = *GetDurationRecord();
  PcmWithReader(GetFilePath(), [&](auto& reader, int32_t answer) {
    if (answer != 0) return;
    CDuration read;
    reader.GetDuration(&read, GetFileFrameType());
    record = read;
  });
  return record;
}

void OPcmAudio::PlaceHolderChanged() {
  OAudio::PlaceHolderChanged();
  // Whether these three can be edited depends on IsPlaceHolder (see CanModify), so their rows are
  // notified although the values may be the same.
  for (const uint32_t id : {kOPcmAudioChannelId, kOPcmAudioQuantizationId, kOPcmAudioSamplingRateId})
    Notify(int32_t(id), 0, 0);
}

bool OPcmAudio::CheckFileExists(message_action_t target) {
  // If the base check fails, the kind is not examined and no PCM report is added.
  if (!OAudio::CheckFileExists(target)) return false;
  const MString path = GetFilePath();
  switch (PcmContainerOf(path)) {
    case PcmContainer::kAiff:
      return CheckAiffFile(target);
    case PcmContainer::kWav:
      return CheckWavFile(target);
    default:
      dmReportFile(true, u"\"%s\" is not an AIFF or WAV file.", path, target);
      return false;
  }
}

bool OPcmAudio::CheckWavFile(message_action_t target) {
  return PcmVerify<CWavFile>(this, kWavVerifyTexts, target);
}
bool OPcmAudio::CheckAiffFile(message_action_t target) {
  return PcmVerify<CAudioFile>(this, kAiffVerifyTexts, target);
}

// Every message names both assets by their object texts, the other first.
bool OPcmAudio::CheckSameResolution(OData* other, message_action_t target) {
  // A null asset fails without any message, since there is no object text to name.
  if (!other) return false;
  MString text;
  // An asset of another class, or one the cast rejects, ends up null here and is reported as a
  // different audio type.
  auto* o = other->IsInstanceOf(kOPcmAudioClassId) ? dynamic_cast<OPcmAudio*>(other) : nullptr;
  if (!o) {
    text.Format(u"Audio types is different between \"%s\" and \"%s\"", other->GetObjectText(),
                GetObjectText());
    CMessageAction::Error(this, text, target);
    return false;
  }
  bool ok = OData::CheckSameResolution(o, kMessageTargetGeneral);
  const MString theirs = o->GetObjectText();
  const MString own = GetObjectText();
  // Each difference clears ok without returning, so a single call can report channels,
  // quantization and sampling rate together.
  if (ReportDifference(u"Number of channels is different between \"%s\"(%d) and \"%s\"(%d).", theirs,
                       o->mChannel, own, mChannel, target))
    ok = false;
  if (ReportDifference(u"Quantization is different between \"%s\"(%d) and \"%s\"(%d).", theirs,
                       o->mQuantization, own, mQuantization, target))
    ok = false;
  if (ReportDifference(u"Sampling Rate is different between \"%s\"(%d) and \"%s\"(%d).", theirs,
                       o->mSamplingRate, own, mSamplingRate, target))
    ok = false;
  return ok;
}

int32_t OPcmAudio::IsCompatibleWith(OAudio* other) { return OAudio::IsCompatibleWith(other) ? 1 : 0; }

// Runs on the encode-list export's worker: stored members only.
void OPcmAudio::WriteScript(std::vector<MString>& lines) {
  // Held until the method returns, so the members are read and the whole block is written under
  // one lock.
  StGlobalLock lock;
  // Only placeholders get a block; an asset with a file adds no lines.
  if (!IsPlaceHolder()) return;
  WriteScriptHead(lines, u"#===================== Audio(PCM) =====================#\n", u"PCM");
  MString line;
  line.Format(u"channel = %dch\n", mChannel);
  lines.push_back(line);
  // Integer division turns the stored hertz into kilohertz: 48000 is written as 48 and 96000 as
  // 96.
  line.Format(u"sampling_rate = %dkHz\n", mSamplingRate / 1000);
  lines.push_back(line);
  line.Format(u"quatization = %dbits\n", mQuantization);
  lines.push_back(line);
}

bool OPcmAudio::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOPcmAudioChannelId:
      *static_cast<int32_t*>(value) = mChannel;
      return true;
    case kOPcmAudioQuantizationId:
      *static_cast<int32_t*>(value) = mQuantization;
      return true;
    case kOPcmAudioSamplingRateId:
      *static_cast<int32_t*>(value) = mSamplingRate;
      return true;
    // Emphasis and mute are written as one byte, the other values here as int32_t. The caller's
    // buffer must fit the id, or a wider write would run past its end.
    case kOPcmAudioEmphasisId:
      *static_cast<uint8_t*>(value) = mEmphasis;
      return true;
    case kOPcmAudioMuteId:
      *static_cast<uint8_t*>(value) = mMute;
      return true;
    case kOPcmAudioDynamicRangeXId:
      *static_cast<int32_t*>(value) = mDynamicRangeX;
      return true;
    case kOPcmAudioDynamicRangeYId:
      *static_cast<int32_t*>(value) = mDynamicRangeY;
      return true;
    default:
      return OAudio::GetPropertyValue(entry, id, value);
  }
}

bool OPcmAudio::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  // The pointer is read only when a case calls the lambda, once the id has settled the width. For
  // an id of the base class, value is passed on without being touched.
  const auto number = [value] { return *static_cast<const int32_t*>(value); };
  const auto flag = [value] { return *static_cast<const uint8_t*>(value); };
  switch (id) {
    case kOPcmAudioChannelId:
      return SetChannel(number());
    case kOPcmAudioQuantizationId:
      return SetQuantization(number());
    case kOPcmAudioSamplingRateId:
      return SetSamplingRate(number());
    case kOPcmAudioEmphasisId:
      return SetEmphasis(flag());
    case kOPcmAudioMuteId:
      return SetMute(flag());
    case kOPcmAudioDynamicRangeXId:
      return SetDynamicRangeX(number());
    case kOPcmAudioDynamicRangeYId:
      return SetDynamicRangeY(number());
    default:
      return OAudio::SetPropertyValue(entry, id, value);
  }
}

bool OPcmAudio::CanModify(CPropertyEntry* entry, uint32_t id) {
  switch (id) {
    case kOPcmAudioChannelId:
    case kOPcmAudioQuantizationId:
    case kOPcmAudioSamplingRateId:
      // With a real file these three come from FileChanged, so only a placeholder lets the user
      // choose them.
      return IsPlaceHolder();
    case kOPcmAudioEmphasisId:
    case kOPcmAudioMuteId:
    case kOPcmAudioDynamicRangeXId:
    case kOPcmAudioDynamicRangeYId:
      // The file never supplies these four, so they stay open to the user with or without one.
      return true;
    default:
      return OAudio::CanModify(entry, id);
  }
}

bool OPcmAudio::CanShow(CPropertyEntry* entry, uint32_t id) {
  // With a real file the bit rate is set from the reader, so its row appears only for a
  // placeholder.
  if (id == kOAudioBitRateId) return IsPlaceHolder();
  return OAudio::CanShow(entry, id);
}

// The bit rate is a plain number in the sheet as in a script.
void OPcmAudio::AddPropertyEntry(CPropertyEntry* group) {
  OAudio::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(this, kOAudioBitRateId, PropertyKind("ulng"), false);
  // A row of the "enum" kind takes its choices from AddEnum, so an id added here needs a case
  // there as well.
  for (const uint32_t id : {kOPcmAudioChannelId, kOPcmAudioQuantizationId, kOPcmAudioSamplingRateId})
    group->AddEntry(this, id, PropertyKind("enum"), false);
  group->AddEntry(this, kOPcmAudioEmphasisId, PropertyKind("bool"), false);
  group->AddEntry(this, kOPcmAudioMuteId, PropertyKind("bool"), false);
  group->AddEntry(this, kOPcmAudioDynamicRangeXId, PropertyKind("enum"), false);
  group->AddEntry(this, kOPcmAudioDynamicRangeYId, PropertyKind("enum"), false);
}

void OPcmAudio::AddEnum(CPropertyEntry* entry) {
  // A null entry counts as tag 0, which avoids calling GetTag on it.
  switch (entry ? entry->GetTag() : 0) {
    case kOPcmAudioChannelId:
      dmAddEnumTexts(entry, kAudioChannelTexts);
      return;
    case kOPcmAudioQuantizationId:
      dmAddEnumTexts(entry, kPcmQuantizationTexts);
      return;
    case kOPcmAudioSamplingRateId:
      dmAddEnumTexts(entry, kPcmSamplingTexts);
      return;
    case kOPcmAudioDynamicRangeXId:
      // 7 is the highest value ValidateDynamicRangeX accepts, and 29 below is the highest for Y;
      // change each limit together with its validator.
      dmAddEnumNumbers(entry, 7);
      return;
    case kOPcmAudioDynamicRangeYId:
      dmAddEnumNumbers(entry, 29);
      return;
    default:
      OAudio::AddEnum(entry);
  }
}
