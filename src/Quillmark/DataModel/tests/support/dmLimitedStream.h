// A track stream of any kind that answers the limit a test gives it, for
// plays whose rules read their stream's limit. It is made held and added
// to the list given; it stores as the stream kind it derives from.
#pragma once

#include "OTrackDataStream.h"

#include "ooList.h"
#include "ooObjectCache.h"

#include "Duration.h"

#include <optional>

template <class Stream>
class dmLimitedStream : public Stream {
 public:
  bool GetValidDuration(CDuration& duration) override {
    if (!limit) return false;
    duration = *limit;
    return true;
  }
  std::optional<CDuration> limit;
};

template <class Stream>
dmLimitedStream<Stream>* dmAddLimitedStream(ooOrderedList* list) {
  auto* stream = new dmLimitedStream<Stream>();
  stream->InitNew();
  ooObjectHolder::Hold(stream);
  list->Add(stream, true);
  return stream;
}

// A record of the start and length, NTSC.
inline CDuration dmSpan(const CTimecode& start, const CTimecode& length) {
  CDuration span;
  span.SetResolution(kResolutionNTSC);
  span.SetStartTime(start);
  span.SetDuration(length);
  return span;
}
