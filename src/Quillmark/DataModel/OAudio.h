// Audio assets:
// OAudio (90): an audio data file, its coding and bit rate;
// OAC3Audio (91), OPcmAudio (92), OMpegAudio (93) and ODtsAudio (94):
// the kinds, each with the attributes of its coding.
#pragma once

#include "OData.h"

#include <cstdint>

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

  // PENDING: Assets V (the audio attributes and their files).
  virtual bool SetAudioType(int32_t value);
  virtual bool SetBitRate(int32_t value);
  virtual int32_t ValidateAudioType(int32_t value) { return value; }
  virtual int32_t ValidateBitRate(int32_t value) { return value; }
  virtual void AudioTypeChanged() {}
  virtual void BitRateChanged() {}
  virtual int32_t GetAudioType() { return mAudioType; }
  virtual int32_t GetBitRate() { return mBitRate; }
  virtual CDuration GetFileDuration();
  virtual int32_t IsCompatibleWith(OAudio* other);
  bool IsOnTrack();

  // PENDING: Assets V.
  void CollectFiles(CExportFilePathList* list) override;
  void ResolutionChanged() override;
  void PlaceHolderChanged() override;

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
  OAC3Audio() : OAudio(0, 384000) {}
  int32_t GetChannel() const { return mChannel; }
  bool GetLFEOn() const { return mLFEOn != 0; }
  int32_t GetBsmod() const { return mBsmod; }
  virtual void ChannelChanged() {}
  virtual void LFEOnChanged() {}
  virtual void BsmodChanged() {}
  // PENDING: Assets V.
  DM_AUDIO_KIND_OVERRIDES();
  void BitRateChanged() override;

 private:
  int32_t mChannel = 2;
  uint8_t mLFEOn = 0;
  int32_t mBsmod = 0;
};

class OPcmAudio : public OAudio {
  DM_PERSISTENT_CLASS(OPcmAudio);
  DM_PROPERTY_INTERFACE();

 public:
  // Audio type 3, bit rate 0.
  OPcmAudio() : OAudio(3, 0) {}
  // PENDING: Assets V (validated setters).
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
  // PENDING: Assets V (validated setters).
  virtual bool SetChannel(int32_t value);
  virtual bool SetSurround(int32_t value);
  virtual bool SetDynamicRange(int32_t value);
  virtual bool SetDynamicRangeX(int32_t value);
  virtual bool SetDynamicRangeY(int32_t value);
  virtual int32_t ValidateChannel(int32_t value) { return value; }
  virtual int32_t ValidateSurround(int32_t value) { return value; }
  virtual int32_t ValidateDynamicRange(int32_t value) { return value; }
  virtual int32_t ValidateDynamicRangeX(int32_t value) { return value; }
  virtual int32_t ValidateDynamicRangeY(int32_t value) { return value; }
  virtual void ChannelChanged() {}
  virtual void SurroundChanged() {}
  virtual void DynamicRangeChanged() {}
  virtual void DynamicRangeXChanged() {}
  virtual void DynamicRangeYChanged() {}
  virtual int32_t GetChannel() { return mChannel; }
  virtual int32_t GetSurround() { return mSurround; }
  virtual int32_t GetDynamicRange() { return mDynamicRange; }
  virtual int32_t GetDynamicRangeX() { return mDynamicRangeX; }
  virtual int32_t GetDynamicRangeY() { return mDynamicRangeY; }
  DM_AUDIO_KIND_OVERRIDES();
  bool SetAudioType(int32_t value) override;
  bool SetBitRate(int32_t value) override;
  void AudioTypeChanged() override;
  void BitRateChanged() override;

 private:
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
  // Audio type 4, 1509750 bits a second.
  ODtsAudio() : OAudio(4, 1509750) {}
  // PENDING: Assets V (validated setters; Acmod sets the channels).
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
  int32_t mChannel = 5;
  uint8_t mLFEOn = 1;
  int32_t mAcmod = 9;
};
