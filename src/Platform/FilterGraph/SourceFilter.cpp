// CAsyncSourceFilter: a byte source as a filter.
#include "SourceFilter.h"

namespace {

// {E436EBB5-524F-11CE-9F53-0020AF0BA770}, the class of the framework's file
// source.
constexpr Guid kAsyncSourceClass{
    0xE436EBB5, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};

}  // namespace

// mPin is declared last, so the reader and type exist before the pin and the pin is destroyed
// before them.
CAsyncSourceFilter::CAsyncSourceFilter(IAsyncReader* reader, const CMediaType& type)
    : CBaseFilter("CAsyncSourceFilter", &mLock, kAsyncSourceClass),
      mReader(reader),
      mType(type),
      mPin(std::make_unique<OutputPin>(this, &mLock)) {}

CBasePin* CAsyncSourceFilter::GetPin(int n) { return n == 0 ? mPin.get() : nullptr; }

CAsyncSourceFilter::OutputPin::OutputPin(CAsyncSourceFilter* filter, std::recursive_mutex* lock)
    : CBasePin(filter, lock, "Output", PinDirection::kOutput), mOwner(filter) {}

HRESULT CAsyncSourceFilter::OutputPin::CheckMediaType(const CMediaType& type) {
  // Just the major type and subtype are compared; other fields may differ. S_FALSE is a success
  // code, so callers must test for S_OK.
  return type.majortype == mOwner->mType.majortype && type.subtype == mOwner->mType.subtype ? S_OK : S_FALSE;
}

HRESULT CAsyncSourceFilter::OutputPin::GetMediaType(int position, CMediaType* type) {
  if (!type) return E_POINTER;
  // The single type sits at position 0; a negative position also gets this answer.
  if (position != 0) return VFW_S_NO_MORE_ITEMS;
  *type = mOwner->mType;
  return S_OK;
}

// The pointer is lent without a reference being added.
IAsyncReader* CAsyncSourceFilter::OutputPin::AsyncReader() { return mOwner->mReader; }
