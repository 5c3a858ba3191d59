// What the splitter registers with the framework, kept as data: the setup
// record of the filter and its pins, and the factory entry that creates it.
// The seeking pass-through that answers position requests on the "Video"
// pin's behalf.
#pragma once

#include <cstdint>
#include <vector>

#include "FilterResults.h"
#include "Guid.h"
#include "MediaSeeking.h"

class CMPEG2SplitterFilter;
class CSplitterOutputPin;

struct SetupMediaType {
  Guid major;
  Guid minor;
};

struct SetupPin {
  const char* name;
  bool rendered;
  bool output;
  bool zeroAllowed;
  bool many;
  std::vector<SetupMediaType> types;
};

struct SetupFilter {
  const char* name;
  uint32_t merit;
  std::vector<SetupPin> pins;
};

struct FactoryTemplate {
  const char* name;
  Guid classId;
  // A new filter, null when memory runs out.
  CMPEG2SplitterFilter* (*create)();
  const SetupFilter* setup;
};

// "Torvan VOB Splitter Filter" and "VOB Splitter Filter".
const SetupFilter& SplitterSetupData();
const FactoryTemplate& SplitterFactoryTemplate();

// The answers to IMediaSeeking and IMediaPosition for the filter. The
// current position is neither read nor set; every other seeking request
// goes to the pin connected to the "Video" output. The position interface
// answers 0.0 and can seek both ways.
class CSplitterPosPassThru : public CPosPassThru {
 public:
  CSplitterPosPassThru(CMPEG2SplitterFilter* filter, CSplitterOutputPin* videoPin);

  // S_OK without writing the position.
  HRESULT GetCurrentPosition(int64_t* position) override;
  // S_OK; the filter's OnSetPositions is told the asked current position.
  HRESULT SetPositions(int64_t* current, uint32_t currentFlags, int64_t* stop, uint32_t stopFlags) override;
  HRESULT get_Duration(double* value) { return Zero(value); }
  HRESULT get_CurrentPosition(double* value) { return Zero(value); }
  HRESULT get_StopTime(double* value) { return Zero(value); }
  HRESULT get_PrerollTime(double* value) { return Zero(value); }
  HRESULT get_Rate(double* value) { return Zero(value); }
  HRESULT put_CurrentPosition(double) { return S_OK; }
  HRESULT put_StopTime(double) { return S_OK; }
  HRESULT put_PrerollTime(double) { return S_OK; }
  HRESULT put_Rate(double) { return S_OK; }
  HRESULT CanSeekForward(long* value) { return One(value); }
  HRESULT CanSeekBackward(long* value) { return One(value); }
  CSplitterOutputPin* VideoPin() const { return mVideoPin; }

 private:
  static HRESULT Zero(double* value) {
    if (!value) return E_POINTER;
    *value = 0.0;
    return S_OK;
  }
  static HRESULT One(long* value) {
    if (!value) return E_POINTER;
    *value = 1;
    return S_OK;
  }
  CMPEG2SplitterFilter* mFilter;
  CSplitterOutputPin* mVideoPin;
};
