// The encoder's parameter object: defaults, tables, channel use by coding
// mode, the input state flags and the property interface of the settings
// file.
#include "EncodingParameters.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>

#include "PropertyEntry.h"
#include "QuillmarkFileType.h"

// Holds the settings of an AC-3 encoding as list indexes, flags and paths, and turns them into the
// plain record that an encoding run reads. One table ties the integer settings to their ids, names
// and members; copying, comparing, saving and loading all walk it, so they agree on what belongs
// to the object. UpdateState derives the input flags and file kinds from the paths, the mode and
// the disk, and the setters end by calling it. Code that writes the public members directly has to
// call it too before relying on the flags or taking a record.
const uint32_t EncodingParameters::m_nDataRates[19] = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                                       192, 224, 256, 320, 384, 448, 512, 576, 640};

// libavcodec's cutoff in steps of 0.5 kHz: 20 kHz down to 12.5 kHz at
// 48 kHz, 18 kHz down to 10.5 kHz at 44.1 and 32 kHz.
const uint32_t EncodingParameters::m_nAudioBandwidth[2][16] = {
    {2000, 1950, 1900, 1850, 1800, 1750, 1700, 1650, 1600, 1550, 1500, 1450, 1400, 1350, 1300, 1250},
    {1500, 1450, 1400, 1350, 1300, 1250, 1200, 1150, 1100, 1050, 1000, 950, 900, 850, 800, 750},
};

namespace {

// Channels used by each coding mode (bit n for channel n); "S" of the
// 2/1 and 3/1 modes is the Left Surround slot.
constexpr int32_t kModeChannels[8] = {
    (1 << kChannelLeft) | (1 << kChannelRight),  // 1+1
    (1 << kChannelCenter),                       // 1/0
    (1 << kChannelLeft) | (1 << kChannelRight),  // 2/0
    (1 << kChannelLeft) | (1 << kChannelCenter) | (1 << kChannelRight),
    (1 << kChannelLeft) | (1 << kChannelRight) | (1 << kChannelLeftSurround),
    (1 << kChannelLeft) | (1 << kChannelCenter) | (1 << kChannelRight) | (1 << kChannelLeftSurround),
    (1 << kChannelLeft) | (1 << kChannelRight) | (1 << kChannelLeftSurround) | (1 << kChannelRightSurround),
    (1 << kChannelLeft) | (1 << kChannelCenter) | (1 << kChannelRight) | (1 << kChannelLeftSurround) |
        (1 << kChannelRightSurround),
};
// Indexed by coding mode like kModeChannels, and each entry has to equal the number of bits set
// there: mode 5 uses Left, Center, Right and Left Surround, so 4. LFE is not counted.
constexpr int32_t kFullBandChannels[8] = {2, 1, 2, 3, 3, 4, 4, 5};

// Indexed by m_nSampleRateIndex. Index 0 also selects row 0 of m_nAudioBandwidth, the other rates
// share row 1, so the order here matters.
constexpr int32_t kSampleRates[3] = {48000, 44100, 32000};

// A property of the settings file: its id, name and member.
struct SNumberProperty {
  uint32_t id;
  const char16_t* name;
  // A pointer to member lets one static table serve every object, as in this->*p.member. Its type
  // admits only int32_t members; the paths are therefore handled separately by PathMember.
  int32_t EncodingParameters::*member;
};

// An integer setting left out of this table would be skipped by CopyFrom, operator==, the property
// calls and the settings file alike. The ids identify the values in that file, so changing one
// cuts the link to values already saved under it.
const SNumberProperty kNumberProperties[] = {
    {PropertyKind("acmd"), u"Audio Coding Mode", &EncodingParameters::m_nAudioCodingMode},
    {PropertyKind("lfe "), u"LFE On", &EncodingParameters::m_nLfeOn},
    {PropertyKind("drat"), u"Data Rate", &EncodingParameters::m_nDataRateIndex},
    {PropertyKind("srat"), u"Sample Rate", &EncodingParameters::m_nSampleRateIndex},
    {PropertyKind("bsmd"), u"Bit Stream Mode", &EncodingParameters::m_nBitStreamMode},
    {PropertyKind("dnrm"), u"Dialog Normalization", &EncodingParameters::m_nDialogNormalization},
    {PropertyKind("cmix"), u"Center Mix Level", &EncodingParameters::m_nCenterMixLevel},
    {PropertyKind("smix"), u"Surround Mix Level", &EncodingParameters::m_nSurroundMixLevel},
    {PropertyKind("dsur"), u"Dolby Surround Mode", &EncodingParameters::m_nDolbySurroundMode},
    {PropertyKind("apie"), u"Audio Production Information", &EncodingParameters::m_nAudioProductionInfo},
    {PropertyKind("mixl"), u"Mix Level", &EncodingParameters::m_nMixLevel},
    {PropertyKind("room"), u"Room Type", &EncodingParameters::m_nRoomType},
    {PropertyKind("copy"), u"Copyright Bit", &EncodingParameters::m_nCopyrightBit},
    {PropertyKind("orig"), u"Original Bit Stream", &EncodingParameters::m_nOriginalBitStream},
    {PropertyKind("comp"), u"Compression Characteristic", &EncodingParameters::m_nCompressionCharacteristic},
    {PropertyKind("rfop"), u"RF Overmodulation Protection",
     &EncodingParameters::m_nRfOvermodulationProtection},
    {PropertyKind("bwlp"), u"Bandwidth Lowpass Filter", &EncodingParameters::m_nBandwidthLowpassFilter},
    {PropertyKind("lflp"), u"LFE Lowpass Filter", &EncodingParameters::m_nLfeLowpassFilter},
    {PropertyKind("dchp"), u"DC Highpass Filter", &EncodingParameters::m_nDcHighpassFilter},
    {PropertyKind("ph90"), u"Surround Phase Shift", &EncodingParameters::m_nSurroundPhaseShift},
    {PropertyKind("demp"), u"Digital Deemphasis", &EncodingParameters::m_nDigitalDeemphasis},
    {PropertyKind("bwid"), u"Bandwidth", &EncodingParameters::m_nBandwidthIndex},
    {PropertyKind("obeo"), u"Output Big Endian", &EncodingParameters::m_nOutputByteOrder},
    {PropertyKind("pbeo"), u"PCM Big Endian", &EncodingParameters::m_nPcmByteOrder},
    {PropertyKind("s3db"), u"Surround 3 dB Attenuation", &EncodingParameters::m_nSurround3dBAttenuation},
    {PropertyKind("ilvd"), u"Interleaved Input", &EncodingParameters::m_nInterleaved},
};

constexpr uint32_t kOutputPathId = PropertyKind("outp");
// Input paths: 'inp0' .. 'inp5'.
constexpr uint32_t InputPathId(int32_t channel) { return PropertyKind("inp0") + uint32_t(channel); }
// In the order of the channel numbers, which starts with Center and not Left; the same index picks
// the path and its id.
const char16_t* const kInputPathNames[kInputChannelCount] = {
    u"Center File", u"Left File", u"Right File", u"Left Surround File", u"Right Surround File", u"LFE File"};

// Guards the array accesses of the public methods that take a channel number, so a bad number
// gives an empty answer or no action.
bool ValidChannel(int32_t channel) { return channel >= 0 && channel < kInputChannelCount; }

// The extension after the file name's last ".", lower-cased ASCII; empty
// without one.
std::u16string ExtensionOf(const MString& path) {
  std::u16string text(path.view());
  const size_t slash = text.find_last_of(u"/\\");
  const size_t dot = text.rfind(u'.');
  // A dot before the last slash belongs to a folder: "/a.b/take" has no extension, while
  // "/a.b/take.AC3" gives "ac3". A name ending in a dot gives an empty string as well.
  if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) return {};
  std::u16string ext = text.substr(dot + 1);
  for (char16_t& c : ext) {
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
  }
  return ext;
}

bool FileExists(const MString& path) {
  // Only a regular file counts, so a folder of that name is reported as absent. The empty path is
  // ruled out before stat is asked.
  struct stat st {};
  return !path.IsEmpty() && ::stat(path.ToUtf8().c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The kind of an input file: from its contents when it exists and is
// recognised, else from its extension.
int32_t InputKindOf(const MString& path) {
  if (FileExists(path)) {
    // Contents win over the name: a file recognised as WAV but named "x.pcm" is treated as WAV.
    // Headerless PCM has nothing to recognise, so it can only be found by its extension below, as
    // is the kind of a file that does not exist yet.
    switch (UQuillmarkFileType::GetFileType(path.c_str())) {
      case kFileTypeWav:
        return kInputKindWav;
      case kFileTypeAiff:
      case kFileTypeAiffCompressed:
        return kInputKindAiff;
      case kFileTypeMpegAudio:
        return kInputKindMpegAudio;
      default:
        break;
    }
  }
  const std::u16string ext = ExtensionOf(path);
  if (ext == u"wav" || ext == u"wave") return kInputKindWav;
  if (ext == u"aif" || ext == u"aiff") return kInputKindAiff;
  if (ext == u"pcm") return kInputKindPcm;
  if (ext == u"mpa" || ext == u"mp2") return kInputKindMpegAudio;
  return kInputKindOther;
}

MString NameOf(const MString& path) {
  std::u16string text(path.view());
  const size_t slash = text.find_last_of(u"/\\");
  return MString(slash == std::u16string::npos ? text : text.substr(slash + 1));
}

}  // namespace

// The integer members have no initializers of their own, so ClearParameters must give every one of
// them a value, directly or through Reset and UpdateState.
EncodingParameters::EncodingParameters() { ClearParameters(); }

// The broadcaster and notifier bases are built fresh instead of being copied from the other
// object; CopyFrom then brings over the parameters.
EncodingParameters::EncodingParameters(const EncodingParameters& other)
    : LBroadcaster(), LNotifier(), CPropertyObject(other) {
  CopyFrom(other);
}

EncodingParameters& EncodingParameters::operator=(const EncodingParameters& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

EncodingParameters::~EncodingParameters() = default;

void EncodingParameters::CopyFrom(const EncodingParameters& other) {
  for (const SNumberProperty& p : kNumberProperties) this->*p.member = other.*p.member;
  // Kinds and flags are copied as they stand, not derived again, so a copy needs no disk access
  // and shows the state the source last computed.
  std::copy(std::begin(other.m_nInputFileKind), std::end(other.m_nInputFileKind), m_nInputFileKind);
  m_nInputState = other.m_nInputState;
  mOutputPath = other.mOutputPath;
  for (int32_t c = 0; c < kInputChannelCount; ++c) mInputPath[c] = other.mInputPath[c];
}

void EncodingParameters::ClearParameters() {
  m_nAudioCodingMode = 7;
  m_nOutputByteOrder = 1;
  m_nPcmByteOrder = 1;
  m_nInterleaved = 0;
  mOutputPath = MString();
  for (int32_t c = 0; c < kInputChannelCount; ++c) {
    mInputPath[c] = MString();
    m_nInputFileKind[c] = kInputKindWav;
  }
  // Has to come last: Reset ends in UpdateState, which reads the interleave flag and the paths set
  // above. With all paths empty the result is kStateNoOutput plus kStateChannelMissing, 0x6, and
  // the file kinds stay WAV.
  Reset(m_nAudioCodingMode);
}

void EncodingParameters::Reset(int32_t codingMode) {
  // The mode is clamped and stored first because the channel count, the LFE default and the phase
  // shift default below are all taken from it.
  m_nAudioCodingMode = std::clamp(codingMode, 0, 7);
  m_nLfeOn = m_nAudioCodingMode == 7 ? 1 : 0;
  // 448 kbit/s for five channels and more, 384 for three and four, 192
  // for one and two.
  const int32_t channels = kFullBandChannels[m_nAudioCodingMode];
  // Indexes into m_nDataRates: four or five full-band channels get 15 (448), three get 14 (384),
  // one or two get 10 (192). LFE does not influence the choice.
  m_nDataRateIndex = channels >= 4 ? 15 : channels == 3 ? 14 : 10;
  m_nSampleRateIndex = 0;
  m_nBitStreamMode = 0;
  m_nDialogNormalization = 30;  // -31 dB, as libavcodec writes by default
  m_nCenterMixLevel = 1;        // -4.5 dB
  m_nSurroundMixLevel = 1;      // -6 dB
  m_nDolbySurroundMode = 0;
  m_nAudioProductionInfo = 0;
  m_nMixLevel = 25;  // 105 dB SPL
  m_nRoomType = 0;
  m_nCopyrightBit = 0;
  m_nOriginalBitStream = 1;
  m_nCompressionCharacteristic = 0;
  m_nRfOvermodulationProtection = 0;
  m_nBandwidthLowpassFilter = 1;
  m_nLfeLowpassFilter = 1;
  m_nDcHighpassFilter = 0;
  // Modes 4 to 7 are those that have a surround channel.
  m_nSurroundPhaseShift = m_nAudioCodingMode >= 4 ? 1 : 0;
  m_nDigitalDeemphasis = 0;
  m_nBandwidthIndex = 0;
  m_nSurround3dBAttenuation = 0;
  UpdateState();
}

// Counts LFE as a full channel, so the answer changes with m_nLfeOn as well as with the mode. Mode
// 1 alone gives index 0, with LFE it has two channels and gives 4; mode 7 gives 8 either way.
int32_t EncodingParameters::GetFirstDataRateIndex() const {
  // libavcodec needs more than 32 kbit/s per two channels to allocate bits.
  const int32_t channels = kFullBandChannels[std::clamp(m_nAudioCodingMode, 0, 7)] + (m_nLfeOn ? 1 : 0);
  if (channels <= 1) return 0;  // 32
  if (channels == 2) return 4;  // 64
  if (channels <= 4) return 6;  // 96
  return 8;                     // 128
}

MString EncodingParameters::GetOutputName() const { return NameOf(mOutputPath); }

void EncodingParameters::SetOutputPath(const MString& path) {
  mOutputPath = path;
  UpdateState();
}

MString EncodingParameters::GetInputChannelName(int32_t channel) const {
  return ValidChannel(channel) ? NameOf(mInputPath[channel]) : MString();
}

const MString& EncodingParameters::GetInputChannelPath(int32_t channel) const {
  // Gives an invalid channel number something to refer to after the return. For a valid channel
  // the reference is to the live member and shows later changes of the path.
  static const MString kNone;
  return ValidChannel(channel) ? mInputPath[channel] : kNone;
}

MString EncodingParameters::GetInputChannelDirectory(int32_t channel) const {
  if (!ValidChannel(channel)) return MString();
  std::u16string text(mInputPath[channel].view());
  const size_t slash = text.find_last_of(u"/\\");
  // The slash is kept, so directory and name joined give the path again: "/a/b.wav" splits into
  // "/a/" and "b.wav". A path without a slash has an empty directory.
  return MString(slash == std::u16string::npos ? std::u16string() : text.substr(0, slash + 1));
}

void EncodingParameters::SetInputChannelPath(int32_t channel, const MString& path) {
  if (!ValidChannel(channel)) return;
  mInputPath[channel] = path;
  UpdateState();
}

int32_t EncodingParameters::GetChannelState(int32_t channel) const {
  if (!ValidChannel(channel)) return kChannelStateNoFile;
  const MString& path = mInputPath[channel];
  if (path.IsEmpty()) return kChannelStateNoFile;
  const int32_t kind = InputKindOf(path);
  if (kind == kInputKindOther) return kChannelStateUnaccepted;
  // Answered before the disk is looked at, so a ".pcm" path gives this state whether or not the
  // file exists. A missing "x.wav" gets its kind from the extension and ends as
  // kChannelStateNotFound.
  if (kind == kInputKindPcm) return kChannelStatePcm;
  return FileExists(path) ? kChannelStateReady : kChannelStateNotFound;
}

bool EncodingParameters::ChannelUsedInCurrentMode(int32_t channel) const {
  // LFE is independent of the coding mode and has no bit in kModeChannels, so it must be settled
  // before the table is read.
  if (channel == kChannelLfe) return m_nLfeOn != 0;
  if (!ValidChannel(channel)) return false;
  // Mode 4 has the mask 2 + 4 + 8 = 14: shifted by 3 it leaves bit 0 set, so Left Surround is
  // used; shifted by 0 it is even, so Center is not.
  return (kModeChannels[std::clamp(m_nAudioCodingMode, 0, 7)] >> channel) & 1;
}

void EncodingParameters::UpdateForNewAudioCodingMode(int32_t codingMode) {
  m_nAudioCodingMode = std::clamp(codingMode, 0, 7);
  // Raises a rate too low for the new mode and leaves a higher one alone: going to mode 7, index 0
  // becomes 8 but 15 stays 15. Unlike Reset, this keeps the LFE switch and the other settings.
  m_nDataRateIndex = std::max(m_nDataRateIndex, GetFirstDataRateIndex());
  UpdateState();
}

int32_t EncodingParameters::GetUnassignedChannels() const {
  int32_t missing = 0;
  for (int32_t c = 0; c < kInputChannelCount; ++c) {
    // With interleaved input the Left file also carries Right, so Right needs no file. Mode 2 with
    // no paths set gives 6 (Left and Right), or 2 when interleaved.
    if (ChannelUsedInCurrentMode(c) && !(c == kChannelRight && m_nInterleaved) && mInputPath[c].IsEmpty())
      missing |= 1 << c;
  }
  return missing;
}

// Builds the flags from zero, so conditions that no longer hold drop out. It looks at the files on
// disk, which can change afterwards; the flags describe the moment of the last call.
void EncodingParameters::UpdateState() {
  int32_t flags = 0;
  if (mOutputPath.IsEmpty()) {
    flags |= kStateNoOutput;
  } else {
    if (ExtensionOf(mOutputPath) != u"ac3") flags |= kStateOutputNotAc3;
    if (FileExists(mOutputPath)) flags |= kStateOutputExists;
  }
  if (GetUnassignedChannels()) flags |= kStateChannelMissing;
  // No kind is negative, so -1 means that no active input has been seen yet. Later active inputs
  // are compared with the first one found.
  int32_t firstKind = -1;
  for (int32_t c = 0; c < kInputChannelCount; ++c) {
    // A channel without a path keeps the kind it had before; the missing file itself is already
    // covered by kStateChannelMissing.
    if (mInputPath[c].IsEmpty()) continue;
    const int32_t kind = InputKindOf(mInputPath[c]);
    // Stored before the activity check, so a file assigned to a channel the mode does not use
    // still has its kind recorded, yet it cannot set any flag.
    m_nInputFileKind[c] = kind;
    const bool active = ChannelUsedInCurrentMode(c) && !(c == kChannelRight && m_nInterleaved);
    if (!active) continue;
    if (kind == kInputKindOther) flags |= kStateUnacceptedType;
    if (kind == kInputKindPcm) flags |= kStatePcmInput;
    if (firstKind < 0)
      firstKind = kind;
    else if (kind != firstKind)
      flags |= kStateMixedTypes;
  }
  m_nInputState = flags;
}

// Replaces list indexes by real values, clamping those used for table lookups because the public
// members can hold any number. The result owns its values and has no link back, so later edits do
// not reach a record already taken.
SEncodingRecord EncodingParameters::GetParameterStruct() const {
  SEncodingRecord r;
  r.codingMode = m_nAudioCodingMode;
  r.lfeOn = m_nLfeOn;
  r.dataRateKbps = int32_t(m_nDataRates[std::clamp(m_nDataRateIndex, 0, 18)]);
  r.sampleRate = kSampleRates[std::clamp(m_nSampleRateIndex, 0, 2)];
  r.bitStreamMode = m_nBitStreamMode;
  // The setting runs from 0 to 30 and the record from 1 to 31, so the default 30 becomes 31.
  r.dialogueNormalization = std::clamp(m_nDialogNormalization, 0, 30) + 1;
  r.centerMixLevel = m_nCenterMixLevel;
  r.surroundMixLevel = m_nSurroundMixLevel;
  r.dolbySurroundMode = m_nDolbySurroundMode;
  r.audioProductionInfo = m_nAudioProductionInfo;
  r.mixLevel = 80 + std::clamp(m_nMixLevel, 0, 31);
  r.roomType = m_nRoomType;
  r.copyrightBit = m_nCopyrightBit;
  r.originalBitStream = m_nOriginalBitStream;
  r.bandwidthLowpass = m_nBandwidthLowpassFilter;
  r.lfeLowpass = m_nLfeLowpassFilter;
  r.dcHighpass = m_nDcHighpassFilter;
  // The table is in hundredths of a kHz, that is in units of 10 Hz: at 48 kHz, index 0 gives 2000
  // * 10 = 20000 Hz.
  r.cutoffHz =
      int32_t(m_nAudioBandwidth[m_nSampleRateIndex == 0 ? 0 : 1][std::clamp(m_nBandwidthIndex, 0, 15)]) * 10;
  r.outputBigEndian = m_nOutputByteOrder;
  r.pcmBigEndian = m_nPcmByteOrder;
  r.interleaved = m_nInterleaved;
  r.outputPath = mOutputPath;
  for (int32_t c = 0; c < kInputChannelCount; ++c) {
    // These are the kinds found by the last UpdateState; the files are not examined again here.
    r.inputKind[c] = m_nInputFileKind[c];
    r.inputPath[c] = mInputPath[c];
  }
  return r;
}

MString EncodingParameters::GetObjectName() { return MString(u"AC3 Parameters"); }

// Returns the address of the live member, so the property calls read and write through it; null
// means that the id is not an integer setting and the paths are tried next.
int32_t* EncodingParameters::NumberMember(uint32_t id) {
  for (const SNumberProperty& p : kNumberProperties) {
    if (p.id == id) return &(this->*p.member);
  }
  return nullptr;
}

MString* EncodingParameters::PathMember(uint32_t id) {
  if (id == kOutputPathId) return &mOutputPath;
  for (int32_t c = 0; c < kInputChannelCount; ++c) {
    if (id == InputPathId(c)) return &mInputPath[c];
  }
  return nullptr;
}

// The id decides what value must point to: an int32_t for the integer settings, an MString for the
// paths. For an unknown id it returns false and leaves value untouched.
bool EncodingParameters::GetPropertyValue(CPropertyEntry*, uint32_t id, void* value) {
  if (int32_t* number = NumberMember(id)) {
    *static_cast<int32_t*>(value) = *number;
    return true;
  }
  if (MString* path = PathMember(id)) {
    *static_cast<MString*>(value) = *path;
    return true;
  }
  return false;
}

bool EncodingParameters::SetPropertyValue(CPropertyEntry*, uint32_t id, void* value) {
  if (int32_t* number = NumberMember(id)) {
    *number = *static_cast<int32_t*>(value);
  } else if (MString* path = PathMember(id)) {
    *path = *static_cast<MString*>(value);
  } else {
    return false;
  }
  // Runs after each single property, so while a group of settings is being loaded the flags
  // reflect a partly loaded object; they fit the whole once the last property is set.
  UpdateState();
  return true;
}

bool EncodingParameters::CanModify(CPropertyEntry*, uint32_t) { return true; }

// The entry types have to match what GetPropertyValue writes for the same id: "slng" for the
// int32_t settings, "text" for the MString paths.
void EncodingParameters::AddPropertyEntry(CPropertyEntry* group) {
  for (const SNumberProperty& p : kNumberProperties) group->AddEntry(this, p.id, PropertyKind("slng"), false);
  group->AddEntry(this, kOutputPathId, PropertyKind("text"), false);
  for (int32_t c = 0; c < kInputChannelCount; ++c)
    group->AddEntry(this, InputPathId(c), PropertyKind("text"), false);
}

bool EncodingParameters::GetPropertyName(uint32_t id, MString& name) const {
  for (const SNumberProperty& p : kNumberProperties) {
    if (p.id == id) {
      name = MString(p.name);
      return true;
    }
  }
  if (id == kOutputPathId) {
    name = MString(u"Output File");
    return true;
  }
  for (int32_t c = 0; c < kInputChannelCount; ++c) {
    if (id == InputPathId(c)) {
      name = MString(kInputPathNames[c]);
      return true;
    }
  }
  // Ids that are not in this object's own lists are left to the base class.
  return CPropertyObject::GetPropertyName(id, name);
}

// File kinds and state flags are left out because they are derived and depend on the disk; two
// objects with equal settings and paths are equal even if their flags were computed at different
// times.
bool operator==(const EncodingParameters& a, const EncodingParameters& b) {
  for (const SNumberProperty& p : kNumberProperties) {
    if (a.*p.member != b.*p.member) return false;
  }
  if (a.GetOutputPath() != b.GetOutputPath()) return false;
  for (int32_t c = 0; c < kInputChannelCount; ++c) {
    if (a.GetInputChannelPath(c) != b.GetInputChannelPath(c)) return false;
  }
  return true;
}
