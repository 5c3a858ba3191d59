// The interfaces between the program-stream parser and the splitter
// filter: the filter's output pins as packet sinks, the factory that makes
// them, and what the parser asks of the filter that owns it.
#pragma once

#include <cstdint>

#include "FilterResults.h"
#include "MediaType.h"
#include "StreamFormats.h"

class CProgramStreamParser;

// One output pin as the parser sees it.
class IPacketSink {
 public:
  virtual ~IPacketSink() = default;
  // One whole PES packet (from its start code), with its time (100 ns)
  // when hasTime.
  virtual HRESULT DeliverPacket(uint8_t* data, int32_t length, int64_t time, bool hasTime) = 0;
  // Adds a type to those the pin offers, in order.
  virtual HRESULT AddMediaType(const CMediaType& type) = 0;
  virtual HRESULT SetMediaType(const CMediaType& type) = 0;
  virtual HRESULT GetConnectionMediaType(CMediaType* type) = 0;
};

class ISplitterPinFactory {
 public:
  virtual ~ISplitterPinFactory() = default;
  // Makes an output pin of the name ("Video", "AC3", "Subpicture").
  virtual HRESULT CreateOutputPin(const char* name, IPacketSink** sink) = 0;
};

// What the parser asks of its filter.
class ISplitterOwner {
 public:
  virtual ~ISplitterOwner() = default;
  virtual bool IsStopped() const = 0;
  // The navigation notice (posted, never blocking).
  virtual void PostNavigationNotice() = 0;
  virtual void SetStillFlag(bool still) = 0;
  // The parser whose still timer runs.
  virtual void SetTimerParser(CProgramStreamParser* parser) = 0;
  virtual streamformats::VideoSettings GetVideoSettings() const = 0;
};
