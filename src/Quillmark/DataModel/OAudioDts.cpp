// DTS audio assets: the channel count that follows the arrangement, the
// DVD checks a new file must pass, the attributes read from the file, its
// verification, the comparison with another asset, the encode-list block
// and the property rows.
#include "OAudio.h"

#include "dmAudioKinds.h"

#include "DtsFile.h"
#include "FileSpec.h"
#include "MessageAction.h"
#include "PropertyEntry.h"
#include "QuillmarkFileType.h"
#include "ScopeLocks.h"

#include <string>

namespace {

// Each channel arrangement (Acmod 0 to 9): its row text, its channels and
// its encode-list line.
struct DtsArrangement {
  // Shown as a choice of the arrangement row by AddEnum.
  const char16_t* text;
  // Becomes mChannel when the arrangement is set, without the LFE channel.
  int32_t channels;
  // Written by WriteScript with its line break included.
  const char16_t* line;
};

// The position is the Acmod value, so the order must not change: entry 9 is C + L + R + SL + SR
// with 5 channels. Several arrangements share a count, so the count does not lead back to the
// arrangement.
constexpr DtsArrangement kDtsArrangements[] = {
    {u"A : ", 1, u"audio_coding_mode = A\n"},
    {u"A + B", 2, u"audio_coding_mode = A + B\n"},
    {u"L + R", 2, u"audio_coding_mode = L + R\n"},
    {u"L+R : L-R", 2, u"audio_coding_mode = (L+R)+(L-R)\n"},
    {u"LT + RT", 2, u"audio_coding_mode = LT + RT\n"},
    {u"C + L + R", 3, u"audio_coding_mode = C + L + R\n"},
    {u"L + R + S", 3, u"audio_coding_mode = L + R + S\n"},
    {u"C + L + R + S", 4, u"audio_coding_mode = C + L + R + S\n"},
    {u"L + R + SL + SR", 4, u"audio_coding_mode = L + R + SL + SR\n"},
    {u"C + L + R + SL + SR", 5, u"audio_coding_mode = C + L + R + SL + SR\n"},
};
// The last position in kDtsArrangements. The two have to change together: too low a number hides
// the last arrangements, and too high a one reads past the end of the table.
constexpr int32_t kDtsHighestAcmod = 9;

// Gives null for an Acmod outside the table. AcmodChanged then leaves the channel count alone, and
// WriteScript writes its error line.
const DtsArrangement* DtsArrangementOf(int32_t acmod) {
  return acmod >= 0 && acmod <= kDtsHighestAcmod ? &kDtsArrangements[acmod] : nullptr;
}

constexpr dmEnumText kDtsChannelTexts[] = {{1, u"1"}, {2, u"2"}, {3, u"3"}, {4, u"4"}, {5, u"5"}};

// Values are in bits per second, while the texts show thousands with three decimals: 754500 is
// 754.500 kbps.
constexpr dmEnumText kDtsBitRateTexts[] = {{188250, u"188.250 kbps"}, {251250, u"251.250 kbps"},
                                           {377250, u"377.250 kbps"}, {503250, u"503.250 kbps"},
                                           {754500, u"754.500 kbps"}, {1509750, u"1509.750 kbps"}};

// What a refused path is told for each failed DVD check, in mask order.
constexpr dmEnumText kDtsRefusals[] = {{0x1, u"(DTS) has wrong syncword"},
                                       {0x2, u"(DTS) CRC should be off"},
                                       {0x4, u"(DTS) had invalid number of channels"},
                                       {0x8, u"(DTS) sampling rate is not 48000"},
                                       {0x10, u"(DTS) should not have extension frame"},
                                       {0x20, u"(DTS) has invalid bitrate"},
                                       {0x40, u"(DTS) has invalid frame size"},
                                       {0x80, u"(DTS) Frame size does not match bitrate"}};

// The path followed by the text, with nothing between them.
MString DtsPathError(const MString& path, const char16_t* text) {
  return MString(std::u16string(path.view()) + text);
}

}  // namespace

ODtsAudio::ODtsAudio() : OAudio(4, 1509750) {}
ODtsAudio::~ODtsAudio() = default;

// Made on first use and kept with the asset, so FileChanged can use what the path check found
// without opening the file again.
CDtsFile& ODtsAudio::Reader() {
  if (!mReader) mReader = std::make_unique<CDtsFile>();
  return *mReader;
}

// Asks about the file the reader opened last and opens none itself, so a successful open has to
// come first.
CDuration ODtsAudio::ReaderDuration(frame_type_t type) {
  CDuration record;
  Reader().GetDuration(&record, type);
  return record;
}

// Normally reached through AcmodChanged, or from FileChanged with the count read from the file;
// CanModify keeps the row itself closed to editing.
bool ODtsAudio::SetChannel(int32_t value) {
  return dmSetAudioMember<ODtsAudio>(this, mChannel, ValidateChannel(value), &ODtsAudio::ChannelChanged,
                                     kODtsAudioChannelId);
}

bool ODtsAudio::SetLFEOn(uint8_t value) {
  return dmSetAudioMember<ODtsAudio>(this, mLFEOn, ValidateLFEOn(value), &ODtsAudio::LFEOnChanged,
                                     kODtsAudioLFEOnId);
}

bool ODtsAudio::SetAcmod(int32_t value) {
  return dmSetAudioMember<ODtsAudio>(this, mAcmod, ValidateAcmod(value), &ODtsAudio::AcmodChanged,
                                     kODtsAudioAcmodId);
}

void ODtsAudio::AcmodChanged() {
  // The count follows the arrangement: Acmod 9 sets 5 channels, Acmod 2 sets 2. An unknown Acmod
  // leaves the count as it was.
  if (const DtsArrangement* arrangement = DtsArrangementOf(mAcmod)) SetChannel(arrangement->channels);
}

// Answers with the new path if it passes, otherwise with the one the asset already has. Each
// refusal found here comes with at least one message.
MString ODtsAudio::ValidateFilePath(const MString& path) {
  const MString checked = OAudio::ValidateFilePath(path);
  if (IsPlaceHolder()) return checked;
  if (checked != path) return GetFilePath();
  CDtsFile& reader = Reader();
  MFileSpecWin spec(path);
  const bool opened = reader.Open(spec) == 0;
  // The check needs an open file. The 0 used when the open failed is also the value for a pass, so
  // opened must be tested before failed.
  const int32_t failed = opened ? reader.CheckDVDStandard() : 0;
  reader.Close();
  if (!opened) {
    CMessageAction::Error(this, DtsPathError(path, u"(DTS) cannot be opened"));
    return GetFilePath();
  }
  if (failed == 0) return path;
  // The mask can hold several failures, and each gets its own message: 0x28 reports the sampling
  // rate and then the bit rate.
  for (const dmEnumText& refusal : kDtsRefusals)
    if (failed & refusal.value) CMessageAction::Error(this, DtsPathError(path, refusal.text));
  return GetFilePath();
}

// The reader holds what the last open found: the path check, or the
// verification that let a place holder turn real.
void ODtsAudio::FileChanged() {
  OAudio::FileChanged();
  // Without a reader no file has been looked at, so there is nothing to copy and the members stay.
  if (IsPlaceHolder() || !mReader) return;
  CDtsFile& reader = *mReader;
  SetChannel(reader.GetNumOfChannels());
  // Passed on as it is, because this reader already counts in bits per second.
  SetBitRate(reader.GetBitRate());
  SetLFEOn(reader.GetLfeOn() != 0 ? 1 : 0);
  // Set after the channel count on purpose or not, the order matters: AcmodChanged is the hook for
  // this setter and takes the count from the arrangement table.
  SetAcmod(reader.GetAcmod());
  // The file has been closed since, and the duration comes from what the reader still holds.
  CDuration record = ReaderDuration(GetFileFrameType());
  record.SetDropType(GetDropType());
  SetDurationRecord(record);
  reader.DisplayStartTimeOffset();
}

CDuration ODtsAudio::GetFileDuration() {
  CDtsFile& reader = Reader();
  MFileSpecWin spec(GetFilePath());
  const bool opened = reader.Open(spec) == 0;
  // The duration is taken before the file is closed. If it did not open, the stored duration
  // stands in for it.
  const CDuration record = opened ? ReaderDuration(GetFileFrameType()) : *GetDurationRecord();
  reader.Close();
  return record;
}

void ODtsAudio::PlaceHolderChanged() {
  OAudio::PlaceHolderChanged();
  // These two rows become editable or fixed with the place holder state. The channel row is fixed
  // in both states, so it has no need to be told.
  Notify(int32_t(kODtsAudioLFEOnId), 0, 0);
  Notify(int32_t(kODtsAudioAcmodId), 0, 0);
}

// A different bit rate only warns; other differences fail while the asset
// is used on a track; a file that breaks a DVD check always fails.
bool ODtsAudio::CheckFileExists(message_action_t target) {
  if (!CheckFileOfKind(target, {kFileTypeDts}, u"This is not DTS file. [%s]")) return false;
  const MString path = GetFilePath();
  CDtsFile& reader = Reader();
  MFileSpecWin spec(path);
  // A file that cannot be opened ends the check here, since there is nothing to compare with.
  if (reader.Open(spec) != 0) {
    reader.Close();
    dmReportFile(true, u"Can't open file. [%s]", path, target);
    return false;
  }
  const bool used = IsOnTrack();
  bool ok = true;
  CDuration span = ReaderDuration(GetStartTime().GetFrameType());
  // The stored record got its drop type in the same way in FileChanged, so both sides of the
  // comparison are built alike.
  span.SetDropType(GetDropType());
  // Like the bit rate further down, a different duration is reported without touching ok, on a
  // track or not.
  if (span != *GetDurationRecord())
    dmReportFile(false, u"This DTS has different duration. [%s]", path, target);
  // Reports and lets the checks go on, so one run names all differences. An asset on no track
  // keeps its verdict.
  const auto differs = [&](const char16_t* format) {
    dmReportFile(false, format, path, target);
    if (used) ok = false;
  };
  if (reader.GetNumOfChannels() != mChannel) differs(u"This DTS has different number of channel. [%s]");
  // Both sides are reduced to on or off first, so a reader flag other than 1 still equals a stored
  // 1.
  if ((reader.GetLfeOn() != 0) != (mLFEOn != 0)) differs(u"This DTS has different LFE. [%s]");
  if (reader.GetBitRate() != GetBitRate())
    dmReportFile(false, u"This DTS has different bitrate. [%s]", path, target);
  if (reader.GetAcmod() != mAcmod) differs(u"This DTS has different audio coding mode. [%s]");
  // This runs while the file is still open and after the comparisons, so a file that breaks the
  // standard has its other differences named too.
  const bool compliant = reader.CheckDVDStandard() == 0;
  reader.Close();
  if (compliant) return ok;
  dmReportFile(true, u"This DTS is not match to DVD Spec. [%s]", path, target);
  return false;
}

bool ODtsAudio::CheckSameResolution(OData* other, message_action_t target) {
  auto* o = dynamic_cast<ODtsAudio*>(
      SameKindOrReport(other, kODtsAudioClassId, u"%s and %s(DTS) are different audio type.", target));
  if (!o) return false;
  // The base reports to the general target and gives the starting verdict; the comparisons below
  // can turn it to false but not back to true.
  bool ok = OData::CheckSameResolution(o, kMessageTargetGeneral);
  const MString theirs = o->NameOf();
  const MString own = NameOf();
  if (ReportDifference(u"Bit rate are different between \"%s\"(%d) and \"%s\"(%d).", o->GetObjectText(),
                       o->GetBitRate(), GetObjectText(), GetBitRate(), target))
    ok = false;
  if (ReportDifference(u"Number of channels are different between %s(%d) and %s(%d).", theirs, o->mChannel,
                       own, mChannel, target))
    ok = false;
  if (ReportDifference(u"LFE channel are different between %s and %s.", theirs, o->mLFEOn, own, mLFEOn,
                       target, false))
    ok = false;
  // Needed beside the channel count: A + B and L + R both have two channels and differ only here.
  if (ReportDifference(u"Audio coding mode are different between %s(%d) and %s(%d).", theirs, o->mAcmod, own,
                       mAcmod, target))
    ok = false;
  return ok;
}

int32_t ODtsAudio::IsCompatibleWith(OAudio* other) { return OAudio::IsCompatibleWith(other) ? 1 : 0; }

// Runs on the encode-list export's worker: stored members only, never the
// reader.
void ODtsAudio::WriteScript(std::vector<MString>& lines) {
  StGlobalLock lock;
  // Just a place holder gets a block; for a real asset the list is left as it was.
  if (!IsPlaceHolder()) return;
  WriteScriptHead(lines, u"#===================== Audio(DTS) =====================#\n", u"DTS");
  MString line;
  line.Format(u"channel = %dch\n", mChannel);
  lines.push_back(line);
  lines.emplace_back(u"sampling_rate = 48kHz\n");
  // The string can be used again, because push_back has put a copy of the channel line into the
  // list.
  line.Format(u"bitrate = %d\n", GetBitRate());
  lines.push_back(line);
  const DtsArrangement* arrangement = DtsArrangementOf(mAcmod);
  lines.emplace_back(arrangement ? arrangement->line : u"audio_coding_mode = error\n");
  // Any flag other than 1 is written as OFF.
  lines.emplace_back(mLFEOn == 1 ? u"LFE = ON\n" : u"LFE = OFF\n");
}

// The LFE flag is written as one byte, the count and Acmod as four, so the caller's storage has to
// match the id. Other ids go to the base.
bool ODtsAudio::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kODtsAudioLFEOnId:
      *static_cast<uint8_t*>(value) = mLFEOn;
      return true;
    case kODtsAudioChannelId:
      *static_cast<int32_t*>(value) = mChannel;
      return true;
    case kODtsAudioAcmodId:
      *static_cast<int32_t*>(value) = mAcmod;
      return true;
    default:
      return OAudio::GetPropertyValue(entry, id, value);
  }
}

bool ODtsAudio::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kODtsAudioLFEOnId:
      return SetLFEOn(*static_cast<const uint8_t*>(value));
    case kODtsAudioChannelId:
      return SetChannel(*static_cast<const int32_t*>(value));
    case kODtsAudioAcmodId:
      // Through AcmodChanged this can move the channel count as well, so one edit may change two
      // rows.
      return SetAcmod(*static_cast<const int32_t*>(value));
    default:
      return OAudio::SetPropertyValue(entry, id, value);
  }
}

bool ODtsAudio::CanModify(CPropertyEntry* entry, uint32_t id) {
  switch (id) {
    case kODtsAudioLFEOnId:
    case kODtsAudioAcmodId:
      return IsPlaceHolder();
    case kODtsAudioChannelId:
      // Fixed even on a place holder, because the count is derived from the arrangement. Editing
      // it alone could leave the two in disagreement.
      return false;
    default:
      return OAudio::CanModify(entry, id);
  }
}

bool ODtsAudio::CanShow(CPropertyEntry* entry, uint32_t id) { return OAudio::CanShow(entry, id); }

// A script carries the bit rate as a number, the sheet as a choice.
void ODtsAudio::AddPropertyEntry(CPropertyEntry* group) {
  OAudio::AddPropertyEntry(group);
  // The base has already seen the group, null or not; from here on one is needed.
  if (!group) return;
  AddBitRateEntry(group);
  group->AddEntry(this, kODtsAudioChannelId, PropertyKind("enum"), false);
  group->AddEntry(this, kODtsAudioLFEOnId, PropertyKind("bool"), false);
  group->AddEntry(this, kODtsAudioAcmodId, PropertyKind("enum"), false);
}

void ODtsAudio::AddEnum(CPropertyEntry* entry) {
  switch (entry ? entry->GetTag() : 0) {
    case kOAudioBitRateId:
      dmAddEnumTexts(entry, kDtsBitRateTexts);
      return;
    case kODtsAudioChannelId:
      dmAddEnumTexts(entry, kDtsChannelTexts);
      return;
    case kODtsAudioAcmodId:
      // The choices come straight from the arrangement table, with the position as the value, so a
      // row stores the same number that DtsArrangementOf looks up.
      for (int32_t acmod = 0; acmod <= kDtsHighestAcmod; ++acmod)
        entry->AddEnum(acmod, kDtsArrangements[acmod].text);
      return;
    default:
      OAudio::AddEnum(entry);
  }
}
