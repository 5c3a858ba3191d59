// Seeking: the interface a pin answers when the stream behind it can be
// positioned, and CPosPassThru, which answers it for a pin of a filter
// that cannot seek by itself by passing each request on to the pin that
// pin is connected to. Times are in 100-nanosecond units unless a time
// format says otherwise.
#pragma once

#include <cstdint>

#include "FilterResults.h"
#include "Guid.h"

class CBasePin;

// Capability bits of GetCapabilities and CheckCapabilities.
inline constexpr uint32_t kSeekingCanSeekAbsolute = 0x1;
inline constexpr uint32_t kSeekingCanSeekForwards = 0x2;
inline constexpr uint32_t kSeekingCanSeekBackwards = 0x4;
inline constexpr uint32_t kSeekingCanGetCurrentPos = 0x8;
inline constexpr uint32_t kSeekingCanGetStopPos = 0x10;
inline constexpr uint32_t kSeekingCanGetDuration = 0x20;

class IMediaSeeking {
 public:
  virtual ~IMediaSeeking() = default;
  virtual HRESULT GetCapabilities(uint32_t* capabilities) = 0;
  // Keeps in capabilities the bits that are supported: S_OK when all,
  // S_FALSE when some, E_FAIL when none.
  virtual HRESULT CheckCapabilities(uint32_t* capabilities) = 0;
  virtual HRESULT IsFormatSupported(const Guid& format) = 0;
  virtual HRESULT QueryPreferredFormat(Guid* format) = 0;
  virtual HRESULT GetTimeFormat(Guid* format) = 0;
  virtual HRESULT IsUsingTimeFormat(const Guid& format) = 0;
  virtual HRESULT SetTimeFormat(const Guid& format) = 0;
  virtual HRESULT GetDuration(int64_t* duration) = 0;
  virtual HRESULT GetStopPosition(int64_t* stop) = 0;
  virtual HRESULT GetCurrentPosition(int64_t* current) = 0;
  virtual HRESULT ConvertTimeFormat(int64_t* target, const Guid* targetFormat, int64_t source,
                                    const Guid* sourceFormat) = 0;
  virtual HRESULT SetPositions(int64_t* current, uint32_t currentFlags, int64_t* stop,
                               uint32_t stopFlags) = 0;
  virtual HRESULT GetPositions(int64_t* current, int64_t* stop) = 0;
  virtual HRESULT GetAvailable(int64_t* earliest, int64_t* latest) = 0;
  virtual HRESULT SetRate(double rate) = 0;
  virtual HRESULT GetRate(double* rate) = 0;
  virtual HRESULT GetPreroll(int64_t* preroll) = 0;
};

// Every request goes to the seeking of the pin connected to `pin`: while
// that pin is unconnected, or its peer cannot seek, a request answers
// E_NOTIMPL.
class CPosPassThru : public IMediaSeeking {
 public:
  explicit CPosPassThru(CBasePin* pin) : mPin(pin) {}

  CBasePin* Pin() const { return mPin; }

  HRESULT GetCapabilities(uint32_t* capabilities) override;
  HRESULT CheckCapabilities(uint32_t* capabilities) override;
  HRESULT IsFormatSupported(const Guid& format) override;
  HRESULT QueryPreferredFormat(Guid* format) override;
  HRESULT GetTimeFormat(Guid* format) override;
  HRESULT IsUsingTimeFormat(const Guid& format) override;
  HRESULT SetTimeFormat(const Guid& format) override;
  HRESULT GetDuration(int64_t* duration) override;
  HRESULT GetStopPosition(int64_t* stop) override;
  HRESULT GetCurrentPosition(int64_t* current) override;
  HRESULT ConvertTimeFormat(int64_t* target, const Guid* targetFormat, int64_t source,
                            const Guid* sourceFormat) override;
  HRESULT SetPositions(int64_t* current, uint32_t currentFlags, int64_t* stop, uint32_t stopFlags) override;
  HRESULT GetPositions(int64_t* current, int64_t* stop) override;
  HRESULT GetAvailable(int64_t* earliest, int64_t* latest) override;
  HRESULT SetRate(double rate) override;
  HRESULT GetRate(double* rate) override;
  HRESULT GetPreroll(int64_t* preroll) override;

 protected:
  // The connected pin's seeking, or null.
  IMediaSeeking* PeerSeeking() const;

 private:
  CBasePin* mPin;
};
