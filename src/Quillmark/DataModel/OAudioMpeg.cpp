// MPEG audio assets: the MPEG-1 limits between channels, surround and bit
// rate, the dynamic range control, the DVD checks a new file must pass,
// the attributes read from the file, its verification, the comparison
// with another asset, the encode-list block and the property rows (with
// the bit-rate choice of an MPEG-1 asset).
#include "OAudio.h"

#include "dmAudioKinds.h"

#include "FileSpec.h"
#include "MessageAction.h"
#include "MpaFile.h"
#include "MpaFrame.h"
#include "PropertyEntry.h"
#include "QuillmarkFileType.h"
#include "ScopeLocks.h"

namespace {

// CheckFileExists gives up on this one answer of SetPath, whereas ValidateFilePath treats all
// negative answers as a file that cannot be opened.
constexpr int32_t kMpegCannotOpen = -3;

// The MPEG-1 rates a place holder steps up to, lowest first.
constexpr dmEnumText kMpegBitRateTexts[] = {
    {64000, u"64 kbps"},   {80000, u"80 kbps"},   {96000, u"96 kbps"},   {128000, u"128 kbps"},
    {160000, u"160 kbps"}, {192000, u"192 kbps"}, {224000, u"224 kbps"}, {256000, u"256 kbps"},
    {320000, u"320 kbps"}, {384000, u"384 kbps"}};

// The asset counts the types from 1 and the reader from 0, so values from the reader must be
// converted before they are stored or compared.
constexpr dmEnumText kMpegTypeTexts[] = {{1, u"MPEG 1"}, {2, u"MPEG 2"}};
constexpr dmEnumText kMpegSurroundTexts[] = {
    {0, u"Normal(00b)"}, {1, u"Normal(01b)"}, {2, u"Normal(10b)"}, {3, u"Karaoke(11b)"}};
constexpr dmEnumText kMpegDynamicRangeTexts[] = {{0, u"OFF"}, {1, u"ON"}};
constexpr dmEnumText kMpegSurroundLines[] = {
    {0, u"dynamic_range = 00b\n"}, {1, u"dynamic_range = 01b\n"}, {2, u"dynamic_range = 11b\n"}};

// One bit for each failed check. ReportDVDViolations goes through them in this order, which is
// also the order of the messages.
constexpr dmEnumText kMpegViolations[] = {{0x1, u"Sampling frequency error."},
                                          {0x2, u"Layer error."},
                                          {0x4, u"CRC off error."},
                                          {0x8, u"Emphasis on error"},
                                          {0x10, u"Bitrate error."},
                                          {0x20, u"Dual channel error."},
                                          {0x40, u"Ext bitrate error."},
                                          {0x80, u"MC Dematrix procedure error."},
                                          {0x100, u"MC Multilingual channel error."},
                                          {0x200, u"MC Prediction on error."},
                                          {0x400, u"DRC error."},
                                          {0x800, u"No ext error."}};

// The rates at which an MPEG-1 asset carries two channels.
bool MpegTwoChannelRate(int32_t bitRate) {
  // MPEG-1 Layer II does not allow a single channel at these rates. Lower rates such as 192000
  // give false here, which leaves the channel count open.
  return bitRate == 224000 || bitRate == 256000 || bitRate == 320000 || bitRate == 384000;
}

}  // namespace

// On an MPEG-1 place holder the bit rate can overrule the value: asking for 1 at 256000 stores 2.
bool OMpegAudio::SetChannel(int32_t value) {
  return dmSetAudioMember<OMpegAudio>(this, mChannel, ValidateChannel(value), &OMpegAudio::ChannelChanged,
                                      kOMpegAudioChannelId);
}

bool OMpegAudio::SetSurround(int32_t value) {
  return dmSetAudioMember<OMpegAudio>(this, mSurround, ValidateSurround(value), &OMpegAudio::SurroundChanged,
                                      kOMpegAudioSurroundId);
}

// Written out in full because the switch governs two more rows: X and Y are shown and editable
// just while it is on, so they have to be told as well.
bool OMpegAudio::SetDynamicRange(int32_t value) {
  const int32_t checked = ValidateDynamicRange(value);
  // An unchanged value ends here, with no row told and nothing marked as changed.
  if (checked == mDynamicRange) return false;
  mDynamicRange = checked;
  // Comes before the notices, so that X and Y already hold their reset values when their rows are
  // told.
  DynamicRangeChanged();
  for (const uint32_t id :
       {kOMpegAudioDynamicRangeId, kOMpegAudioDynamicRangeXId, kOMpegAudioDynamicRangeYId})
    Notify(int32_t(id), 0, 0);
  Notify(kODataFileShownStateMessage, 0, 0);
  MakeDirty(kOMpegAudioDynamicRangeId);
  return true;
}

// While the control is off the value given is replaced by 4, so the switch has to be set before X
// and Y.
bool OMpegAudio::SetDynamicRangeX(int32_t value) {
  return dmSetAudioMember<OMpegAudio>(this, mDynamicRangeX, ValidateDynamicRangeX(value),
                                      &OMpegAudio::DynamicRangeXChanged, kOMpegAudioDynamicRangeXId);
}

bool OMpegAudio::SetDynamicRangeY(int32_t value) {
  return dmSetAudioMember<OMpegAudio>(this, mDynamicRangeY, ValidateDynamicRangeY(value),
                                      &OMpegAudio::DynamicRangeYChanged, kOMpegAudioDynamicRangeYId);
}

bool OMpegAudio::SetAudioType(int32_t value) {
  // When nothing was stored, the limits are not applied again and no row is told.
  if (!StoreAudioType(ValidateAudioType(value))) return false;
  AudioTypeChanged();
  // The type decides which of the two bit rate rows is shown, and AudioTypeChanged may have moved
  // the rate itself, so both are told along with the type.
  for (const uint32_t id : {kOAudioTypeId, kOMpegAudioBitRateChoiceId, kOAudioBitRateId})
    Notify(int32_t(id), 0, 0);
  Notify(kODataFileShownStateMessage, 0, 0);
  MakeDirty(kOAudioTypeId);
  return true;
}

bool OMpegAudio::SetBitRate(int32_t value) {
  if (!StoreBitRate(ValidateBitRate(value))) return false;
  // May change the channel count to suit the new rate, and does so before the rows hear of it.
  BitRateChanged();
  // The choice row and the number row show the same stored rate, so both are told whichever of
  // them was edited.
  Notify(int32_t(kOMpegAudioBitRateChoiceId), 0, 0);
  Notify(int32_t(kOAudioBitRateId), 0, 0);
  MakeDirty(kOMpegAudioBitRateChoiceId);
  return true;
}

// On an MPEG-1 place holder 80000 forces mono and the four highest rates force two channels. In
// between the value is just capped: 5 at 128000 gives 2, while 1 stays 1. Real and MPEG-2 assets
// keep the value given.
int32_t OMpegAudio::ValidateChannel(int32_t value) {
  if (!IsPlaceHolder() || !IsMpeg1()) return value;
  if (GetBitRate() == 80000) return 1;
  if (MpegTwoChannelRate(GetBitRate())) return 2;
  return value > 2 ? 2 : value;
}

// MPEG-1 has no surround setting here, so the value is dropped to 0, for a real asset too.
int32_t OMpegAudio::ValidateSurround(int32_t value) { return IsMpeg1() ? 0 : value; }

// With the control off the answer is 4 whatever is asked. With it on, 0 to 7 are taken, and a
// value outside, such as 8, leaves the present one in place.
int32_t OMpegAudio::ValidateDynamicRangeX(int32_t value) {
  if (mDynamicRange == 0) return 4;
  return value >= 0 && value < 8 ? value : mDynamicRangeX;
}

// Works as for X, with 0 as the value while off and 0 to 29 as the range while on.
int32_t OMpegAudio::ValidateDynamicRangeY(int32_t value) {
  if (mDynamicRange == 0) return 0;
  return value >= 0 && value < 30 ? value : mDynamicRangeY;
}

// A place holder turned MPEG-1: surround off, at most two channels, and the
// bit rate up to the next MPEG-1 rate.
void OMpegAudio::AudioTypeChanged() {
  // A real asset takes its channels and rate from the file, and MPEG-2 does not have these limits,
  // so neither is adjusted.
  if (!IsPlaceHolder() || !IsMpeg1()) return;
  SetSurround(0);
  if (mChannel > 2) SetChannel(2);
  // The rate used when no lower choice is high enough. It is also the ceiling: 400000 comes down
  // to 384000.
  int32_t rate = 384000;
  for (const dmEnumText& choice : kMpegBitRateTexts) {
    // The first match is the nearest rate upwards only because the table is sorted: 100000 passes
    // over 64000, 80000 and 96000 and stops at 128000. A rate that is already a choice finds
    // itself.
    if (choice.value >= GetBitRate() && choice.value != 384000) {
      rate = choice.value;
      break;
    }
  }
  // Set last, because BitRateChanged can then settle the channel count for the new rate: 70000
  // becomes 80000, which means mono.
  SetBitRate(rate);
}

// This runs for real assets as well as place holders. At rates without a fixed count, such as
// 128000, the channels are left alone.
void OMpegAudio::BitRateChanged() {
  if (!IsMpeg1()) return;
  if (GetBitRate() == 80000)
    SetChannel(1);
  else if (MpegTwoChannelRate(GetBitRate()))
    SetChannel(2);
}

void OMpegAudio::DynamicRangeChanged() {
  // The stored switch is already off when this runs, so the validators return the same 4 and 0
  // that are passed below. Switching on changes neither value.
  if (mDynamicRange != 0) return;
  SetDynamicRangeX(4);
  SetDynamicRangeY(0);
}

// Expects a mask with at least one bit set, as the heading is reported first in any case. A mask
// of 0x11 then adds the sampling frequency and the bit rate message.
void OMpegAudio::ReportDVDViolations(int32_t mask) {
  CMessageAction::Error(this, kDvdViolationHeading);
  for (const dmEnumText& violation : kMpegViolations)
    if (mask & violation.value) CMessageAction::Error(this, violation.text);
}

// Answers with the new path if it passes and otherwise with the present one, after reporting why
// the file itself was refused.
MString OMpegAudio::ValidateFilePath(const MString& path) {
  const MString checked = OAudio::ValidateFilePath(path);
  if (IsPlaceHolder()) return checked;
  if (checked != path) return GetFilePath();
  CMpaFile reader;
  // One call both opens the file and checks it: 0 is a pass, a negative answer means it could not
  // be opened, and a positive one is the mask of failed DVD checks.
  const int answer = reader.SetPath(path.c_str());
  reader.Close();
  if (answer == 0) return path;
  if (answer < 0) {
    MString text;
    text.Format(u"Can't open file(%s).", path);
    CMessageAction::Error(this, text);
  } else {
    ReportDVDViolations(answer);
  }
  return GetFilePath();
}

void OMpegAudio::FileChanged() {
  OAudio::FileChanged();
  if (IsPlaceHolder()) return;
  // MPEG assets keep no reader between calls, so the file is opened again here although the path
  // check has just read it.
  CMpaFile reader;
  // Any other answer leaves all members as they were, so attributes from a file that failed are
  // never mixed in.
  if (reader.SetPath(GetFilePath().c_str()) == 0) {
    // The type goes first, since the surround, channel and bit rate steps below depend on whether
    // the asset is MPEG-1. The reader's 0 is stored as 1, anything else as 2.
    SetAudioType(reader.GetMpegType() == 0 ? 1 : 2);
    SetChannel(reader.GetNumOfChannel());
    // For MPEG-1 this can set the channel count once more through BitRateChanged, which is why it
    // matters that it follows SetChannel.
    SetBitRate(reader.GetBitrate());
    SetSurround(reader.GetSurround());
    drc control;
    reader.GetMpegDRC(&control);
    // Must come before X and Y: while the switch is off their validators answer 4 and 0, and the
    // values from the file would be lost.
    SetDynamicRange(control.present ? 1 : 0);
    SetDynamicRangeX(control.X);
    SetDynamicRangeY(control.Y);
    CDuration record;
    reader.GetDuration(&record, GetFileFrameType());
    // CheckFileExists gives the file's duration a drop type in the same way before it compares.
    record.SetDropType(GetDropType());
    SetDurationRecord(record);
  }
  reader.Close();
}

CDuration OMpegAudio::GetFileDuration() {
  CMpaFile reader;
  // The stored duration is the answer unless the file opens and passes its checks.
  CDuration record = *GetDurationRecord();
  if (reader.SetPath(GetFilePath().c_str()) == 0) {
    CDuration read;
    reader.GetDuration(&read, GetFileFrameType());
    record = read;
  }
  reader.Close();
  return record;
}

void OMpegAudio::PlaceHolderChanged() {
  OAudio::PlaceHolderChanged();
  // All these rows take their editable state from the place holder flag in CanModify, so they are
  // told together.
  for (const uint32_t id :
       {kOMpegAudioBitRateChoiceId, kOAudioBitRateId, kOMpegAudioChannelId, kOMpegAudioSurroundId,
        kOMpegAudioDynamicRangeId, kOAudioTypeId, kOMpegAudioDynamicRangeXId, kOMpegAudioDynamicRangeYId})
    Notify(int32_t(id), 0, 0);
}

// A different channel count fails while the asset is used on a track;
// other differences only warn; a wrong MPEG type or a failed DVD check
// always fails.
bool OMpegAudio::CheckFileExists(message_action_t target) {
  // Both kinds pass here, plain and multichannel. Whether the file suits the MPEG type of the
  // asset is tested further down.
  if (!CheckFileOfKind(target, {kFileTypeMpegAudio, kFileTypeMpegAudioMultichannel},
                       u"This is not MPEG audio file. [%s]"))
    return false;
  const MString path = GetFilePath();
  CMpaFile reader;
  // Failed DVD checks also give a nonzero answer, but they do not stop here: the comparisons still
  // run, and the standard is checked at the end.
  if (reader.SetPath(path.c_str()) == kMpegCannotOpen) {
    reader.Close();
    dmReportFile(true, u"Can't open file. [%s]", path, target);
    return false;
  }
  const bool used = IsOnTrack();
  bool ok = true;
  // Unlike warn, this turns the verdict to false, whether or not the asset is on a track. Neither
  // of them ends the check, so later differences are still reported.
  const auto fail = [&](const char16_t* format) {
    dmReportFile(true, format, path, target);
    ok = false;
  };
  const auto warn = [&](const char16_t* format) { dmReportFile(false, format, path, target); };
  const int type = reader.GetMpegType();
  // The reader's 0 stands for MPEG-1 and its 1 for MPEG-2, against 1 and 2 in the asset. The
  // branches exclude each other, so at most one type message appears.
  if (type != 0 && type != 1)
    fail(u"This is not MPEG1 or MPEG2 Audio. [%s]");
  else if (type == 0 && GetAudioType() != 1)
    fail(u"This is not MPEG1 Audio. [%s]");
  else if (type == 1 && GetAudioType() != 2)
    fail(u"This is not MPEG2 Audio. [%s]");
  CDuration span;
  reader.GetDuration(&span, GetStartTime().GetFrameType());
  span.SetDropType(GetDropType());
  if (span != *GetDurationRecord()) warn(u"This MPEG Audio has different duration. [%s]");
  if (reader.GetNumOfChannel() != mChannel) {
    warn(u"This MPEG Audio has different number of channel. [%s]");
    // The one difference whose weight depends on use: it fails an asset on a track and is a mere
    // warning elsewhere.
    if (used) ok = false;
  }
  drc control;
  reader.GetMpegDRC(&control);
  // Control in the file calls for a stored 1, and no control calls for a stored 0. X and Y are
  // compared in the other branch, when both sides have the control on, because otherwise they mean
  // nothing.
  if (control.present != 0 ? mDynamicRange != 1 : mDynamicRange != 0) {
    warn(u"This MPEG Audio has different dynamic range. [%s]");
  } else if (control.present != 0) {
    if (control.X != mDynamicRangeX) warn(u"This MPEG Audio has different dynamic range X. [%s]");
    if (control.Y != mDynamicRangeY) warn(u"This MPEG Audio has different dynamic range Y. [%s]");
  }
  if (reader.GetSurround() != mSurround) warn(u"This MPEG Audio has different surrond . [%s]");
  // Asked before the file is closed and after all comparisons, so that a failure here does not
  // hide the other messages.
  const bool compliant = reader.CheckDVDStandard() == 0;
  reader.Close();
  if (compliant) return ok;
  dmReportFile(true, u"This MPEG Audio is not match to DVD Spec. [%s]", path, target);
  return false;
}

bool OMpegAudio::CheckSameResolution(OData* other, message_action_t target) {
  auto* o = dynamic_cast<OMpegAudio*>(SameKindOrReport(
      other, kOMpegAudioClassId, u"%s and %s(MPEG audio) are different audio type.", target));
  if (!o) return false;
  // The base result is where the verdict starts, and it reports to the general target instead of
  // the caller's. Every later comparison runs even after one has failed.
  bool ok = OData::CheckSameResolution(o, kMessageTargetGeneral);
  const MString theirs = o->GetObjectText();
  const MString own = GetObjectText();
  if (ReportDifference(u"Number of channels are different between %s(%d) and %s(%d).", o->NameOf(),
                       o->mChannel, NameOf(), mChannel, target))
    ok = false;
  if (ReportDifference(u"Surround is different between \"%s\"(%d) and \"%s\"(%d).", theirs, o->mSurround, own,
                       mSurround, target))
    ok = false;
  // Compared as on or off, so two different nonzero values do not count as a difference.
  if ((o->mDynamicRange != 0) != (mDynamicRange != 0)) {
    ReportDifference(u"Dynamic range is different between \"%s\"(%d) and \"%s\"(%d).", o->NameOf(),
                     o->mDynamicRange, NameOf(), mDynamicRange, target);
    // The switches are known to differ, so the verdict is set without looking at what the report
    // returned.
    ok = false;
  } else if (mDynamicRange != 0) {
    if (ReportDifference(u"Dynamic range X is different between \"%s\"(%d) and \"%s\"(%d).", theirs,
                         o->mDynamicRangeX, own, mDynamicRangeX, target))
      ok = false;
    if (ReportDifference(u"Dynamic range Y is different between \"%s\"(%d) and \"%s\"(%d).", theirs,
                         o->mDynamicRangeY, own, mDynamicRangeY, target))
      ok = false;
  }
  return ok;
}

int32_t OMpegAudio::IsCompatibleWith(OAudio* other) { return OAudio::IsCompatibleWith(other) ? 1 : 0; }

// Runs on the encode-list export's worker: stored members only.
void OMpegAudio::WriteScript(std::vector<MString>& lines) {
  StGlobalLock lock;
  // A real asset leaves the list untouched, since it has no encoding left to order.
  if (!IsPlaceHolder()) return;
  WriteScriptHead(lines, u"#===================== Audio(MPEG) =====================#\n",
                  IsMpeg1() ? u"MPEG1_AUDIO" : u"MPEG2_AUDIO");
  MString line;
  // The layer, the sampling rate, CRC and emphasis are fixed texts; the channels, bit rate,
  // surround and range control come from the members.
  lines.emplace_back(u"layer = 2\n");
  line.Format(u"channel = %dch\n", mChannel);
  lines.push_back(line);
  lines.emplace_back(u"sampling_rate = 48kHz\n");
  line.Format(u"bitrate = %d\n", GetBitRate());
  lines.push_back(line);
  lines.emplace_back(u"CRC = ON\n");
  lines.emplace_back(u"emphasis = No\n");
  // MPEG-1 gets no such line. A null fallback also means that a value missing from the table adds
  // nothing, where the AC-3 block would write an error line.
  const char16_t* surround = IsMpeg1() ? nullptr : dmEnumTextOf(kMpegSurroundLines, mSurround, nullptr);
  if (surround) lines.emplace_back(surround);
  if (mDynamicRange == 0) {
    lines.emplace_back(u"dynamic_range_control = Off\n");
  } else {
    // X and Y are written just while the control is on; off, they hold their reset values.
    line.Format(u"dynamic_range_control = On(X = %d, Y = %d)\n", mDynamicRangeX, mDynamicRangeY);
    lines.push_back(line);
  }
}

// The choice row belongs to this class, so its name has to be supplied here. The other names come
// from the base.
bool OMpegAudio::GetPropertyName(uint32_t id, MString& name) const {
  if (id != kOMpegAudioBitRateChoiceId) return OAudio::GetPropertyName(id, name);
  name = u"Bit rate";
  return true;
}

// All rows of this class are four-byte numbers, so the storage is treated as one here. The base
// gets the untouched pointer for its own ids.
bool OMpegAudio::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  int32_t* number = static_cast<int32_t*>(value);
  switch (id) {
    case kOMpegAudioBitRateChoiceId:
      *number = GetBitRate();
      return true;
    case kOMpegAudioChannelId:
      *number = mChannel;
      return true;
    case kOMpegAudioSurroundId:
      *number = mSurround;
      return true;
    case kOMpegAudioDynamicRangeId:
      *number = mDynamicRange;
      return true;
    case kOMpegAudioDynamicRangeXId:
      *number = mDynamicRangeX;
      return true;
    case kOMpegAudioDynamicRangeYId:
      *number = mDynamicRangeY;
      return true;
    default:
      return OAudio::GetPropertyValue(entry, id, value);
  }
}

bool OMpegAudio::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  // A null value counts as 0 for the rows of this class. The base is handed the original pointer
  // and not this number.
  const int32_t number = value ? *static_cast<const int32_t*>(value) : 0;
  switch (id) {
    case kOMpegAudioBitRateChoiceId:
      // Both bit rate rows set the same stored rate: this choice for MPEG-1, the number row for
      // MPEG-2.
      return SetBitRate(number);
    case kOMpegAudioChannelId:
      return SetChannel(number);
    case kOMpegAudioSurroundId:
      return SetSurround(number);
    case kOMpegAudioDynamicRangeId:
      return SetDynamicRange(number);
    case kOMpegAudioDynamicRangeXId:
      return SetDynamicRangeX(number);
    case kOMpegAudioDynamicRangeYId:
      return SetDynamicRangeY(number);
    default:
      return OAudio::SetPropertyValue(entry, id, value);
  }
}

bool OMpegAudio::CanModify(CPropertyEntry* entry, uint32_t id) {
  switch (id) {
    case kOMpegAudioChannelId:
    case kOMpegAudioSurroundId:
    case kOMpegAudioDynamicRangeId:
    case kOAudioTypeId:
      return IsPlaceHolder();
    case kOAudioBitRateId:
      // The two bit rate rows exclude each other: on a place holder the type opens either this one
      // or the choice, and on a real asset both are closed.
      return IsPlaceHolder() && !IsMpeg1();
    case kOMpegAudioBitRateChoiceId:
      return IsPlaceHolder() && IsMpeg1();
    case kOMpegAudioDynamicRangeXId:
    case kOMpegAudioDynamicRangeYId:
      // While the control is off an edit would be replaced by 4 or 0 anyway, so the rows stay
      // closed.
      return IsPlaceHolder() && mDynamicRange != 0;
    default:
      return OAudio::CanModify(entry, id);
  }
}

bool OMpegAudio::CanShow(CPropertyEntry* entry, uint32_t id) {
  switch (id) {
    case kOMpegAudioDynamicRangeXId:
    case kOMpegAudioDynamicRangeYId:
      // Depends on the switch alone, so a real asset shows X and Y as well when its file has the
      // control.
      return mDynamicRange != 0;
    case kOAudioBitRateId:
      // MPEG-2 shows the free number and MPEG-1 the choice below, so the rate does not appear
      // twice.
      return GetAudioType() == 2;
    case kOMpegAudioBitRateChoiceId:
      return IsMpeg1();
    default:
      return OAudio::CanShow(entry, id);
  }
}

// A script carries Bit rate as a number and never the choice.
void OMpegAudio::AddPropertyEntry(CPropertyEntry* group) {
  OAudio::AddPropertyEntry(group);
  if (!group) return;
  // Moving in or out marks the group of a script, as opposed to the property sheet.
  if (!group->GetMovingIn() && !group->GetMovingOut())
    group->AddEntry(this, kOMpegAudioBitRateChoiceId, PropertyKind("enum"), false);
  // Added for the sheet as well, where CanShow hides it for an MPEG-1 asset.
  group->AddEntry(this, kOAudioBitRateId, PropertyKind("ulng"), false);
  for (const uint32_t id : {kOMpegAudioChannelId, kOMpegAudioSurroundId, kOMpegAudioDynamicRangeId,
                            kOMpegAudioDynamicRangeXId, kOMpegAudioDynamicRangeYId})
    group->AddEntry(this, id, PropertyKind("enum"), false);
}

void OMpegAudio::AddEnum(CPropertyEntry* entry) {
  switch (entry ? entry->GetTag() : 0) {
    case kOAudioTypeId:
      dmAddEnumTexts(entry, kMpegTypeTexts);
      return;
    case kOMpegAudioBitRateChoiceId:
      // AudioTypeChanged steps through this same table, so a rate it picks is always one of the
      // choices. A rate added to it must keep the order from low to high.
      dmAddEnumTexts(entry, kMpegBitRateTexts);
      return;
    case kOMpegAudioChannelId:
      dmAddEnumTexts(entry, kAudioChannelTexts);
      return;
    case kOMpegAudioSurroundId:
      dmAddEnumTexts(entry, kMpegSurroundTexts);
      return;
    case kOMpegAudioDynamicRangeId:
      dmAddEnumTexts(entry, kMpegDynamicRangeTexts);
      return;
    case kOMpegAudioDynamicRangeXId:
      // The highest X that ValidateDynamicRangeX accepts; the two limits have to change together.
      dmAddEnumNumbers(entry, 7);
      return;
    case kOMpegAudioDynamicRangeYId:
      // The highest Y that ValidateDynamicRangeY accepts, tied to its limit of 30 in the same way.
      dmAddEnumNumbers(entry, 29);
      return;
    default:
      OAudio::AddEnum(entry);
  }
}
