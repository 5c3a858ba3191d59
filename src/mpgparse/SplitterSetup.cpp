// The splitter's registration data and seeking pass-through.
#include "SplitterSetup.h"

#include <new>

#include "SplitterFilter.h"

namespace {

// {E06D802B-DB46-11CF-B4D1-00805F6CBBEA}: MPEG-2 audio.
constexpr Guid kSubtypeMpeg2Audio{
    0xE06D802B, 0xDB46, 0x11CF, {0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB, 0xEA}};
// {73646976-0000-0010-8000-00AA00389B71}: video.
constexpr Guid kMediaTypeVideo{0x73646976, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// The nothrow form gives null when memory runs out, so whoever calls through the factory entry
// must test the pointer and owns the filter it gets.
CMPEG2SplitterFilter* CreateSplitter() { return new (std::nothrow) CMPEG2SplitterFilter(); }

}  // namespace

const SetupFilter& SplitterSetupData() {
  using namespace guids;
  // Built on the first call and kept until the program ends, so the reference stays valid. The
  // four flags of a pin follow the order of SetupPin: rendered, output, zeroAllowed, many.
  static const SetupFilter setup{
      "Torvan VOB Splitter Filter",
      0,
      {{"Input", false, false, false, false, {{kMediaTypeStream, kSubtypeMpeg2Program}}},
       {"Audio Output",
        false,
        true,
        true,
        false,
        {{kMediaTypeDvdEncryptedPack, kSubtypeDolbyAc3},
         {kMediaTypeMpeg2Pes, kSubtypeDolbyAc3},
         {kMediaTypeMpeg2Pes, kSubtypeMpeg2Audio},
         {kMediaTypeMpeg2Pes, kSubtypeDvdLpcmAudio},
         {kMediaTypeAudio, kSubtypeMpeg1AudioWave}}},
       {"Video Output",
        false,
        true,
        true,
        false,
        {{kMediaTypeDvdEncryptedPack, kSubtypeMpeg2Video},
         {kMediaTypeMpeg2Pes, kSubtypeMpeg2Video},
         {kMediaTypeMpeg2Pes, kSubtypeMpeg2Video},
         {kMediaTypeVideo, kSubtypeMpeg2Video}}}}};
  return setup;
}

const FactoryTemplate& SplitterFactoryTemplate() {
  // Calling SplitterSetupData here builds the setup record first, so the stored pointer never
  // refers to an unbuilt one.
  static const FactoryTemplate entry{"VOB Splitter Filter", CMPEG2SplitterFilter::kClassId, CreateSplitter,
                                     &SplitterSetupData()};
  return entry;
}

// Both pointers are kept as given and not owned; the pin also goes to the base class.
CSplitterPosPassThru::CSplitterPosPassThru(CMPEG2SplitterFilter* filter, CSplitterOutputPin* videoPin)
    : CPosPassThru(videoPin), mFilter(filter), mVideoPin(videoPin) {}

HRESULT CSplitterPosPassThru::GetCurrentPosition(int64_t* position) {
  mFilter->OnGetCurrentPosition(position);
  return S_OK;
}

HRESULT CSplitterPosPassThru::SetPositions(int64_t* current, uint32_t /*currentFlags*/, int64_t* /*stop*/,
                                           uint32_t /*stopFlags*/) {
  // A null current arrives at the filter as 0, the same as a request for position 0. The stop
  // position and both flag words are ignored, and *current is not changed.
  mFilter->OnSetPositions(current ? *current : 0);
  return S_OK;
}
