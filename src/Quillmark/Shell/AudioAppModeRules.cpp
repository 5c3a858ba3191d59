// The audio application mode's records, controls and storing.
#include "AudioAppModeRules.h"

#include <charconv>
#include <iterator>
#include <string>
#include <vector>

#include "Messager.h"
#include "OAudio.h"
#include "OTitle.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OVTS.h"

// Edits the audio settings of up to eight streams through one scratch record per stream and a
// table of control states. Load fills the records and keeps the stored byte and multichannel
// record, on which Store later builds, so it has to run before OnOK. ShowStream copies a record
// into the controls and ReadControls copies the controls back. Choosing a stream or mode therefore
// reads the controls first, because showing overwrites them.
const SAudioAppChannelRow kAudioAppChannelRows[kAudioAppChannels] = {
    {1002, {1004, 0, 0, 0}, {1006, 0, 0, 0}},
    {1008, {1009, 0, 0, 0}, {1011, 0, 0, 0}},
    {1012, {1014, 1016, 1018, 1020}, {1026, 1027, 1022, 1024}},
    {1031, {1033, 1034, 1037, 1038}, {1039, 1040, 1029, 1028}},
    {1043, {1044, 1045, 1046, 1047}, {1048, 1049, 1042, 1041}},
};

namespace {

constexpr const char16_t* kAudioTypeItems[] = {u"Not Specified", u"Language"};
constexpr const char16_t* kExtensionItems[] = {u"Not Specified", u"Normal Captions", u"Visually Impaired",
                                               u"Director's Comments 1", u"Director's Comments 2"};
constexpr const char16_t* kModeItems[] = {u"Not Specified", u"Karaoke", u"Surround"};
constexpr const char16_t* kVersionItems[] = {u"0", u"1", u"2", u"3"};
constexpr const char16_t* kTypeItems[] = {u"Solo", u"Duet"};
constexpr const char16_t* kAssignmentItems[] = {u"2/0 (010b)", u"3/0 (011b)", u"2/1 (100b)",
                                                u"3/1 (101b)", u"2/2 (110b)", u"3/2 (111b)"};
constexpr const char16_t* kCodingTexts[] = {u"Dolby AC-3", u"MPEG 1 Audio", u"MPEG 2 Audio", u"Linear PCM",
                                            u"DTS Audio"};
constexpr const char16_t kNotSpecified[] = u"Not Specified";

// The content texts a row can take.
constexpr const char16_t* kContents1And2[] = {u"Guide Vocal 1", u"Guide Vocal 2", u"Guide Melody 1",
                                              u"Guide Melody 2"};
constexpr const char16_t* kContentsA[] = {u"Guide Vocal 1", u"Guide Vocal 2", u"Guide Melody A",
                                          u"Sound Effect A"};
constexpr const char16_t* kContentsB[] = {u"Guide Vocal 1", u"Guide Vocal 2", u"Guide Melody B",
                                          u"Sound Effect B"};

// Per AC-3 channel assignment (2/0 to 3/2): the rows enabled and the texts
// of ACH2 and ACH3 (null: left as they are).
struct SAssignmentRows {
  // Counted from ACH0: 3 enables ACH0, ACH1 and ACH2.
  int32_t rows;
  const char16_t* const* ach2;
  const char16_t* const* ach3;
};
// Indexed by the assignment combo's selection, so the order must match kAssignmentItems. Selection
// 4 is 2/2: four rows, with the A texts on ACH2 and the B texts on ACH3.
constexpr SAssignmentRows kAssignmentRows[] = {
    {2, nullptr, nullptr},       {3, kContents1And2, nullptr}, {3, kContentsA, nullptr},
    {4, kContentsA, kContentsA}, {4, kContentsA, kContentsB},  {5, kContents1And2, kContentsA},
};

// The lowest AC-3 channel mode with a layout of its own (3/0); lower
// modes share the first (2/0).
constexpr int32_t kFirstLayoutMode = 3;
constexpr int32_t kLastLayoutMode = 7;
// A karaoke stream's stored channel assignment is the code the assignment
// combo names: 2/0 is 010b, so the layout's index plus two.
constexpr int32_t kAssignmentCodeOfFirstLayout = 2;
// The surround field's value for a stream suited to Dolby Surround.
constexpr int32_t kDolbySurroundField = 2;

template <size_t N>
std::vector<MString> Items(const char16_t* const (&texts)[N]) {
  return std::vector<MString>(std::begin(texts), std::end(texts));
}

// The record's index of content k of channel row r.
int32_t ContentIndex(int32_t row, int32_t k) { return row < 2 ? row : 2 + (row - 2) * 4 + k; }
// Rows 0 and 1 hold one content and rows 2 to 4 hold four, 14 in all. ContentIndex packs them
// without gaps: row 3, k 1 gives 2 + 4 + 1 = 7.
int32_t ContentsOf(int32_t row) { return row < 2 ? 1 : 4; }

// Meant for rows 2 to 4 only, as it writes four labels and the first two rows have id 0 in their
// last three places.
void SetRowTexts(CControlTable& controls, int32_t row, const char16_t* const* texts) {
  if (!texts) return;
  for (int32_t k = 0; k < 4; ++k) controls.SetText(kAudioAppChannelRows[row].contentLabels[k], texts[k]);
}

}  // namespace

CAudioAppModeRules::CAudioAppModeRules(OVTS* titleSet) : mTitleSet(titleSet) {
  OTitle* title = titleSet ? titleSet->GetTitleWithMostAudioStreams() : nullptr;
  const int32_t count = title ? title->GetAudioStreamCount() : 0;
  // The records and stored values are arrays of kMostStreams, so a larger count would index past
  // their end.
  mStreamCount = count < 0 ? 0 : (count > kMostStreams ? kMostStreams : count);

  mControls[kAudioAppAudioType].items = Items(kAudioTypeItems);
  mControls[kAudioAppExtension].items = Items(kExtensionItems);
  mControls[kAudioAppMode].items = Items(kModeItems);
  mControls[kAudioAppVersion].items = Items(kVersionItems);
  mControls[kAudioAppType].items = Items(kTypeItems);
  mControls.SetText(kAudioAppExtensionLabel, u"Ext:");
  mControls.SetText(kAudioAppVersionLabel, u"Version:");
  mControls.SetText(kAudioAppTypeLabel, u"Type:");
  mControls.SetText(kAudioAppMcIntro, u"MC Intro");
  mControls.SetText(kAudioAppDolbySurround, u"Suitable for Dolby Surround Decoding");
  for (int32_t row = 0; row < kAudioAppChannels; ++row) {
    const SAudioAppChannelRow& controls = kAudioAppChannelRows[row];
    mControls.SetText(controls.label, MString(u"ACH") + MString::FromUtf8(std::to_string(row)));
    // Bounded by ContentsOf so that the unused places with id 0 are not written as controls.
    for (int32_t k = 0; k < ContentsOf(row); ++k) mControls.SetText(controls.boxes[k], u"Exists");
  }
  mControls.SetText(kAudioAppChannelRows[0].contentLabels[0], u"Guide Melody");
  mControls.SetText(kAudioAppChannelRows[1].contentLabels[0], u"Guide Melody");
  // Starting texts only for ACH2 and ACH3, which SetChannelRows may replace by assignment; the
  // texts of ACH4 are set nowhere else.
  SetRowTexts(mControls, 2, kContents1And2);
  SetRowTexts(mControls, 3, kContentsA);
  SetRowTexts(mControls, 4, kContentsB);
}

OVTS* CAudioAppModeRules::GetTitleSet() const { return mTitleSet.Get(); }

MString CAudioAppModeRules::CodingText(int32_t kind) {
  // The table covers kinds 0 to 4, so kAudioCodingNone (5) comes out as "Unknown".
  return kind >= 0 && kind < int32_t(std::size(kCodingTexts)) ? MString(kCodingTexts[kind])
                                                              : MString(u"Unknown");
}

// ---- loading ------------------------------------------------------------------------

bool CAudioAppModeRules::Load() {
  mProblems = MString();
  // A stream with a problem does not stop the loop, so the text gathers the problems of all
  // streams.
  for (int32_t n = 0; n < mStreamCount; ++n) LoadStream(n);
  return mProblems.IsEmpty();
}

void CAudioAppModeRules::LoadStream(int32_t n) {
  OVTS* set = mTitleSet.Get();
  SAudioAppRecord& record = mRecords[size_t(n)];
  // The values kept in the title set are read before the stream is looked up, so they are loaded
  // even when the stream is not found.
  record.extension = set->GetAudioLanguageCodeExtension(n);
  record.mode = set->GetAudioApplicationMode(n);
  const uint8_t stored = uint8_t(set->GetAudioApplicationInformation(n));
  mStoredBytes[size_t(n)] = stored;
  if (record.mode == kAudioAppModeKaraoke) {
    // Version is in bits 2 and 3, the intro flag in bit 1 and solo or duet in bit 0. A stored 0x09
    // gives version 2, no intro, duet.
    record.version = (stored >> 2) & 3;
    record.type = stored & 1;
    record.mcIntro = (stored & 2) != 0;
  } else if (record.mode == kAudioAppModeSurround) {
    // Bits 2 and 3 again, here with another meaning: 0x08 gives 2 and sets the flag, 0x04 gives 1
    // and does not.
    record.dolbySurround = ((stored >> 2) & 3) == kDolbySurroundField;
  }
  // A reference, so the call below fills the kept copy that Store starts from.
  CMultiChannelAudioAttr& extension = mStoredExtensions[size_t(n)];
  set->GetAudioMultiChannelExtension(n, extension);
  for (int32_t row = 0; row < kAudioAppChannels; ++row) {
    const uint8_t flags = extension.GetChannel(row);
    if (row < 2) {
      record.contents[size_t(row)] = (flags & 1) != 0;
      continue;
    }
    // The first content is the highest of the four bits: flags 0x0A (1010b) set contents 0 and 2
    // of the row.
    for (int32_t k = 0; k < 4; ++k) record.contents[size_t(ContentIndex(row, k))] = (flags >> (3 - k)) & 1;
  }

  ooObj* found = nullptr;
  set->GetReferenceAudioStream(found, n, false);
  auto* stream = dynamic_cast<OAudioStream*>(found);
  // The cast yields null both for no object and for an object of another type. On a first load the
  // record then keeps its defaults, coding "Unknown" and karaoke not allowed.
  if (!stream) {
    mProblems += MString::FromUtf8("Audio Stream#" + std::to_string(n) + " has problem(s)\n");
    return;
  }
  auto* audio = dynamic_cast<OAudio*>(stream->GetFirstAudioData());
  record.codingKind = audio ? audio->GetAudioType() : kAudioCodingNone;
  record.channelLayout = 0;
  record.karaokeAllowed = false;
  if (auto* ac3 = dynamic_cast<OAC3Audio*>(audio)) {
    const int32_t mode = ac3->GetChannel();
    // Modes 3 to 7 become layouts 1 to 5, so 3/0 gives 1 and 3/2 gives 5; any other mode stays at
    // layout 0.
    if (mode >= kFirstLayoutMode && mode <= kLastLayoutMode)
      record.channelLayout = mode - kFirstLayoutMode + 1;
    // The only place that can allow karaoke; for the other codings the flag keeps the false set
    // above.
    record.karaokeAllowed = ac3->IsKaraoke();
  } else if (auto* pcm = dynamic_cast<OPcmAudio*>(audio)) {
    record.channelLayout = pcm->GetChannel();
  } else if (auto* mpeg = dynamic_cast<OMpegAudio*>(audio)) {
    record.channelLayout = mpeg->GetChannel();
  } else if (auto* dts = dynamic_cast<ODtsAudio*>(audio)) {
    record.channelLayout = dts->GetChannel();
  }
  if (stream->HasLanguage()) {
    record.audioType = 1;
    record.languageName = stream->GetLanguage();
  } else {
    record.audioType = 0;
    // ShowStream compares the name with this same text to decide whether the extension can be
    // edited, so the two must stay alike.
    record.languageName = MString(kNotSpecified);
  }
}

// ---- the controls -------------------------------------------------------------------

void CAudioAppModeRules::SetUpControls() {
  // These three only display what the stream's asset says; ReadControls does not copy them back
  // into the record.
  mControls.Enable(kAudioAppAudioType, false);
  mControls.Enable(kAudioAppLanguage, false);
  mControls.Enable(kAudioAppAssignment, false);
  SControlState& chooser = mControls[kAudioAppStream];
  // Streams without data are left out, so an item's position is not its stream number: with data
  // in streams 0 and 2 only, item 1 reads "2".
  chooser.items.clear();
  for (int32_t n = 0; n < mStreamCount; ++n)
    if (mTitleSet->AudioStreamHasData(n)) chooser.items.push_back(MString::FromUtf8(std::to_string(n)));
  chooser.selection = chooser.items.empty() ? -1 : 0;
  // Works with no streams too, since the record array has its full size and record 0 then holds
  // the defaults.
  ShowStream(0);
}

void CAudioAppModeRules::ShowStream(int32_t n) {
  // Set before ShowModeView, which takes its record from this member.
  mCurrentStream = n;
  const SAudioAppRecord& record = mRecords[size_t(n)];
  mControls.SetText(kAudioAppCoding, CodingText(record.codingKind));
  mControls[kAudioAppAudioType].selection = record.audioType;
  mControls.Enable(kAudioAppExtension, record.languageName != MString(kNotSpecified));
  mControls[kAudioAppExtension].selection = record.extension;
  mControls[kAudioAppMode].selection = record.mode;
  // Also needed before ShowModeView: if this record's own karaoke mode is refused, the fallback
  // must be judged by this stream's mode and not by that of the stream shown before.
  mCurrentMode = record.mode;

  SControlState& assignment = mControls[kAudioAppAssignment];
  if (record.codingKind == kAudioCodingAc3) {
    // One item for each entry of kAssignmentRows, so that the selection below can serve as the
    // index there. Other codings get a single item with the bare channel value.
    assignment.items = Items(kAssignmentItems);
  } else {
    assignment.items = {MString::FromUtf8(std::to_string(record.channelLayout))};
  }
  assignment.selection = record.codingKind == kAudioCodingAc3 ? record.channelLayout : 0;

  mControls[kAudioAppLanguage].items = {record.languageName};
  mControls[kAudioAppLanguage].selection = 0;
  ShowLanguageControls(record.audioType);
  ShowModeView();
}

void CAudioAppModeRules::ShowLanguageControls(int32_t audioType) {
  for (const int32_t id : {kAudioAppLanguage, kAudioAppExtensionLabel, kAudioAppExtension})
    mControls.Show(id, audioType != 0);
}

// Acts on the mode combo's selection rather than on the record's mode, so it serves both a newly
// shown stream and a change by the user.
void CAudioAppModeRules::ShowModeView() {
  const SAudioAppRecord& record = mRecords[size_t(mCurrentStream)];
  const auto showKaraoke = [this](bool shown) {
    for (const int32_t id :
         {kAudioAppVersionLabel, kAudioAppVersion, kAudioAppTypeLabel, kAudioAppType, kAudioAppMcIntro})
      mControls.Show(id, shown);
  };
  SControlState& mode = mControls[kAudioAppMode];
  switch (mode.selection) {
    case kAudioAppModeKaraoke:
      if (record.karaokeAllowed) {
        mControls.Show(kAudioAppDolbySurround, false);
        showKaraoke(true);
      } else {
        CMessager::Message(record.codingKind != kAudioCodingAc3
                               ? MString(u"Karaoke Mode -> Only AC-3 now")
                               : MString(u"Audio must be encoded with this option - bsmod(7:voice over)"));
        // Goes back to the last accepted mode: from surround (2), a refused karaoke choice returns
        // to 2. If karaoke was itself the last mode, as when a record is loaded with it, there is
        // nothing to return to and the mode becomes none.
        mode.selection = mCurrentMode == kAudioAppModeKaraoke ? kAudioAppModeNone : mCurrentMode;
      }
      break;
    case kAudioAppModeSurround:
      showKaraoke(false);
      mControls.Show(kAudioAppDolbySurround, true);
      break;
    default:
      showKaraoke(false);
      mControls.Show(kAudioAppDolbySurround, false);
      break;
  }
  SetControlsFromRecord(record);
  // Taken after the switch so that a refused choice is not remembered as the current mode.
  mCurrentMode = mode.selection;
  // Must follow the switch as well, because it reads the combo's final selection.
  SetChannelRows(record);
}

void CAudioAppModeRules::SetControlsFromRecord(const SAudioAppRecord& record) {
  mControls[kAudioAppVersion].selection = record.version;
  mControls[kAudioAppType].selection = record.type;
  mControls.SetCheck(kAudioAppMcIntro, record.mcIntro ? 1 : 0);
  mControls.SetCheck(kAudioAppDolbySurround, record.dolbySurround ? 1 : 0);
  mControls[kAudioAppExtension].selection = record.extension;
  for (int32_t row = 0; row < kAudioAppChannels; ++row)
    for (int32_t k = 0; k < ContentsOf(row); ++k)
      mControls.SetCheck(kAudioAppChannelRows[row].boxes[k], record.contents[size_t(ContentIndex(row, k))]);
}

void CAudioAppModeRules::SetChannelRows(const SAudioAppRecord& record) {
  // Stays 0, which disables every row, unless the mode is karaoke and the stream is AC-3.
  int32_t rows = 0;
  if (mControls.At(kAudioAppMode).selection == kAudioAppModeKaraoke && record.codingKind == kAudioCodingAc3) {
    const int32_t selected = mControls.At(kAudioAppAssignment).selection;
    if (selected >= 0 && selected < int32_t(std::size(kAssignmentRows))) {
      const SAssignmentRows& layout = kAssignmentRows[selected];
      rows = layout.rows;
      // A null list leaves the labels as they are, so a row that is disabled for this layout may
      // still show the texts of an earlier one.
      SetRowTexts(mControls, 2, layout.ach2);
      SetRowTexts(mControls, 3, layout.ach3);
    }
  }
  for (int32_t row = 0; row < kAudioAppChannels; ++row) {
    const SAudioAppChannelRow& controls = kAudioAppChannelRows[row];
    // Layout 3/0 has rows = 3, so ACH0 to ACH2 are enabled and ACH3 and ACH4 disabled.
    const bool enabled = row < rows;
    mControls.Enable(controls.label, enabled);
    for (int32_t k = 0; k < ContentsOf(row); ++k) {
      mControls.Enable(controls.contentLabels[k], enabled);
      mControls.Enable(controls.boxes[k], enabled);
    }
  }
}

void CAudioAppModeRules::ReadControls(int32_t n) {
  SAudioAppRecord& record = mRecords[size_t(n)];
  record.extension = mControls.At(kAudioAppExtension).selection;
  record.mode = mControls.At(kAudioAppMode).selection;
  record.version = mControls.At(kAudioAppVersion).selection;
  record.type = mControls.At(kAudioAppType).selection;
  record.mcIntro = mControls.At(kAudioAppMcIntro).check != 0;
  // The box keeps its check while hidden, so it counts only in surround mode.
  record.dolbySurround =
      record.mode == kAudioAppModeSurround && mControls.At(kAudioAppDolbySurround).check != 0;
  if (record.mode == kAudioAppModeKaraoke) {
    for (int32_t row = 0; row < kAudioAppChannels; ++row)
      for (int32_t k = 0; k < ContentsOf(row); ++k)
        record.contents[size_t(ContentIndex(row, k))] =
            mControls.At(kAudioAppChannelRows[row].boxes[k]).check != 0;
    // Leaves before the clearing below, which is for the other modes.
    return;
  }
  // Outside karaoke the record drops the karaoke values, whatever the hidden or disabled controls
  // still hold.
  record.contents.fill(false);
  record.version = 0;
  record.type = 0;
  record.mcIntro = false;
}

// ---- the handlers ---------------------------------------------------------------------

void CAudioAppModeRules::OnStreamChosen() {
  // mCurrentStream is still the stream being left, so its edits are kept before the controls are
  // filled anew.
  ReadControls(mCurrentStream);
  const SControlState& chooser = mControls.At(kAudioAppStream);
  if (chooser.selection < 0 || chooser.selection >= int32_t(chooser.items.size())) return;
  // The stream number comes from the item's text, since the list can skip streams and positions
  // then do not match.
  const std::string text = chooser.items[size_t(chooser.selection)].ToUtf8();
  int32_t stream = 0;
  const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), stream);
  // Text that is not a number, or a number outside the loaded streams, leaves the present stream
  // shown.
  if (fault != std::errc() || stream < 0 || stream >= mStreamCount) return;
  ShowStream(stream);
}

void CAudioAppModeRules::OnModeChanged() {
  // Reading comes first because ShowModeView sets the controls from the record. On leaving karaoke
  // the record is cleared here, so the karaoke boxes come back empty.
  ReadControls(mCurrentStream);
  ShowModeView();
}

void CAudioAppModeRules::OnAudioTypeChanged() {
  // Changes only which language controls are visible; the record keeps its audio type.
  ShowLanguageControls(mControls.At(kAudioAppAudioType).selection);
}

void CAudioAppModeRules::OnOK() {
  // Only the shown stream can have edits not yet in its record; the others were read when the user
  // left them.
  ReadControls(mCurrentStream);
  for (int32_t n = 0; n < mStreamCount; ++n) Store(n);
}

// The byte and the multichannel record start from what was stored when the
// dialog loaded: setting a new mode clears the title set's own.
void CAudioAppModeRules::Store(int32_t n) {
  OVTS* set = mTitleSet.Get();
  const SAudioAppRecord& record = mRecords[size_t(n)];
  set->SetAudioLanguageCodeExtension(n, record.extension);
  // Has to come before the application byte and the multichannel record are set, or the clearing
  // would wipe what was just written.
  set->SetAudioApplicationMode(n, record.mode);

  // Read as karaoke, the byte keeps every field.
  CAudioAppInfo info;
  info.Unpack(kAudioAppModeKaraoke, mStoredBytes[size_t(n)]);
  const bool ac3 = record.codingKind == kAudioCodingAc3;
  // For AC-3, layout 0 (2/0) is written as 2 (010b) and layout 5 (3/2) as 7 (111b). Other codings
  // pass their channel value unchanged.
  info.SetChannelAssignment(ac3 ? record.channelLayout + kAssignmentCodeOfFirstLayout : record.channelLayout);
  // A karaoke record on a stream that does not allow karaoke leaves these fields as they were
  // unpacked from the stored byte.
  if (record.mode == kAudioAppModeKaraoke && record.karaokeAllowed) {
    info.SetVersion(record.version);
    info.SetSoloDuet(record.type != 0);
    info.SetMultichannelIntro(record.mcIntro);
  } else if (record.mode == kAudioAppModeSurround) {
    info.SetSurroundField(record.dolbySurround ? kDolbySurroundField : 0);
  }
  set->SetAudioApplicationInformation(n, int16_t(info.GetByte()));

  CMultiChannelAudioAttr extension;
  mStoredExtensions[size_t(n)].CopyTo(extension);
  for (int32_t row = 0; row < kAudioAppChannels; ++row) {
    uint8_t flags = 0;
    if (row < 2) {
      flags = record.contents[size_t(row)] ? 1 : 0;
    } else {
      // The reverse of the bit order in LoadStream: contents 0 and 2 give 8 + 2 = 0x0A.
      for (int32_t k = 0; k < 4; ++k)
        if (record.contents[size_t(ContentIndex(row, k))]) flags |= uint8_t(1 << (3 - k));
    }
    extension.SetChannel(row, flags);
  }
  set->SetAudioMultiChannelExtension(n, extension);
}
