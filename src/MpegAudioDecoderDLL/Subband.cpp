// Layer I and Layer II subband decoding: bit allocation, scale factors,
// requantisation and intensity stereo, all in single precision. Values the
// standard forbids (Layer I allocation 15, grouped codewords beyond the
// group tables) give silence; nothing is read outside a table.
#include "Subband.h"

#include "MpaFrameHeader.h"
#include "MpaFrameReader.h"
#include "MpaTables.h"
#include "SubbandSynthesisFilter.h"

// ---- Layer I ---------------------------------------------------------------

void SubbandLayer1::SetAllocation(int allocation, int& stored, int& length, float& factor, float& offset) {
  // After this, stored == 0 is the single test for a silent channel, and later reads take no bits
  // for it. Otherwise a sample has one bit more than the allocation: 3 gives 4 bits, and the
  // largest, 14, gives 15, within the 16 that GetBits can return.
  stored = allocation == 15 ? 0 : allocation;
  length = stored == 0 ? 0 : stored + 1;
  factor = mpa::Layer1Factor(stored);
  offset = mpa::Layer1Offset(stored);
}

// Restarts itself after the 12th call, unlike CountGranule of Layer II, whose counter keeps its
// value.
bool SubbandLayer1::CountSample() {
  if (++mSampleCounter < 12) return false;
  mSampleCounter = 0;
  return true;
}

void SubbandLayer1::ReadBitAllocation(MpaFrameReader& reader, const MpaFrameHeader&) {
  SetAllocation(static_cast<int>(reader.GetBits(4)), mAllocation, mSampleLength, mFactor, mOffset);
}

void SubbandLayer1::ReadScaleFactors(MpaFrameReader& reader, const MpaFrameHeader&) {
  // A silent subband has no scale factor in the stream; reading one anyway would shift every later
  // field of the frame.
  if (mAllocation != 0) mScaleFactor = mpa::ScaleFactor(static_cast<int>(reader.GetBits(6)));
}

bool SubbandLayer1::ReadSamples(MpaFrameReader& reader) {
  // The raw code is kept as a float and requantised on delivery. The call is counted even when the
  // subband is silent, so that all subbands of a frame finish together.
  if (mAllocation != 0) mSample = static_cast<float>(reader.GetBits(mSampleLength));
  return CountSample();
}

bool SubbandLayer1::DeliverSample(int selector, SubbandSynthesisFilter* first, SubbandSynthesisFilter*) {
  // Selector 0 delivers both channels, 1 the first and 2 the second. A silent subband delivers
  // nothing, which works because the filter clears its inputs after each calculation.
  if (mAllocation != 0 && selector != 2 && first != nullptr) {
    first->InputSample(Requantised() * mScaleFactor, mSubband);
  }
  return true;
}

void SubbandLayer1Stereo::ReadBitAllocation(MpaFrameReader& reader, const MpaFrameHeader& header) {
  // The two channels alternate in the stream, first channel first, so the base call has to come
  // before the second read.
  SubbandLayer1::ReadBitAllocation(reader, header);
  SetAllocation(static_cast<int>(reader.GetBits(4)), mAllocation2, mSampleLength2, mFactor2, mOffset2);
}

void SubbandLayer1Stereo::ReadScaleFactors(MpaFrameReader& reader, const MpaFrameHeader& header) {
  SubbandLayer1::ReadScaleFactors(reader, header);
  if (mAllocation2 != 0) mScaleFactor2 = mpa::ScaleFactor(static_cast<int>(reader.GetBits(6)));
}

bool SubbandLayer1Stereo::ReadSamples(MpaFrameReader& reader) {
  if (mAllocation != 0) mSample = static_cast<float>(reader.GetBits(mSampleLength));
  if (mAllocation2 != 0) mSample2 = static_cast<float>(reader.GetBits(mSampleLength2));
  return CountSample();
}

bool SubbandLayer1Stereo::DeliverSample(int selector, SubbandSynthesisFilter* first,
                                        SubbandSynthesisFilter* second) {
  SubbandLayer1::DeliverSample(selector, first, second);
  if (mAllocation2 != 0 && selector != 1) {
    // When only the second channel is wanted, it goes to the first filter, the one that serves a
    // single output.
    SubbandSynthesisFilter* target = selector == 0 ? second : first;
    if (target != nullptr) target->InputSample((mSample2 * mFactor2 + mOffset2) * mScaleFactor2, mSubband);
  }
  return true;
}

void SubbandLayer1IntensityStereo::ReadScaleFactors(MpaFrameReader& reader, const MpaFrameHeader&) {
  // The inherited ReadBitAllocation and ReadSamples read one allocation and one sample for both
  // channels; only the scale factors come in pairs.
  if (mAllocation == 0) return;
  mScaleFactor = mpa::ScaleFactor(static_cast<int>(reader.GetBits(6)));
  mScaleFactor2 = mpa::ScaleFactor(static_cast<int>(reader.GetBits(6)));
}

bool SubbandLayer1IntensityStereo::DeliverSample(int selector, SubbandSynthesisFilter* first,
                                                 SubbandSynthesisFilter* second) {
  if (mAllocation == 0) return true;
  const float v = Requantised();
  if (selector == 0) {
    if (first != nullptr) first->InputSample(v * mScaleFactor, mSubband);
    if (second != nullptr) second->InputSample(v * mScaleFactor2, mSubband);
  } else if (first != nullptr) {
    first->InputSample(v * (selector == 1 ? mScaleFactor : mScaleFactor2), mSubband);
  }
  return true;
}

// ---- Layer II --------------------------------------------------------------

void Layer2Channel::ReadScfsi(MpaFrameReader& reader) {
  // Must run after the allocation is known and before ReadScaleFactors, which switches on this
  // value.
  if (allocation != 0) scfsi = static_cast<int>(reader.GetBits(2));
}

void Layer2Channel::ReadScaleFactors(MpaFrameReader& reader) {
  if (allocation == 0) return;
  auto next = [&reader] { return mpa::ScaleFactor(static_cast<int>(reader.GetBits(6))); };
  // The selection tells which of the three parts share a factor, and so how many 6-bit indices
  // follow: three for 0, two for 1 and 3, one for 2. A wrong count would misplace all later reads.
  switch (scfsi) {
    case 0:
      scaleFactor[0] = next();
      scaleFactor[1] = next();
      scaleFactor[2] = next();
      break;
    case 1:
      scaleFactor[0] = scaleFactor[1] = next();
      scaleFactor[2] = next();
      break;
    case 2:
      scaleFactor[0] = scaleFactor[1] = scaleFactor[2] = next();
      break;
    default:
      scaleFactor[0] = next();
      scaleFactor[1] = scaleFactor[2] = next();
      break;
  }
}

void Layer2Channel::ReadGranule(MpaFrameReader& reader) {
  if (allocation == 0 || quant == nullptr) return;
  if (quant->group != nullptr) {
    // One codeword holds all three samples, already requantised by the table. With 3 steps, codes
    // 27 to 31 lie beyond its 27 entries and give zeros.
    const int code = static_cast<int>(reader.GetBits(quant->codeLength));
    for (int k = 0; k < 3; ++k) {
      samples[k] = code < quant->groupEntries ? quant->group[3 * code + k] : 0.0f;
    }
  } else {
    for (int k = 0; k < 3; ++k) {
      // Maps the code to -1 up to just below 1; a 3-bit code 6 gives 6 * 1/4 - 1 = 0.5. Sample
      // completes the requantisation.
      samples[k] = static_cast<float>(reader.GetBits(quant->codeLength)) * quant->factor - 1.0f;
    }
  }
}

float Layer2Channel::Sample(int index) const {
  // Needs a class, so callers test the allocation first. Table samples are final; for the others c
  // and d apply, as in (0.5 + 1/4) * 8/7 = 6/7.
  const float s = samples[index];
  return quant->group != nullptr ? s : (s + quant->d) * quant->c;
}

void SubbandLayer2::SelectClass(const MpaFrameHeader& header, Layer2Channel& channel) const {
  // Clearing the allocation when no class exists keeps the rule that a nonzero allocation implies
  // a valid quant, on which Sample relies.
  channel.quant = mpa::Layer2Class(header.GetChannelBitRateIndex(), mSubband, channel.allocation);
  if (channel.quant == nullptr) channel.allocation = 0;
}

bool SubbandLayer2::CountGranule() {
  // The granule counter is not reset at 12, because Part still needs it while the last granule is
  // delivered. The object therefore serves one frame.
  mSampleIndex = 0;
  if (++mGranuleCounter < 12) return false;
  return true;
}

// After true, ReadSamples must come next: it sets the index back to 0, whereas another delivery
// would index past the three samples.
bool SubbandLayer2::NextSample() { return ++mSampleIndex >= 3; }

void SubbandLayer2::ReadBitAllocation(MpaFrameReader& reader, const MpaFrameHeader& header) {
  const int bits = mpa::Layer2AllocationBits(header.GetChannelBitRateIndex(), mSubband);
  mFirst.allocation = static_cast<int>(reader.GetBits(bits));
}

void SubbandLayer2::ReadScfsi(MpaFrameReader& reader) { mFirst.ReadScfsi(reader); }

void SubbandLayer2::ReadScaleFactors(MpaFrameReader& reader, const MpaFrameHeader& header) {
  // The factors depend only on the allocation and the selection, so the class can be chosen
  // afterwards, but it has to be there before ReadGranule.
  mFirst.ReadScaleFactors(reader);
  SelectClass(header, mFirst);
}

bool SubbandLayer2::ReadSamples(MpaFrameReader& reader) {
  mFirst.ReadGranule(reader);
  return CountGranule();
}

bool SubbandLayer2::DeliverSample(int selector, SubbandSynthesisFilter* first, SubbandSynthesisFilter*) {
  // ReadSamples has already counted the current granule, so Part sees 1 to 12: granules 1 to 4 use
  // factor 0, 5 to 8 factor 1 and 9 to 12 factor 2.
  if (mFirst.allocation != 0 && selector != 2 && first != nullptr) {
    first->InputSample(mFirst.Sample(mSampleIndex) * mFirst.scaleFactor[Part()], mSubband);
  }
  // The index advances for silent or unselected channels too, keeping the subbands in step.
  return NextSample();
}

void SubbandLayer2Stereo::ReadBitAllocation(MpaFrameReader& reader, const MpaFrameHeader& header) {
  const int bits = mpa::Layer2AllocationBits(header.GetChannelBitRateIndex(), mSubband);
  mFirst.allocation = static_cast<int>(reader.GetBits(bits));
  mSecond.allocation = static_cast<int>(reader.GetBits(bits));
}

void SubbandLayer2Stereo::ReadScfsi(MpaFrameReader& reader) {
  // Both selections are read before any scale factor of this subband, which is why they have a
  // pass of their own.
  mFirst.ReadScfsi(reader);
  mSecond.ReadScfsi(reader);
}

void SubbandLayer2Stereo::ReadScaleFactors(MpaFrameReader& reader, const MpaFrameHeader& header) {
  mFirst.ReadScaleFactors(reader);
  SelectClass(header, mFirst);
  mSecond.ReadScaleFactors(reader);
  SelectClass(header, mSecond);
}

bool SubbandLayer2Stereo::ReadSamples(MpaFrameReader& reader) {
  // Each channel's granule is read whole, three samples at a time, before the other's; the pair
  // counts as one granule.
  mFirst.ReadGranule(reader);
  mSecond.ReadGranule(reader);
  return CountGranule();
}

bool SubbandLayer2Stereo::DeliverSample(int selector, SubbandSynthesisFilter* first,
                                        SubbandSynthesisFilter* second) {
  if (mFirst.allocation != 0 && selector != 2 && first != nullptr) {
    first->InputSample(mFirst.Sample(mSampleIndex) * mFirst.scaleFactor[Part()], mSubband);
  }
  if (mSecond.allocation != 0 && selector != 1) {
    SubbandSynthesisFilter* target = selector == 0 ? second : first;
    if (target != nullptr) {
      target->InputSample(mSecond.Sample(mSampleIndex) * mSecond.scaleFactor[Part()], mSubband);
    }
  }
  return NextSample();
}

void SubbandLayer2IntensityStereo::ReadScfsi(MpaFrameReader& reader) {
  // The single allocation decides for both channels, but each has its own selection.
  if (mFirst.allocation == 0) return;
  mFirst.scfsi = static_cast<int>(reader.GetBits(2));
  mSecond.scfsi = static_cast<int>(reader.GetBits(2));
}

void SubbandLayer2IntensityStereo::ReadScaleFactors(MpaFrameReader& reader, const MpaFrameHeader& header) {
  if (mFirst.allocation == 0) return;
  mFirst.ReadScaleFactors(reader);
  // Without this copy the second channel would count as silent and leave its scale factors unread.
  // Its quant stays null, so its Sample must not be called.
  mSecond.allocation = mFirst.allocation;
  mSecond.ReadScaleFactors(reader);
  SelectClass(header, mFirst);
}

bool SubbandLayer2IntensityStereo::DeliverSample(int selector, SubbandSynthesisFilter* first,
                                                 SubbandSynthesisFilter* second) {
  if (mFirst.allocation != 0) {
    // One requantised value serves both outputs and differs only in the scale factor: 0.5 with
    // factors 1 and 2 gives 0.5 and 1.
    const float v = mFirst.Sample(mSampleIndex);
    const int part = Part();
    if (selector == 0) {
      if (first != nullptr) first->InputSample(v * mFirst.scaleFactor[part], mSubband);
      if (second != nullptr) second->InputSample(v * mSecond.scaleFactor[part], mSubband);
    } else if (first != nullptr) {
      first->InputSample(v * (selector == 1 ? mFirst.scaleFactor[part] : mSecond.scaleFactor[part]),
                         mSubband);
    }
  }
  return NextSample();
}
