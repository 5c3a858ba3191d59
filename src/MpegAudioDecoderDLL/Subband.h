// The subband decoders of one MPEG audio frame: one object per coded
// subband reads its allocation, scale factors and samples in the order of
// the standard's audio data syntax and hands requantised, scaled samples to
// the synthesis filters. Layer I and Layer II, one and two channels, and
// intensity stereo above the bound.
#pragma once

#include <cstdint>

class MpaFrameHeader;
class MpaFrameReader;
class SubbandSynthesisFilter;
namespace mpa {
struct QuantClass;
}

class Subband {
 public:
  virtual void ReadBitAllocation(MpaFrameReader& reader, const MpaFrameHeader& header) = 0;
  virtual void ReadScaleFactors(MpaFrameReader& reader, const MpaFrameHeader& header) = 0;
  // True after the 12th call within the frame.
  virtual bool ReadSamples(MpaFrameReader& reader) = 0;
  // True when the samples read last are used up.
  virtual bool DeliverSample(int channelSelector, SubbandSynthesisFilter* first,
                             SubbandSynthesisFilter* second) = 0;
  virtual ~Subband() = default;
};

class SubbandLayer1 : public Subband {
 public:
  explicit SubbandLayer1(int subband) : mSubband(subband) {}
  void ReadBitAllocation(MpaFrameReader& reader, const MpaFrameHeader& header) override;
  void ReadScaleFactors(MpaFrameReader& reader, const MpaFrameHeader& header) override;
  bool ReadSamples(MpaFrameReader& reader) override;
  bool DeliverSample(int channelSelector, SubbandSynthesisFilter* first,
                     SubbandSynthesisFilter* second) override;

 protected:
  // Sets length, factor and offset of an allocation; 0 and the forbidden
  // 15 both make the channel silent.
  static void SetAllocation(int allocation, int& stored, int& length, float& factor, float& offset);
  bool CountSample();
  float Requantised() const { return mSample * mFactor + mOffset; }

  int mSubband;
  int mSampleCounter = 0;
  int mAllocation = 0;
  float mScaleFactor = 0.0f;
  int mSampleLength = 0;
  float mSample = 0.0f;
  float mFactor = 0.0f;
  float mOffset = 0.0f;
};

class SubbandLayer1Stereo : public SubbandLayer1 {
 public:
  using SubbandLayer1::SubbandLayer1;
  void ReadBitAllocation(MpaFrameReader& reader, const MpaFrameHeader& header) override;
  void ReadScaleFactors(MpaFrameReader& reader, const MpaFrameHeader& header) override;
  bool ReadSamples(MpaFrameReader& reader) override;
  bool DeliverSample(int channelSelector, SubbandSynthesisFilter* first,
                     SubbandSynthesisFilter* second) override;

 private:
  int mAllocation2 = 0;
  float mScaleFactor2 = 0.0f;
  int mSampleLength2 = 0;
  float mSample2 = 0.0f;
  float mFactor2 = 0.0f;
  float mOffset2 = 0.0f;
};

class SubbandLayer1IntensityStereo : public SubbandLayer1 {
 public:
  using SubbandLayer1::SubbandLayer1;
  void ReadScaleFactors(MpaFrameReader& reader, const MpaFrameHeader& header) override;
  bool DeliverSample(int channelSelector, SubbandSynthesisFilter* first,
                     SubbandSynthesisFilter* second) override;

 private:
  float mScaleFactor2 = 0.0f;
};

// One channel of a Layer II subband: allocation, scale factors of the three
// parts of the frame, quantisation class and the granule's three samples.
struct Layer2Channel {
  int allocation = 0;
  int scfsi = 0;
  float scaleFactor[3] = {0.0f, 0.0f, 0.0f};
  const mpa::QuantClass* quant = nullptr;
  float samples[3] = {0.0f, 0.0f, 0.0f};

  void ReadScfsi(MpaFrameReader& reader);
  void ReadScaleFactors(MpaFrameReader& reader);
  void ReadGranule(MpaFrameReader& reader);
  // The requantised sample at the index of the granule, before scaling.
  float Sample(int index) const;
};

class SubbandLayer2 : public Subband {
 public:
  explicit SubbandLayer2(int subband) : mSubband(subband) {}
  void ReadBitAllocation(MpaFrameReader& reader, const MpaFrameHeader& header) override;
  void ReadScaleFactors(MpaFrameReader& reader, const MpaFrameHeader& header) override;
  bool ReadSamples(MpaFrameReader& reader) override;
  bool DeliverSample(int channelSelector, SubbandSynthesisFilter* first,
                     SubbandSynthesisFilter* second) override;
  virtual void ReadScfsi(MpaFrameReader& reader);

 protected:
  int Part() const { return mGranuleCounter <= 4 ? 0 : mGranuleCounter <= 8 ? 1 : 2; }
  bool CountGranule();
  bool NextSample();
  void SelectClass(const MpaFrameHeader& header, Layer2Channel& channel) const;

  int mSubband;
  int mGranuleCounter = 0;
  int mSampleIndex = 0;
  Layer2Channel mFirst;
};

class SubbandLayer2Stereo : public SubbandLayer2 {
 public:
  using SubbandLayer2::SubbandLayer2;
  void ReadBitAllocation(MpaFrameReader& reader, const MpaFrameHeader& header) override;
  void ReadScaleFactors(MpaFrameReader& reader, const MpaFrameHeader& header) override;
  bool ReadSamples(MpaFrameReader& reader) override;
  bool DeliverSample(int channelSelector, SubbandSynthesisFilter* first,
                     SubbandSynthesisFilter* second) override;
  void ReadScfsi(MpaFrameReader& reader) override;

 private:
  Layer2Channel mSecond;
};

class SubbandLayer2IntensityStereo : public SubbandLayer2 {
 public:
  using SubbandLayer2::SubbandLayer2;
  void ReadScaleFactors(MpaFrameReader& reader, const MpaFrameHeader& header) override;
  bool DeliverSample(int channelSelector, SubbandSynthesisFilter* first,
                     SubbandSynthesisFilter* second) override;
  void ReadScfsi(MpaFrameReader& reader) override;

 private:
  Layer2Channel mSecond;  // only its selection and scale factors are used
};
