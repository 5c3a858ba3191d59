// CProgramStreamParser: the working half of the VOB splitter. The probe
// reads the start of the source, learns its elementary streams and has the
// filter make one output pin for each kind with its media types; Process
// then scans the input ring's span in place, follows the navigation packs
// (the tracker says how long each VOBU is and where the next one to be
// played begins, which is how one angle of interleaved material plays) and
// hands every PES packet of the selected streams, whole and time-stamped,
// to its output.
//
// Beyond the bare design: the MPEG audio route is keyed (key 0) under
// private stream 1 and marked as MPEG audio's, so sub-picture, AC-3, LPCM
// and DTS packets there never reach the MPEG audio output; and when the bytes in hand at a VOBU's end reach past
// the start of the next VOBU to be played, the gap is skipped within the
// call too, so the other angle's packets are never delivered. Past a VOBU
// whose next VOBU lies behind it, no packet is delivered until a
// navigation pack comes, in this span or a later one; past the last unit
// of an interleaved block (no next unit), the other angles' units that
// follow are passed over too, up to a VOBU of the same VOB or outside the
// block.
//
// Process and Reset run under the filter's receive lock; the audio and
// sub-picture numbers and the angle are atomics that the control thread
// writes, read at the next packet or navigation pack.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "AsyncReader.h"
#include "NavPackTracker.h"
#include "SplitterInterfaces.h"

namespace psparse {

// What a header check found: more data needed, no valid header here, or a
// header of the length.
inline constexpr int kNeedMore = 0;
inline constexpr int kNotHeader = 4;
inline constexpr uint64_t kBadTimeStamp = 0x1FFFFFFFFULL;

struct PesInfo {
  int length = 0;         // the whole packet, start code included
  int payloadOffset = 0;  // from the start code
  bool hasTimeStamp = false;
  uint64_t pts = 0;  // kBadTimeStamp when the stamp's marker bits fail
};

// The checks shared by the probe and Process; n is the bytes available
// from the start code on. Each answers kNeedMore, kNotHeader or the
// header's length.
int CheckPackHeader(const uint8_t* p, size_t n);
int CheckSystemHeader(const uint8_t* p, size_t n);
int CheckPesPacket(const uint8_t* p, size_t n, PesInfo& info);

// The sample time of a PTS: (pts - first) modulo 2^33 as a signed 33-bit
// number, in 100-ns units.
int64_t SampleTime(uint64_t pts, uint64_t first);

}  // namespace psparse

// The probe's view of the source: a position over an asynchronous reader.
class CSourceStreamReader {
 public:
  explicit CSourceStreamReader(IAsyncReader* reader) : mReader(reader) {}
  HRESULT Length(int64_t* total, int64_t* available) { return mReader->Length(total, available); }
  void Rewind() { mPosition = 0; }
  // Reads length bytes at the position, which advances on S_OK.
  HRESULT Read(uint8_t* buffer, int32_t length);

 private:
  IAsyncReader* mReader;
  int64_t mPosition = 0;
};

class CProgramStreamParser {
 public:
  static constexpr size_t kProbeBytes = 262144;
  static constexpr size_t kShortProbeBytes = 8192;

  CProgramStreamParser(ISplitterPinFactory* pinFactory, ISplitterOwner* owner);
  CProgramStreamParser(const CProgramStreamParser&) = delete;
  CProgramStreamParser& operator=(const CProgramStreamParser&) = delete;

  HRESULT Probe(CSourceStreamReader& reader);
  static void GetBufferLayout(int32_t* size, int32_t* count) {
    *size = 4096;
    *count = 1000;
  }
  void Reset();
  // Scans the span and delivers packets; consumed: the bytes from the
  // span's front that may be given back. Always S_OK.
  HRESULT Process(uint8_t* data, size_t length, size_t* consumed);
  HRESULT NewStream(uint8_t streamId, const uint8_t* payload, size_t payloadLength);

  void SetAudioNumber(int number) { mAudioNumber.store(static_cast<uint16_t>(number)); }
  int GetAudioNumber() const { return mAudioNumber.load(); }
  void SetSubPictureNumber(int number) { mSubPictureNumber.store(static_cast<uint16_t>(number)); }
  int GetSubPictureNumber() const { return mSubPictureNumber.load(); }
  void SetAngle(int angle) { mAngle.store(angle); }
  void SetAngleMode(int mode) { mAngleMode.store(mode); }

  CNavPackTracker& Tracker() { return mTracker; }
  bool IsStill() const { return mIsStill; }
  int64_t StillDuration() const { return mStillDuration; }
  bool HasFirstTimeStamp() const { return mHasFirstTimeStamp; }
  uint64_t FirstTimeStamp() const { return mFirstTimeStamp; }

 private:
  struct StreamRoute {
    uint8_t streamId;
    uint8_t key;
    bool keyed;
    bool mpegAudio;  // the MPEG audio output, under private stream 1
    IPacketSink* sink;
  };
  using RouteList = std::vector<StreamRoute>;

  RouteList& Routes(uint8_t streamId) { return mRoutes[streamId - 0xBC]; }
  // The first route that is unkeyed or keyed with key; for an audio
  // packet only a route of its own kind (MPEG audio or private stream 1).
  static const StreamRoute* Match(const RouteList& list, int key);
  static const StreamRoute* MatchAudio(const RouteList& list, bool mpegAudio);
  HRESULT Register(uint8_t streamId, const char* name, const CMediaType& type, bool pesTwin, bool keyed,
                   uint8_t key, bool mpegAudio = false);
  void ReadNavigationPack(const uint8_t* pack);
  void Route(uint8_t* packet, const psparse::PesInfo& info);

  ISplitterPinFactory* mPinFactory;
  ISplitterOwner* mOwner;
  std::array<RouteList, 0x100 - 0xBC> mRoutes;
  uint8_t mFirstAudioId = 0;
  uint8_t mFirstVideoId = 0;
  uint64_t mFirstTimeStamp = 0;
  bool mHasFirstTimeStamp = false;
  std::atomic<uint16_t> mAudioNumber{0};
  std::atomic<uint16_t> mSubPictureNumber{0};
  std::atomic<int> mAngle{0};
  std::atomic<int> mAngleMode{CNavPackTracker::kNoInterleaving};
  CNavPackTracker mTracker;
  int64_t mVobuRemaining = 0;
  int64_t mSkipRemaining = 0;
  bool mSynced = false;
  bool mBlockEnded = false;  // the played angle's interleaved block is over
  int mPlayedVobId = 0;
  bool mIsStill = false;
  int64_t mStillDuration = 0;
};
