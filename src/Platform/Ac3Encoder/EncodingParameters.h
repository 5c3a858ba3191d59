// EncodingParameters: the AC-3 encoder's parameter object, as the encoder
// application edits it. The public members are the coding parameters in
// their fixed order (32-bit integers, list indexes or 0/1); the object also
// keeps the paths of the output and of the six channel files, derives the
// input state flags from them, and is a property object, so its script
// text is a settings file.
#pragma once

#include <cstdint>

#include "MString.h"
#include "PropertyObject.h"

// The channel numbers of the encoder.
enum TypeOfChannel : int32_t {
  kChannelCenter = 0,
  kChannelLeft = 1,
  kChannelRight = 2,
  kChannelLeftSurround = 3,
  kChannelRightSurround = 4,
  kChannelLfe = 5,
};
inline constexpr int32_t kInputChannelCount = 6;

// Input state flags.
enum : int32_t {
  kStatePcmInput = 0x1,         // a headerless PCM input is active
  kStateChannelMissing = 0x2,   // an active channel has no file
  kStateNoOutput = 0x4,         // no output file
  kStateMixedTypes = 0x8,       // the active inputs are not all of one kind
  kStateUnacceptedType = 0x10,  // an active input is of no accepted kind
  kStateOutputNotAc3 = 0x20,    // the output's extension is not "ac3"
  kStateOutputExists = 0x40,    // the output file exists and will be replaced
};

// The kinds of input file (the input file kinds member).
enum : int32_t {
  kInputKindWav = 0,
  kInputKindAiff = 1,
  kInputKindPcm = 2,
  kInputKindMpegAudio = 3,
  kInputKindOther = 4,
};

// What GetChannelState answers for a channel.
enum : int32_t {
  kChannelStateReady = 0,       // a file of an accepted kind that exists
  kChannelStateNotFound = 1,    // an accepted kind, but no such file yet
  kChannelStateNoFile = 2,      // no path set
  kChannelStatePcm = 3,         // a headerless PCM file (accepted)
  kChannelStateUnaccepted = 4,  // not of an accepted kind
};

// A plain copy of everything an encoding run needs.
struct SEncodingRecord {
  int32_t codingMode = 7;
  int32_t lfeOn = 1;
  int32_t dataRateKbps = 448;
  int32_t sampleRate = 48000;
  int32_t bitStreamMode = 0;
  int32_t dialogueNormalization = 31;  // dB below full scale
  int32_t centerMixLevel = 0;
  int32_t surroundMixLevel = 0;
  int32_t dolbySurroundMode = 0;
  int32_t audioProductionInfo = 0;
  int32_t mixLevel = 80;
  int32_t roomType = 0;
  int32_t copyrightBit = 0;
  int32_t originalBitStream = 1;
  int32_t bandwidthLowpass = 1;
  int32_t lfeLowpass = 1;
  int32_t dcHighpass = 0;
  int32_t cutoffHz = 20000;
  int32_t outputBigEndian = 1;
  int32_t pcmBigEndian = 1;
  int32_t interleaved = 0;
  int32_t inputKind[kInputChannelCount] = {};
  MString outputPath;
  MString inputPath[kInputChannelCount];
};

class EncodingParameters : public CPropertyObject {
 public:
  EncodingParameters();
  EncodingParameters(const EncodingParameters& other);
  EncodingParameters& operator=(const EncodingParameters& other);
  ~EncodingParameters() override;

  // The coding parameters, in this order.
  int32_t m_nAudioCodingMode;
  int32_t m_nLfeOn;
  int32_t m_nDataRateIndex;
  int32_t m_nSampleRateIndex;
  int32_t m_nBitStreamMode;
  int32_t m_nDialogNormalization;
  int32_t m_nCenterMixLevel;
  int32_t m_nSurroundMixLevel;
  int32_t m_nDolbySurroundMode;
  int32_t m_nAudioProductionInfo;
  int32_t m_nMixLevel;
  int32_t m_nRoomType;
  int32_t m_nCopyrightBit;
  int32_t m_nOriginalBitStream;
  int32_t m_nCompressionCharacteristic;
  int32_t m_nRfOvermodulationProtection;
  int32_t m_nBandwidthLowpassFilter;
  int32_t m_nLfeLowpassFilter;
  int32_t m_nDcHighpassFilter;
  int32_t m_nSurroundPhaseShift;
  int32_t m_nDigitalDeemphasis;
  int32_t m_nBandwidthIndex;
  int32_t m_nOutputByteOrder;
  int32_t m_nPcmByteOrder;
  int32_t m_nSurround3dBAttenuation;
  int32_t m_nInterleaved;
  int32_t m_nInputFileKind[kInputChannelCount];
  int32_t m_nInputState;

  // The A/52 data rates in kbit/s, and the audio bandwidths in hundredths
  // of a kHz (row 0 at 48 kHz, row 1 at 44.1 and 32 kHz).
  static const uint32_t m_nDataRates[19];
  static const uint32_t m_nAudioBandwidth[2][16];

  // Every member and path back to the defaults.
  void ClearParameters();
  // The coding parameters back to their defaults for the coding mode;
  // paths, byte orders and interleave stay.
  void Reset(int32_t codingMode);
  // The lowest data rate index the coding mode's channels allow.
  int32_t GetFirstDataRateIndex() const;

  MString GetOutputName() const;  // file name with extension
  const MString& GetOutputPath() const { return mOutputPath; }
  void SetOutputPath(const MString& path);
  MString GetInputChannelName(int32_t channel) const;
  const MString& GetInputChannelPath(int32_t channel) const;
  MString GetInputChannelDirectory(int32_t channel) const;  // up to the last "/"
  void SetInputChannelPath(int32_t channel, const MString& path);
  int32_t GetChannelState(int32_t channel) const;
  bool ChannelUsedInCurrentMode(int32_t channel) const;
  void UpdateForNewAudioCodingMode(int32_t codingMode);
  // Bit n set for each active channel n without a file.
  int32_t GetUnassignedChannels() const;
  SEncodingRecord GetParameterStruct() const;
  // The input state flags again from the paths and the files on disk.
  void UpdateState();

  // The property interface (the settings file).
  MString GetObjectName() override;
  bool GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override;
  bool SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override;
  bool CanModify(CPropertyEntry* entry, uint32_t id) override;
  void AddPropertyEntry(CPropertyEntry* group) override;
  bool GetPropertyName(uint32_t id, MString& name) const override;

 private:
  int32_t* NumberMember(uint32_t id);
  MString* PathMember(uint32_t id);
  void CopyFrom(const EncodingParameters& other);

  MString mOutputPath;
  MString mInputPath[kInputChannelCount];
};

// Whether the two objects hold the same members and paths.
bool operator==(const EncodingParameters& a, const EncodingParameters& b);
