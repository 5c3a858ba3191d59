// AC-3 audio assets: the channel mode a place holder's bit rate allows,
// the attributes read from the file, its verification, the comparison
// with another asset, the encode-list block and the property rows.
#include "OAudio.h"

#include "dmAudioKinds.h"

#include "AC3File.h"
#include "FileSpec.h"
#include "MessageAction.h"
#include "PropertyEntry.h"
#include "QuillmarkFileType.h"
#include "ScopeLocks.h"

namespace {

// ValidateFilePath refuses a file at any other rate, and CheckFileExists fails it even when the
// asset is on no track.
constexpr int32_t kAc3SampleRate = 48000;

// Channels of each coding mode, without the LFE channel.
constexpr int32_t kAc3ChannelsOfMode[8] = {2, 1, 2, 3, 3, 4, 4, 5};

// Keyed by the coding mode kept in mChannel, as kAc3ChannelsOfMode and kAc3ModeLines are, so the
// three tables have to change together. The digits are front and rear channels: mode 7 is 3 : 2,
// five channels.
constexpr dmEnumText kAc3ModeTexts[] = {{0, u"1 : 1"}, {1, u"1 : 0"}, {2, u"2 : 0"}, {3, u"3 : 0"},
                                        {4, u"2 : 1"}, {5, u"3 : 1"}, {6, u"2 : 2"}, {7, u"3 : 2"}};

constexpr dmEnumText kAc3BsmodTexts[] = {
    {0, u"complete main"}, {1, u"music and effects"}, {2, u"visually impaired"}, {3, u"hearing impaired"},
    {4, u"dialogue"},      {5, u"commentary"},        {6, u"emergency"},         {7, u"voice over"}};

// Values are in bits per second, the unit of GetBitRate. Ac3ModeForBitRate has its limits at
// 96000, 128000, 192000 and 224000, all of them choices here, so a new rate falls under the rule
// for its range.
constexpr dmEnumText kAc3BitRateTexts[] = {
    {64000, u"64 kbps"},   {80000, u"80 kbps"},   {96000, u"96 kbps"},   {112000, u"112 kbps"},
    {128000, u"128 kbps"}, {160000, u"160 kbps"}, {192000, u"192 kbps"}, {224000, u"224 kbps"},
    {256000, u"256 kbps"}, {320000, u"320 kbps"}, {384000, u"384 kbps"}, {448000, u"448 kbps"}};

// Lines for WriteScript. Each carries its own line break, because the block is a plain list of
// strings with nothing put between them.
constexpr dmEnumText kAc3ModeLines[] = {{0, u"audio_coding_mode = 1:1\n"}, {1, u"audio_coding_mode = 1:0\n"},
                                        {2, u"audio_coding_mode = 2:0\n"}, {3, u"audio_coding_mode = 3:0\n"},
                                        {4, u"audio_coding_mode = 2:1\n"}, {5, u"audio_coding_mode = 3:1\n"},
                                        {6, u"audio_coding_mode = 2:2\n"}, {7, u"audio_coding_mode = 3:2\n"}};

constexpr dmEnumText kAc3BsmodLines[] = {
    {0, u"bsmode = complete_main\n"},     {1, u"bsmode = music_and_effects\n"},
    {2, u"bsmode = visually_impaired\n"}, {3, u"bsmode = hearing_impaired\n"},
    {4, u"bsmode = dialogue\n"},          {5, u"bsmode = commentary\n"},
    {6, u"bsmode = emergency\n"},         {7, u"bsmode = voice_ov\n"}};

// The channel mode a place holder at the bit rate may take for the one
// asked for: the first rule that applies decides.
int32_t Ac3ModeForBitRate(int32_t bitRate, int32_t mode) {
  // A negative mode fails this test for any limit, so below 192000 it is replaced instead of being
  // passed on.
  const auto oneOf = [mode](int32_t highest) { return mode >= 0 && mode <= highest; };
  // 64000 and 80000 leave room for mono alone. Mode 1 itself passes this rule and the three after
  // it unchanged.
  if (bitRate < 96000 && mode != 1) return 1;
  // 96000 and 112000 allow modes 0 to 2: at 112000 a wish for mode 7 gives 2, while mode 0 stays.
  if (bitRate < 128000 && !oneOf(2)) return 2;
  // 128000 and 160000 allow modes 0 to 4. Anything higher drops to plain stereo, not to the
  // nearest mode: 5 at 160000 gives 2.
  if (bitRate < 192000 && !oneOf(4)) return 2;
  // At 192000 just 3 : 2 is too much and loses its centre channel, becoming 2 : 2. From 224000 up
  // no rule applies and the mode comes back as it was given.
  if (bitRate < 224000 && mode == 7) return 6;
  return mode;
}

}  // namespace

OAC3Audio::OAC3Audio() : OAudio(0, 384000) {}
OAC3Audio::~OAC3Audio() = default;

// Made on first use and then kept, so what one analysis read is still there for a later call. A
// null mReader means that no file has been looked at yet, which FileChanged relies on.
CAC3File& OAC3Audio::Reader() {
  if (!mReader) mReader = std::make_unique<CAC3File>();
  return *mReader;
}

// Leaves the attributes in the reader for the caller: ValidateFilePath, GetFileDuration and
// CheckFileExists all ask for them after this has closed the file. Each call replaces what the
// reader held about an earlier file.
bool OAC3Audio::Analyse(const MString& path) {
  CAC3File& reader = Reader();
  MFileSpecWin spec(path);
  if (reader.Open(spec) != 0) return false;
  const bool analysed = reader.ExtractAttributes();
  reader.Close();
  return analysed;
}

// The mode is checked against the bit rate before it is stored, so the stored mode may differ from
// the one asked for: 7 on a place holder at 192000 is stored as 6.
bool OAC3Audio::SetChannel(int32_t mode) {
  return dmSetAudioMember<OAC3Audio>(this, mChannel, ValidateChannel(mode), &OAC3Audio::ChannelChanged,
                                     kOAC3AudioChannelId);
}

bool OAC3Audio::SetLFEOn(uint8_t flag) {
  return dmSetAudioMember<OAC3Audio>(this, mLFEOn, flag, &OAC3Audio::LFEOnChanged, kOAC3AudioLFEOnId);
}

bool OAC3Audio::SetBsmod(int32_t mode) {
  return dmSetAudioMember<OAC3Audio>(this, mBsmod, mode, &OAC3Audio::BsmodChanged, kOAC3AudioBsmodId);
}

// A real asset takes the mode as it is, since it describes what the file holds. The bit rate
// limits what can be planned for a place holder, nothing else.
int32_t OAC3Audio::ValidateChannel(int32_t mode) {
  return IsPlaceHolder() ? Ac3ModeForBitRate(GetBitRate(), mode) : mode;
}

// Puts the present mode through the rules again at the new rate: going from 384000 to 112000 turns
// mode 7 into 2. Going back up does not restore 7, because 2 is allowed there too and the earlier
// wish is not kept.
void OAC3Audio::BitRateChanged() {
  if (IsPlaceHolder()) SetChannel(mChannel);
}

// Gives -1 for a mode outside the table, so callers must test before they calculate with it. Mode
// 7 gives 5, or 6 when the LFE channel is on and asked for.
int32_t OAC3Audio::GetNumberOfChannels(bool withLFE) {
  if (mChannel < 0 || mChannel > 7) return -1;
  return kAc3ChannelsOfMode[mChannel] + (withLFE && mLFEOn == 1 ? 1 : 0);
}

// AC-3 gives bsmod 7 two meanings: voice over with a single channel, karaoke with 2 : 0 or wider.
// The channel mode therefore has to be looked at too.
bool OAC3Audio::IsKaraoke() { return mBsmod == 7 && mChannel != 0 && mChannel != 1; }

// Answers with the path to use: the new one if it is accepted, otherwise the one the asset already
// has.
MString OAC3Audio::ValidateFilePath(const MString& path) {
  const MString checked = OAudio::ValidateFilePath(path);
  // A place holder has no file to read, so the answer of the base is final and nothing is opened.
  if (IsPlaceHolder()) return checked;
  // The base changing the path counts as a refusal. The present path stays, and no message is
  // added here.
  if (checked != path) return GetFilePath();
  MString text;
  // Besides testing the file, this fills the reader that FileChanged takes the attributes from.
  if (!Analyse(path)) {
    text.Format(u"Can't open file(%s).", path);
  } else if (Reader().GetSampleRate() != kAc3SampleRate) {
    text.Format(u"Sampling frequency of AC-3 must be 48kHz(%s)", path);
  } else {
    return path;
  }
  CMessageAction::Error(this, text);
  return GetFilePath();
}

// The reader holds the file analysed last: by the path check, or by the
// verification that let a place holder turn real.
void OAC3Audio::FileChanged() {
  OAudio::FileChanged();
  // Without a reader there are no attributes to take, and the members keep their values. The file
  // is not opened again here.
  if (IsPlaceHolder() || !mReader) return;
  CAC3File& reader = *mReader;
  CDuration record = reader.GetDuration(GetFileFrameType());
  record.SetDropType(GetDropType());
  // The asset is real at this point, so ValidateChannel lets the mode through and BitRateChanged
  // does nothing. The bit rate set next cannot alter the mode that was read.
  SetChannel(reader.GetChannel());
  // The reader counts in thousands of bits per second and the asset in single bits: 448 becomes
  // 448000.
  SetBitRate(reader.GetBitRate() * 1000);
  // Any nonzero flag is stored as 1, the value that GetNumberOfChannels, CheckFileExists and
  // WriteScript test for.
  SetLFEOn(reader.GetLfeOn() != 0 ? 1 : 0);
  SetBsmod(reader.GetBsmod());
  SetDurationRecord(record);
  reader.DisplayStartTimeOffset();
}

// Reads the file anew on each call, and falls back to the stored duration when it cannot be
// analysed.
CDuration OAC3Audio::GetFileDuration() {
  if (!Analyse(GetFilePath())) return *GetDurationRecord();
  return Reader().GetDuration(GetFileFrameType());
}

void OAC3Audio::PlaceHolderChanged() {
  OAudio::PlaceHolderChanged();
  // CanModify answers for these three rows by the place holder state, so they have to be told when
  // it changes.
  for (const uint32_t id : {kOAC3AudioLFEOnId, kOAC3AudioBsmodId, kOAC3AudioChannelId})
    Notify(int32_t(id), 0, 0);
}

// Differences fail only while the asset is used on a track; a file that is
// not at 48 kHz always fails. The asset is left as it is.
bool OAC3Audio::CheckFileExists(message_action_t target) {
  if (!CheckFileOfKind(target, {kFileTypeAc3}, u"This is not AC3 file. [%s]")) return false;
  const MString path = GetFilePath();
  if (!Analyse(path)) {
    dmReportFile(true, u"Can't open file. [%s]", path, target);
    return false;
  }
  CAC3File& reader = Reader();
  const bool used = IsOnTrack();
  bool ok = true;
  CDuration span = reader.GetDuration(GetFileFrameType());
  // FileChanged gave the stored record the drop type in the same way, so the two durations
  // compared next are built alike.
  span.SetDropType(GetDropType());
  // Reported and nothing more: ok is not touched, even when the asset is on a track.
  if (span != *GetDurationRecord())
    dmReportFile(false, u"This AC3 has different duration. [%s]", path, target);
  // Each difference is reported on its own and the checks go on, so one run names them all. The
  // verdict changes just for an asset on a track.
  const auto differs = [&](const char16_t* format) {
    dmReportFile(false, format, path, target);
    if (used) ok = false;
  };
  if (reader.GetChannel() != mChannel) differs(u"This AC3 has different audio coding mode(channel) [%s].");
  if (reader.GetSampleRate() != kAc3SampleRate) {
    dmReportFile(true, u"Sampling rate is not 48kHz. [%s]", path, target);
    ok = false;
  }
  if ((mLFEOn == 1 && reader.GetLfeOn() == 0) || (mLFEOn == 0 && reader.GetLfeOn() != 0))
    differs(u"This AC3 has different LFE. [%s]");
  if (reader.GetBsmod() != mBsmod) differs(u"This AC3 has different Bsmod. [%s]");
  return ok;
}

bool OAC3Audio::CheckSameResolution(OData* other, message_action_t target) {
  auto* o = dynamic_cast<OAC3Audio*>(
      SameKindOrReport(other, kOAC3AudioClassId, u"%s and %s(AC-3) are different audio type.", target));
  if (!o) return false;
  // The base check reports to the general target, the differences below to the one the caller
  // passed. Its result is the starting value, so a failure there stands even if all the rest
  // agree.
  bool ok = OData::CheckSameResolution(o, kMessageTargetGeneral);
  const MString theirs = o->NameOf();
  const MString own = NameOf();
  // This compares coding modes, not counts: 1 : 1 and 2 : 0 have two channels each but still
  // differ.
  if (ReportDifference(u"Number of channels are different between %s(%d) and %s(%d).", theirs, o->mChannel,
                       own, mChannel, target))
    ok = false;
  if (ReportDifference(u"LFE channel are different between %s and %s.", theirs, o->mLFEOn, own, mLFEOn,
                       target, false))
    ok = false;
  if (ReportDifference(u"Bsmod are different from %s(%d) and %s(%d).", theirs, o->mBsmod, own, mBsmod,
                       target))
    ok = false;
  if (ReportDifference(u"Bit rate are different between \"%s\"(%d) and \"%s\"(%d).", o->GetObjectText(),
                       o->GetBitRate(), own, GetBitRate(), target))
    ok = false;
  return ok;
}

int32_t OAC3Audio::IsCompatibleWith(OAudio* other) { return OAudio::IsCompatibleWith(other) ? 1 : 0; }

// Runs on the encode-list export's worker: stored members only, never the
// reader.
void OAC3Audio::WriteScript(std::vector<MString>& lines) {
  StGlobalLock lock;
  // A real asset adds no lines at all, since it already has its encoded file.
  if (!IsPlaceHolder()) return;
  WriteScriptHead(lines, u"#===================== Audio(AC-3) =====================#\n", u"AC-3");
  // A mode outside the table still gives a line, the error one, so the block keeps its shape.
  lines.emplace_back(dmEnumTextOf(kAc3ModeLines, mChannel, u"audio_coding_mode = error\n"));
  lines.emplace_back(u"sampling_rate = 48kHz\n");
  MString rate;
  rate.Format(u"bitrate = %d\n", GetBitRate());
  lines.push_back(rate);
  lines.emplace_back(mLFEOn == 1 ? u"LFE = ON\n" : u"LFE = OFF\n");
  lines.emplace_back(dmEnumTextOf(kAc3BsmodLines, mBsmod, u"bsmode = error\n"));
}

// The storage behind value has to match the row: one byte for the LFE flag, four for the mode and
// bsmod. Other ids, the bit rate among them, go to the base.
bool OAC3Audio::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOAC3AudioLFEOnId:
      *static_cast<uint8_t*>(value) = mLFEOn;
      return true;
    case kOAC3AudioChannelId:
      *static_cast<int32_t*>(value) = mChannel;
      return true;
    case kOAC3AudioBsmodId:
      *static_cast<int32_t*>(value) = mBsmod;
      return true;
    default:
      return OAudio::GetPropertyValue(entry, id, value);
  }
}

bool OAC3Audio::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOAC3AudioLFEOnId:
      return SetLFEOn(*static_cast<const uint8_t*>(value));
    case kOAC3AudioChannelId:
      // The mode passes the bit rate rule on its way in, so reading the row back may give another
      // mode than the one written.
      return SetChannel(*static_cast<const int32_t*>(value));
    case kOAC3AudioBsmodId:
      return SetBsmod(*static_cast<const int32_t*>(value));
    default:
      return OAudio::SetPropertyValue(entry, id, value);
  }
}

bool OAC3Audio::CanModify(CPropertyEntry* entry, uint32_t id) {
  switch (id) {
    case kOAC3AudioLFEOnId:
    case kOAC3AudioChannelId:
    case kOAC3AudioBsmodId:
      // For a real asset these values come from the file, so they can be edited on a place holder
      // alone.
      return IsPlaceHolder();
    default:
      return OAudio::CanModify(entry, id);
  }
}

bool OAC3Audio::CanShow(CPropertyEntry* entry, uint32_t id) { return OAudio::CanShow(entry, id); }

// A script carries the bit rate as a number, the sheet as a choice.
void OAC3Audio::AddPropertyEntry(CPropertyEntry* group) {
  OAudio::AddPropertyEntry(group);
  // The base has been called by now even for a null group; the rows below need a group to be added
  // to.
  if (!group) return;
  AddBitRateEntry(group);
  group->AddEntry(this, kOAC3AudioChannelId, PropertyKind("enum"), false);
  group->AddEntry(this, kOAC3AudioLFEOnId, PropertyKind("bool"), false);
  group->AddEntry(this, kOAC3AudioBsmodId, PropertyKind("enum"), false);
}

void OAC3Audio::AddEnum(CPropertyEntry* entry) {
  // A null entry is given tag 0 instead of being asked for its tag.
  switch (entry ? entry->GetTag() : 0) {
    case kOAudioBitRateId:
      dmAddEnumTexts(entry, kAc3BitRateTexts);
      return;
    case kOAC3AudioChannelId:
      dmAddEnumTexts(entry, kAc3ModeTexts);
      return;
    case kOAC3AudioBsmodId:
      dmAddEnumTexts(entry, kAc3BsmodTexts);
      return;
    default:
      OAudio::AddEnum(entry);
  }
}
