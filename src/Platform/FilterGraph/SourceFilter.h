// CAsyncSourceFilter: the upstream end of a pull-mode graph: one output pin
// ("Output") that offers its media type and lends its byte source to the
// input pin that pulls from it.
#pragma once

#include <memory>
#include <mutex>

#include "Filter.h"

class CAsyncSourceFilter : public CBaseFilter {
 public:
  // reader outlives the filter.
  CAsyncSourceFilter(IAsyncReader* reader, const CMediaType& type);

  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override;

 private:
  class OutputPin : public CBasePin {
   public:
    OutputPin(CAsyncSourceFilter* filter, std::recursive_mutex* lock);
    HRESULT CheckMediaType(const CMediaType& type) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    IAsyncReader* AsyncReader() override;

   private:
    CAsyncSourceFilter* mOwner;
  };

  std::recursive_mutex mLock;
  IAsyncReader* mReader;
  CMediaType mType;
  std::unique_ptr<OutputPin> mPin;
};
