// CProgramStreamParser: the probe, the stream registration and the scan.
#include "ProgramStreamParser.h"

#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace psparse {

namespace {

// The bytes left in a VOBU of unknown length, and to the next one: more
// than any source holds, so that only the next navigation pack ends it.
constexpr int64_t kUnknownVobuBytes = std::numeric_limits<int64_t>::max() / 2;

bool IsStartCode(const uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 1; }

// The stream ids whose packets carry no header extension (program stream
// map, padding, private stream 2, ECM, EMM, directory, DSM-CC, H.222.1
// type E).
bool HasNoExtension(uint8_t id) {
  switch (id) {
    case 0xBC:
    case 0xBE:
    case 0xBF:
    case 0xF0:
    case 0xF1:
    case 0xF2:
    case 0xF8:
    case 0xFF:
      return true;
    default:
      return false;
  }
}

uint32_t BigEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

}  // namespace

// The low three bits of byte 13 count the stuffing bytes after the 14 fixed ones: 0xFB there gives
// 14 + 3 = 17. The start code is left for the caller to test, so the answer is a length or
// kNeedMore, not kNotHeader.
int CheckPackHeader(const uint8_t* p, size_t n) {
  if (n < 14) return kNeedMore;
  const size_t length = 14 + (p[13] & 7);
  return n < length ? kNeedMore : static_cast<int>(length);
}

int CheckSystemHeader(const uint8_t* p, size_t n) {
  if (n < 6) return kNeedMore;
  const size_t length = 6 + (static_cast<size_t>(p[4]) << 8 | p[5]);
  // Twelve bytes are the fixed part, and the marker tests below read up to byte 10, so a shorter
  // header is turned down before they run.
  if (length <= 11) return kNotHeader;
  if (n < length) return kNeedMore;
  if (!(p[6] & 0x80) || !(p[8] & 0x01) || !(p[10] & 0x20)) return kNotHeader;
  // After the fixed part come three-byte stream entries, each opening with its id: a length of 18
  // holds two, at bytes 12 and 15.
  if ((length - 12) % 3 != 0) return kNotHeader;
  for (size_t at = 12; at < length; at += 3)
    if (p[at] != 0xB8 && p[at] != 0xB9 && p[at] < 0xBC) return kNotHeader;
  return static_cast<int>(length);
}

int CheckPesPacket(const uint8_t* p, size_t n, PesInfo& info) {
  if (n <= 5) return kNeedMore;
  const size_t length = 6 + (static_cast<size_t>(p[4]) << 8 | p[5]);
  // Four bytes past the packet must be in hand too, so the last packet of a span waits for more
  // data even when it is whole.
  if (n < length + 4) return kNeedMore;
  info = PesInfo();
  info.length = static_cast<int>(length);
  if (HasNoExtension(p[3])) {
    info.payloadOffset = 6;
    return info.length;
  }
  // Byte 8 holds the size of the header extension and must belong to the packet before it is used:
  // a 5 there puts the payload at 9 + 5 = 14.
  if (length < 9) return kNotHeader;
  info.payloadOffset = 9 + p[8];
  info.hasTimeStamp = (p[7] & 0x80) != 0;
  // The time stamp (bytes 9 to 13) and the payload lie inside the packet.
  if (static_cast<size_t>(info.payloadOffset) > length || (info.hasTimeStamp && length < 14))
    return kNotHeader;
  if (info.hasTimeStamp) {
    // Failed marker bits do not reject the packet: it keeps its length and payload, and only its
    // stamp becomes kBadTimeStamp.
    if ((p[9] & 0xE0) != 0x20 || !(p[11] & 1) || !(p[13] & 1)) {
      info.pts = kBadTimeStamp;
    } else {
      // The 33 bits are gathered as 3 + 8 + 7 + 8 + 7, leaving out the marker bit at the end of
      // bytes 9, 11 and 13.
      info.pts = static_cast<uint64_t>(p[9] >> 1 & 7) << 30 | static_cast<uint64_t>(p[10]) << 22 |
                 static_cast<uint64_t>(p[11] >> 1) << 15 | static_cast<uint64_t>(p[12]) << 7 | (p[13] >> 1);
    }
  }
  return info.length;
}

// Masking the difference to 33 bits keeps times running on across the counter's wrap: with first
// at 2^33 - 90000 and pts at 0, d is 90000 and the result 10000000, one second. A pts 90000 before
// first gives -10000000. Multiplying before dividing keeps the fraction and fits, as d stays
// within 2^32 either way.
int64_t SampleTime(uint64_t pts, uint64_t first) {
  constexpr uint64_t kWrap = 1ULL << 33;
  int64_t d = static_cast<int64_t>((pts - first) & (kWrap - 1));
  if (d >= static_cast<int64_t>(kWrap / 2)) d -= static_cast<int64_t>(kWrap);
  return d * 10000000 / 90000;
}

}  // namespace psparse

using namespace psparse;

// The position stays put when a read does not give S_OK, which lets the probe try again with a
// shorter length from the same place.
HRESULT CSourceStreamReader::Read(uint8_t* buffer, int32_t length) {
  const HRESULT hr = mReader->SyncRead(mPosition, length, buffer);
  if (hr == S_OK) mPosition += length;
  return hr;
}

CProgramStreamParser::CProgramStreamParser(ISplitterPinFactory* pinFactory, ISplitterOwner* owner)
    : mPinFactory(pinFactory), mOwner(owner) {}

// Clearing mSynced holds back all packets until the next navigation pack. The routes and the first
// time stamp stay, so sample times keep their zero point.
void CProgramStreamParser::Reset() {
  mVobuRemaining = 0;
  mSkipRemaining = 0;
  mSynced = false;
  mBlockEnded = false;
}

// The reader must stand at a navigation pack, because the first bytes are parsed as one without a
// test. A source that cannot fill the long read gets one try with the short one. Success needs a
// time stamp and at least one audio or video id, taken from a system header or a packet.
HRESULT CProgramStreamParser::Probe(CSourceStreamReader& reader) {
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kProbeBytes]);
  if (!buffer) return E_OUTOFMEMORY;
  size_t n = kProbeBytes;
  HRESULT hr = reader.Read(buffer.get(), static_cast<int32_t>(kProbeBytes));
  if (hr != S_OK) {
    n = kShortProbeBytes;
    hr = reader.Read(buffer.get(), static_cast<int32_t>(kShortProbeBytes));
    if (hr != S_OK) return hr;
  }
  mOwner->SetTimerParser(this);
  const uint8_t* b = buffer.get();
  ReadNavigationPack(b);
  const uint32_t vobuStart = BigEndian32(b + 57);
  const uint32_t vobuSeEnd = BigEndian32(b + 65);
  const uint32_t videoStart = BigEndian32(b + 1075);
  const uint32_t videoEnd = BigEndian32(b + 1079);
  // The difference is taken as signed, so an end before the start also counts as short. At 90000
  // ticks a second, 5400 is 0.06 s.
  mIsStill = vobuSeEnd != 0 && static_cast<int32_t>(vobuSeEnd - vobuStart) < 5400;
  mOwner->SetStillFlag(mIsStill);
  // Whole seconds, rounded down: 900000 ticks give 10, and anything under 90000 gives 0.
  mStillDuration = static_cast<int64_t>(videoEnd - videoStart) / 90000;

  const uint8_t* p = b;
  // The last bytes, fewer than 140, are not looked at.
  while (n >= 140) {
    if (IsStartCode(p) && p[3] == 0xBA) {
      const int length = CheckPackHeader(p, n);
      if (length == kNeedMore) break;
      p += length;
      n -= static_cast<size_t>(length);
    } else if (IsStartCode(p) && p[3] == 0xBB) {
      const int length = CheckSystemHeader(p, n);
      if (length == kNeedMore) break;
      if (length == kNotHeader) {
        ++p;
        --n;
        continue;
      }
      for (int at = 12; at < length; at += 3) {
        const uint8_t id = p[at];
        if (id >= 0xC0 && id <= 0xDF && !mFirstAudioId) mFirstAudioId = id;
        if (id >= 0xE0 && id <= 0xEF && !mFirstVideoId) mFirstVideoId = id;
      }
      p += length;
      n -= static_cast<size_t>(length);
    } else if (IsStartCode(p) && p[3] >= 0xBC) {
      PesInfo info;
      const int length = CheckPesPacket(p, n, info);
      if (length == kNeedMore) break;
      if (length == kNotHeader) {
        ++p;
        --n;
        continue;
      }
      // The first stamp found, whichever stream it is on, becomes the zero point for the sample
      // times of all outputs.
      if (!mHasFirstTimeStamp && info.hasTimeStamp) {
        mFirstTimeStamp = info.pts;
        mHasFirstTimeStamp = true;
      }
      const uint8_t id = p[3];
      // The result is dropped on purpose of the scan: a stream whose type cannot be built gets no
      // output, and the probe goes on to the next packet.
      NewStream(id, p + info.payloadOffset, static_cast<size_t>(length - info.payloadOffset));
      if (id >= 0xE0 && id <= 0xEF && !mFirstVideoId) mFirstVideoId = id;
      if (id >= 0xC0 && id <= 0xDF && !mFirstAudioId) mFirstAudioId = id;
      p += length;
      n -= static_cast<size_t>(length);
    } else {
      ++p;
      --n;
    }
  }
  return mHasFirstTimeStamp && (mFirstAudioId || mFirstVideoId) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

const CProgramStreamParser::StreamRoute* CProgramStreamParser::Match(const RouteList& list, int key) {
  for (const StreamRoute& route : list)
    if (!route.keyed || route.key == key) return &route;
  return nullptr;
}

// The search ends at the first route that is unkeyed or has key 0, and that route's kind decides
// the answer. Register lets in only one route with key 0, so private stream 1 has either an MPEG
// audio output or one for the other formats.
const CProgramStreamParser::StreamRoute* CProgramStreamParser::MatchAudio(const RouteList& list,
                                                                          bool mpegAudio) {
  for (const StreamRoute& route : list)
    if (!route.keyed || route.key == 0) return route.mpegAudio == mpegAudio ? &route : nullptr;
  return nullptr;
}

HRESULT CProgramStreamParser::NewStream(uint8_t streamId, const uint8_t* payload, size_t payloadLength) {
  if (streamId < 0xBC) return S_OK;
  // An empty payload gives -1, which equals no key and so can match only an unkeyed route.
  const int first = payloadLength > 0 ? payload[0] : -1;
  if (Match(Routes(streamId), first)) return S_OK;
  const streamformats::VideoSettings settings = mOwner->GetVideoSettings();
  CMediaType type;
  using namespace streamformats;
  if (streamId >= 0xC0 && streamId <= 0xDF) {
    const HRESULT hr = BuildMpegAudioType(payload, payloadLength, type);
    if (Failed(hr)) return hr;
    // MPEG audio is filed under 0xBD, not under its own id, so the Match above does not find it
    // for later packets; Register's S_FALSE is what stops a second output.
    return Register(0xBD, "AC3", type, false, true, 0, true);
  }
  if (streamId >= 0xE0 && streamId <= 0xEF) {
    const HRESULT hr = BuildVideoType(payload, payloadLength, settings, type);
    if (Failed(hr)) return hr;
    return Register(streamId, "Video", type, true, false, 0);
  }
  if (streamId == 0xBD) {
    HRESULT hr = S_OK;
    if (first >= 0x80 && first <= 0x87)
      hr = BuildAc3Type(payload, payloadLength, type);
    else if (first >= 0xA0 && first <= 0xA7)
      hr = BuildLpcmType(payload, payloadLength, type);
    else if (first >= 0x88 && first <= 0x8F)
      hr = BuildDtsType(type);
    else
      return S_OK;
    if (Failed(hr)) return hr;
    // AC-3, LPCM and DTS share the one output with key 0. The first packet to arrive sets its
    // media types, and later ones get S_FALSE.
    return Register(0xBD, "AC3", type, true, true, 0);
  }
  // The ids left over, such as 0xBF, lead here. The output is filed under 0xBD with key 0x20,
  // where Route looks for sub-pictures.
  BuildSubPictureType(type);
  return Register(0xBD, "Subpicture", type, true, true, 0x20);
}

// S_FALSE means the place is taken, by an unkeyed route or by the same key, and no pin is made.
HRESULT CProgramStreamParser::Register(uint8_t streamId, const char* name, const CMediaType& type,
                                       bool pesTwin, bool keyed, uint8_t key, bool mpegAudio) {
  RouteList& list = Routes(streamId);
  for (const StreamRoute& route : list)
    if (!route.keyed || (keyed && route.key == key)) return S_FALSE;
  IPacketSink* sink = nullptr;
  const HRESULT hr = mPinFactory->CreateOutputPin(name, &sink);
  if (Failed(hr)) return hr;
  if (!sink) return E_POINTER;
  try {
    list.insert(list.begin(), StreamRoute{streamId, key, keyed, mpegAudio, sink});
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  sink->AddMediaType(type);
  // The twin differs only in its major type and is added second, after the elementary type.
  if (pesTwin) {
    CMediaType twin = type;
    twin.majortype = guids::kMediaTypeMpeg2Pes;
    sink->AddMediaType(twin);
  }
  return S_OK;
}

// Mode and angle go in before Parse, because Parse works out the next distance from them.
void CProgramStreamParser::ReadNavigationPack(const uint8_t* pack) {
  mTracker.SetAngleMode(mAngleMode.load());
  mTracker.SetAngle(mAngle.load());
  mTracker.Parse(pack);
  if (!mOwner->IsStopped()) mOwner->PostNavigationNotice();
}

// Picks the output by stream id and first payload byte, then drops packets whose number is not the
// selected one. Video has no number to pass.
void CProgramStreamParser::Route(uint8_t* packet, const PesInfo& info) {
  const uint8_t id = packet[3];
  const int s = info.payloadOffset < info.length ? packet[info.payloadOffset] : -1;
  const StreamRoute* candidate = Match(Routes(id), s);
  bool passes = true;
  const int audio = mAudioNumber.load();
  if (id == 0xBD) {
    if (s >= 0x20 && s <= 0x3F) {
      // All 32 sub-picture streams share the route with key 0x20, and the low five bits choose:
      // 0x23 passes only when number 3 is selected.
      candidate = Match(Routes(0xBD), 0x20);
      passes = (s & 0x1F) == mSubPictureNumber.load();
    } else if ((s >= 0x80 && s <= 0x87) || (s >= 0xA0 && s <= 0xA7)) {
      candidate = MatchAudio(Routes(0xBD), false);
      passes = (s & 0x0F) == audio;
    } else if (s >= 0x88 && s <= 0x8F) {
      candidate = MatchAudio(Routes(0xBD), false);
      // Three bits here, since DTS ids start at 0x88: 0x8A is number 2, where a four-bit mask
      // would give 10.
      passes = (s & 0x07) == audio;
    }
  } else if (id >= 0xC0 && id <= 0xDF) {
    candidate = MatchAudio(Routes(0xBD), true);
    // Numbers repeat every eight ids, so 0xC0 and 0xC8 both answer to number 0.
    passes = (id & 0x07) == audio;
  }
  if (!passes || !candidate) return;
  const int64_t time = info.hasTimeStamp ? SampleTime(info.pts, mFirstTimeStamp) : 0;
  candidate->sink->DeliverPacket(packet, info.length, time, info.hasTimeStamp);
}

HRESULT CProgramStreamParser::Process(uint8_t* data, size_t length, size_t* consumed) {
  uint8_t* p = data;
  int64_t n = static_cast<int64_t>(length);
  // Every byte passed over counts against the VOBU and the gap.
  auto pass = [&](int64_t bytes) {
    p += bytes;
    n -= bytes;
    mVobuRemaining -= bytes;
    mSkipRemaining -= bytes;
  };
  // A gap left over from an earlier call is used up first, without looking at its bytes.
  if (mSkipRemaining > 0 && mVobuRemaining <= 0) {
    if (n <= mSkipRemaining) {
      mSkipRemaining -= n;
      *consumed = length;
      return S_OK;
    }
    pass(mSkipRemaining);
  }
  while (n > 4) {
    // A pack cut before its system header's start code may be a navigation
    // pack: it waits for the next call.
    if (n <= 18 && IsStartCode(p) && p[3] == 0xBA) break;
    // A system header straight after a 14-byte pack header marks a navigation pack.
    if (n > 18 && IsStartCode(p) && p[3] == 0xBA && IsStartCode(p + 14) && p[17] == 0xBB) {
      if (n < CNavPackTracker::kPackBytes) break;  // read whole in the next call
      ReadNavigationPack(p);
      if (mBlockEnded && mTracker.InInterleavedUnit() && mTracker.VobId() != mPlayedVobId) {
        mVobuRemaining = 0;  // another angle's unit at the block's end
        mSkipRemaining = -1;
      } else if (mTracker.GetVobuLength() == 0) {
        // A VOBU of unknown length: everything up to the next navigation
        // pack is delivered.
        mVobuRemaining = mSkipRemaining = kUnknownVobuBytes;
        mBlockEnded = false;
        mPlayedVobId = mTracker.VobId();
        mSynced = true;
      } else {
        // Both counts start at the navigation pack and fall together: a length of 100 and a
        // distance of 300 sectors give 204800 and 614400 bytes, so 409600 remain to be skipped
        // when the VOBU ends.
        mVobuRemaining = mTracker.GetVobuLength() * CNavPackTracker::kPackBytes;
        mSkipRemaining = mTracker.GetNextDistance() * CNavPackTracker::kPackBytes;
        // A negative distance inside an interleaved unit means no next unit, or one that lies
        // behind.
        mBlockEnded = mTracker.InInterleavedUnit() && mTracker.GetNextDistance() < 0;
        mPlayedVobId = mTracker.VobId();
        mSynced = true;
      }
    }
    if (mSynced && IsStartCode(p) && p[3] >= 0xBC) {
      PesInfo info;
      const int packet = CheckPesPacket(p, static_cast<size_t>(n), info);
      if (packet == kNeedMore) break;
      if (packet == kNotHeader) {
        // Only the start code is passed, so the scan can find a real one inside the rejected
        // bytes.
        pass(4);
        continue;
      }
      // Past a VOBU whose next one lies behind it (or nowhere), nothing
      // is delivered until a navigation pack comes.
      if (mVobuRemaining > 0 || mSkipRemaining >= 0) Route(p, info);
      pass(packet);
      if (mVobuRemaining <= 0 && mSkipRemaining > 0) {
        // The rest of the span lies in the gap. It is not counted as consumed, and the test at the
        // top of the next call takes it off.
        if (n <= mSkipRemaining) break;
        pass(mSkipRemaining);  // the gap ends inside the span
      }
      continue;
    }
    // Pack and system headers, the navigation pack's own included, are walked through a byte at a
    // time until a packet's start code turns up.
    pass(1);
  }
  *consumed = length - static_cast<size_t>(n);
  return S_OK;
}
