// Audio assets:
// OAudio (90): an audio data file, its coding and bit rate;
// OAC3Audio (91), OPcmAudio (92), OMpegAudio (93) and ODtsAudio (94):
// the kinds, each with the attributes of its coding.
#pragma once

#include "OData.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

class CAC3File;
class CDtsFile;
class CExportFilePathList;

inline constexpr int32_t kOAudioClassId = 90;
inline constexpr int32_t kOAC3AudioClassId = 91;
inline constexpr int32_t kOPcmAudioClassId = 92;
inline constexpr int32_t kOMpegAudioClassId = 93;
inline constexpr int32_t kODtsAudioClassId = 94;

inline constexpr uint32_t kOAudioTypeId = 0x5AC02328;
inline constexpr uint32_t kOAudioBitRateId = 0x5AC02332;
inline constexpr uint32_t kOAC3AudioChannelId = 0x5AC0238C;
inline constexpr uint32_t kOAC3AudioLFEOnId = 0x52C0238D;
inline constexpr uint32_t kOAC3AudioBsmodId = 0x5AC0238E;
inline constexpr uint32_t kOPcmAudioChannelId = 0x5AC023F0;
inline constexpr uint32_t kOPcmAudioQuantizationId = 0x5AC023FA;
inline constexpr uint32_t kOPcmAudioSamplingRateId = 0x5AC02404;
inline constexpr uint32_t kOPcmAudioEmphasisId = 0x52C0240E;
inline constexpr uint32_t kOPcmAudioMuteId = 0x52C02418;
inline constexpr uint32_t kOPcmAudioDynamicRangeXId = 0x5AC02419;
inline constexpr uint32_t kOPcmAudioDynamicRangeYId = 0x5AC0241A;
inline constexpr uint32_t kOMpegAudioChannelId = 0x5AC02454;
inline constexpr uint32_t kOMpegAudioSurroundId = 0x5AC0245E;
inline constexpr uint32_t kOMpegAudioDynamicRangeId = 0x5AC02468;
inline constexpr uint32_t kOMpegAudioDynamicRangeXId = 0x5AC02472;
inline constexpr uint32_t kOMpegAudioDynamicRangeYId = 0x5AC0247C;
// A row of the property list, never stored: an MPEG-1 asset's bit rate as
// a choice of values.
inline constexpr uint32_t kOMpegAudioBitRateChoiceId = 0x5AC02486;
inline constexpr uint32_t kODtsAudioChannelId = 0x5AC024B8;
inline constexpr uint32_t kODtsAudioLFEOnId = 0x52C024B9;
inline constexpr uint32_t kODtsAudioAcmodId = 0x5AC024BA;

class OAudio : public ODataFile {
  DM_PERSISTENT_CLASS(OAudio);
  DM_PROPERTY_INTERFACE();

 public:
  explicit OAudio(int32_t audioType = 0, int32_t bitRate = 0) : mAudioType(audioType), mBitRate(bitRate) {}

  // Each true when the stored value changed (hook run, notified, marked).
  virtual bool SetAudioType(int32_t value);
  virtual bool SetBitRate(int32_t value);
  virtual int32_t ValidateAudioType(int32_t value) { return value; }
  virtual int32_t ValidateBitRate(int32_t value) { return value; }
  virtual void AudioTypeChanged() {}
  virtual void BitRateChanged() {}
  virtual int32_t GetAudioType() { return mAudioType; }
  virtual int32_t GetBitRate() { return mBitRate; }
  // The file's span in the frame rate of the asset's resolution; a default
  // record here (each kind reads its file).
  virtual CDuration GetFileDuration();
  // 1 when the other asset can go with this one: the kind's comparison
  // passes (its messages sent) and the audio types are equal.
  virtual int32_t IsCompatibleWith(OAudio* other);
  // Whether an audio play of a stream under a track uses the asset.
  bool IsOnTrack();

  // The File path, as file kind 3.
  void CollectFiles(CExportFilePathList* list) override;
  // The duration read again from the file in the new frame rate (a PAL
  // asset then shows no drop frame).
  void ResolutionChanged() override;
  void PlaceHolderChanged() override;

 protected:
  // The frame type of the asset's resolution: 25 frames a second for PAL,
  // else 30.
  frame_type_t GetFileFrameType();
  // The verification's first steps: the file is there and of one of the
  // kinds; else false, the error (filled with the path) sent to the target.
  bool CheckFileOfKind(message_action_t target, std::initializer_list<int32_t> fileKinds,
                       const char16_t* otherKindText);
  // Store the value when it differs from the stored one; true then. Nothing
  // else happens (the MPEG kind notifies its own way).
  bool StoreAudioType(int32_t value);
  bool StoreBitRate(int32_t value);
  // The asset's name, as the messages give it.
  MString NameOf();
  // The other asset when it is of the class; else null, reported to the
  // target as the format filled with the other's name and this name.
  OAudio* SameKindOrReport(OData* other, int32_t classId, const char16_t* format, message_action_t target);
  // A comparison's error, sent by this asset to the target, when the two
  // values differ: the format filled with the other's text and value, then
  // this asset's (without the values when asked). True when they differ.
  bool ReportDifference(const char16_t* format, const MString& otherText, int32_t otherValue,
                        const MString& ownText, int32_t ownValue, message_action_t target,
                        bool withValues = true);
  // The Bit rate row: a choice in the sheet, a number in a script moving in
  // or out.
  void AddBitRateEntry(CPropertyEntry* group);

 private:
  int32_t mAudioType;
  int32_t mBitRate;
};

// The overrides every audio kind makes of its file and its checks.
#define DM_AUDIO_KIND_OVERRIDES()                                           \
  CDuration GetFileDuration() override;                                     \
  int32_t IsCompatibleWith(OAudio* other) override;                         \
  bool CheckSameResolution(OData* other, message_action_t target) override; \
  void PlaceHolderChanged() override;                                       \
  MString ValidateFilePath(const MString& path) override;                   \
  void FileChanged() override;                                              \
  void WriteScript(std::vector<MString>& lines) override;                   \
  bool CheckFileExists(message_action_t target) override

class OAC3Audio : public OAudio {
  DM_PERSISTENT_CLASS(OAC3Audio);
  DM_PROPERTY_INTERFACE();

 public:
  // Audio type 0, 384000 bits a second.
  OAC3Audio();
  ~OAC3Audio() override;
  // Each true when the stored value changed. A place holder's channel mode
  // is held to what its bit rate allows.
  bool SetChannel(int32_t mode);
  bool SetLFEOn(uint8_t flag);
  bool SetBsmod(int32_t mode);
  int32_t ValidateChannel(int32_t mode);
  int32_t GetChannel() const { return mChannel; }
  bool GetLFEOn() const { return mLFEOn != 0; }
  int32_t GetBsmod() const { return mBsmod; }
  virtual void ChannelChanged() {}
  virtual void LFEOnChanged() {}
  virtual void BsmodChanged() {}
  // Channels of the coding mode, the LFE channel counted when asked and
  // present; -1 for a mode above 7.
  int32_t GetNumberOfChannels(bool withLFE);
  // Voice over (Bsmod 7) on two or more front channels.
  bool IsKaraoke();
  DM_AUDIO_KIND_OVERRIDES();
  void BitRateChanged() override;

 private:
  // The reader of the asset's files, made on first use; it keeps the last
  // analysis, which FileChanged reads.
  CAC3File& Reader();
  // Opens and analyses the path with the reader: false when either fails.
  bool Analyse(const MString& path);

  int32_t mChannel = 2;
  uint8_t mLFEOn = 0;
  int32_t mBsmod = 0;
  std::unique_ptr<CAC3File> mReader;
};

class OPcmAudio : public OAudio {
  DM_PERSISTENT_CLASS(OPcmAudio);
  DM_PROPERTY_INTERFACE();

 public:
  // Audio type 3, bit rate 0.
  OPcmAudio() : OAudio(3, 0) {}
  // Each true when the stored value changed; a dynamic range parameter out
  // of its range (X 0 to 7, Y 0 to 29) keeps the current one.
  virtual bool SetChannel(int32_t value);
  virtual bool SetQuantization(int32_t value);
  virtual bool SetSamplingRate(int32_t value);
  virtual bool SetEmphasis(uint8_t value);
  virtual bool SetMute(uint8_t value);
  virtual bool SetDynamicRangeX(int32_t value);
  virtual bool SetDynamicRangeY(int32_t value);
  virtual int32_t ValidateChannel(int32_t value) { return value; }
  virtual int32_t ValidateQuantization(int32_t value) { return value; }
  virtual int32_t ValidateSamplingRate(int32_t value) { return value; }
  virtual uint8_t ValidateEmphasis(uint8_t value) { return value; }
  virtual uint8_t ValidateMute(uint8_t value) { return value; }
  virtual int32_t ValidateDynamicRangeX(int32_t value);
  virtual int32_t ValidateDynamicRangeY(int32_t value);
  virtual void ChannelChanged() {}
  virtual void QuantizationChanged() {}
  virtual void SamplingRateChanged() {}
  virtual void EmphasisChanged() {}
  virtual void MuteChanged() {}
  virtual void DynamicRangeXChanged() {}
  virtual void DynamicRangeYChanged() {}
  virtual int32_t GetChannel() { return mChannel; }
  virtual int32_t GetQuantization() { return mQuantization; }
  virtual int32_t GetSamplingRate() { return mSamplingRate; }
  virtual uint8_t GetEmphasis() { return mEmphasis; }
  virtual uint8_t GetMute() { return mMute; }
  virtual int32_t GetDynamicRangeX() { return mDynamicRangeX; }
  virtual int32_t GetDynamicRangeY() { return mDynamicRangeY; }
  // The verification of a WAV or an AIFF file, by the file's kind.
  bool CheckWavFile(message_action_t target);
  bool CheckAiffFile(message_action_t target);
  // The errors of a path the reader refused: one a failed check, then
  // the closing one.
  void ReportWavErrors(int32_t mask);
  void ReportAiffErrors(int32_t mask);
  DM_AUDIO_KIND_OVERRIDES();

 private:
  int32_t mChannel = 2;
  int32_t mQuantization = 16;
  int32_t mSamplingRate = 48000;
  uint8_t mEmphasis = 0;
  uint8_t mMute = 0;
  int32_t mDynamicRangeX = 4;
  int32_t mDynamicRangeY = 0;
};

class OMpegAudio : public OAudio {
  DM_PERSISTENT_CLASS(OMpegAudio);
  DM_PROPERTY_INTERFACE();

 public:
  // Audio type 1, 384000 bits a second.
  OMpegAudio() : OAudio(1, 384000) {}
  // Each true when the stored value changed. An MPEG-1 asset holds its
  // channels to what a place holder's bit rate allows and its surround at
  // 0; the dynamic range parameters rest at 4 and 0 while it is off.
  virtual bool SetChannel(int32_t value);
  virtual bool SetSurround(int32_t value);
  virtual bool SetDynamicRange(int32_t value);
  virtual bool SetDynamicRangeX(int32_t value);
  virtual bool SetDynamicRangeY(int32_t value);
  virtual int32_t ValidateChannel(int32_t value);
  virtual int32_t ValidateSurround(int32_t value);
  virtual int32_t ValidateDynamicRange(int32_t value) { return value; }
  virtual int32_t ValidateDynamicRangeX(int32_t value);
  virtual int32_t ValidateDynamicRangeY(int32_t value);
  virtual void ChannelChanged() {}
  virtual void SurroundChanged() {}
  virtual void DynamicRangeChanged();
  virtual void DynamicRangeXChanged() {}
  virtual void DynamicRangeYChanged() {}
  virtual int32_t GetChannel() { return mChannel; }
  virtual int32_t GetSurround() { return mSurround; }
  virtual int32_t GetDynamicRange() { return mDynamicRange; }
  virtual int32_t GetDynamicRangeX() { return mDynamicRangeX; }
  virtual int32_t GetDynamicRangeY() { return mDynamicRangeY; }
  // The heading error every refusal of a file that breaks the DVD rules
  // for MPEG audio starts with; one error for each failed check follows.
  static constexpr const char16_t* kDvdViolationHeading = u"Not allowed on a DVD-Video disc.";
  // Reports the failed checks of the mask under that heading.
  void ReportDVDViolations(int32_t mask);
  DM_AUDIO_KIND_OVERRIDES();
  bool SetAudioType(int32_t value) override;
  bool SetBitRate(int32_t value) override;
  void AudioTypeChanged() override;
  void BitRateChanged() override;
  // The bit-rate choice has no member: its row is named here.
  bool GetPropertyName(uint32_t id, MString& name) const override;

 private:
  bool IsMpeg1() { return GetAudioType() == 1; }

  int32_t mChannel = 2;
  int32_t mSurround = 0;
  int32_t mDynamicRange = 0;
  int32_t mDynamicRangeX = 4;
  int32_t mDynamicRangeY = 0;
};

class ODtsAudio : public OAudio {
  DM_PERSISTENT_CLASS(ODtsAudio);
  DM_PROPERTY_INTERFACE();

 public:
  // Audio type 4, LFE on, Acmod 9 (five channels), 1509750 bits a second.
  ODtsAudio();
  ~ODtsAudio() override;
  // Each true when the stored value changed; a new Acmod sets Channel.
  virtual bool SetChannel(int32_t value);
  virtual bool SetLFEOn(uint8_t value);
  virtual bool SetAcmod(int32_t value);
  virtual int32_t ValidateChannel(int32_t value) { return value; }
  virtual uint8_t ValidateLFEOn(uint8_t value) { return value; }
  virtual int32_t ValidateAcmod(int32_t value) { return value; }
  virtual void ChannelChanged() {}
  virtual void LFEOnChanged() {}
  virtual void AcmodChanged();
  virtual int32_t GetChannel() { return mChannel; }
  virtual uint8_t GetLFEOn() { return mLFEOn; }
  virtual int32_t GetAcmod() { return mAcmod; }
  DM_AUDIO_KIND_OVERRIDES();

 private:
  // The reader of the asset's files, made on first use; it keeps what the
  // last open found, which FileChanged reads.
  CDtsFile& Reader();
  // The reader's span for the frame type, with the asset's drop type.
  CDuration ReaderDuration(frame_type_t type);

  int32_t mChannel = 5;
  uint8_t mLFEOn = 1;
  int32_t mAcmod = 9;
  std::unique_ptr<CDtsFile> mReader;
};
