// CVerifyTrackThread: "Verify Track" writes a bit-rate report of one track
// to the default page of the messages: the track's own check, the bit rate
// of each main video play and each audio play, their sum against the
// DVD-Video limit (9800000 bits per second), and the angle blocks, a
// non-seamless angle with its own audio against 7700000. It changes
// nothing in the project.
//
// Auto-deleting, on a worker thread, single-run. The track's lists are
// made when missing as they are reached, so the report's figures are read
// on the engine thread (posted and waited for); the lines are written from
// the worker.
#pragma once

#include "QuillmarkThread.h"

#include "MString.h"
#include "ZuzSwizzler.h"

#include <cstdint>
#include <vector>

class OTrack;

inline constexpr int32_t kVerifyTrackThreadType = 9072;
inline constexpr int32_t kTrackTotalBitRateLimit = 9800000;
inline constexpr int32_t kAngleTotalBitRateLimit = 7700000;

class CVerifyTrackThread : public CQuillmarkThread {
 public:
  explicit CVerifyTrackThread(OTrack* track);
  ~CVerifyTrackThread() override;
  CVerifyTrackThread(const CVerifyTrackThread&) = delete;
  CVerifyTrackThread& operator=(const CVerifyTrackThread&) = delete;

  void RunSelf() override;

  // One line of the report.
  struct SLine {
    bool error = false;
    MString text;
  };

 private:
  TZuzSwizzler<OTrack> mTrack;
};
