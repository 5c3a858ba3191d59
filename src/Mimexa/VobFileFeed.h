// CVobFileFeed: plays a section of a VOB file on the Cinemaster board. It
// answers the driver's refill requests VOBU by VOBU: at each VOBU start it
// reads the navigation pack, lets its CNavPack work out the VOBU's length
// and the next VOBU (angle blocks, interleaved units, scan direction),
// passes the pack's highlight information on (82341) and sends the VOBU's
// sectors to the board, 64 KB at a time, as far as the board takes them.
// A once-a-second check reports the end of the section (82342). It is at
// once the board's display, its decoder and the decoder's refill callback.
//
// Threads: the hardware player's thread only (its messages, the driver's
// window messages and the check timer, a thread timer of that thread).
#pragma once

#include <cstdint>
#include <memory>

#include "Broadcaster.h"
#include "CinemasterDecoder.h"
#include "NavPack.h"

class CQuillmarkWinThread;

class CVobFileFeed : public CCinemasterDisplay,
                     public CCinemasterDecoder,
                     public CCinemasterDecoderCallback,
                     public LBroadcaster,
                     public LListener {
 public:
  static constexpr uint32_t kBlockSize = 65536;
  static constexpr uint32_t kErrorOpen = 0x8002C008u;
  static constexpr uint32_t kErrorRead = 0x80004003u;
  static constexpr int32_t kCheckIntervalMs = 1000;

  // The window gets the board's video and its driver messages; the thread
  // (may be null) runs the check timer.
  CVobFileFeed(CThreadSimWindow* window, UnitSetClass* units, CQuillmarkWinThread* timerThread = nullptr);
  ~CVobFileFeed() override;

  uint32_t OpenFile(const char16_t* path);
  uint32_t CloseFile();
  void SetPlayInformation(int64_t from, int64_t to);
  uint32_t PlayFromTo(int64_t from, int64_t to);
  // Plays from the first navigation pack at or after from to the end of
  // the file.
  uint32_t PlayFrom(int64_t from);
  // Still-show step: plays the next VOBU of the section, or reports the
  // section's end.
  uint32_t VobuPlay();
  uint32_t StopPlayback();
  uint32_t SetAngleFlag(decode_seamless_flag_t mode);
  uint32_t ChangeAngle(int angle);
  uint32_t SetScanSpeed(int speed);
  uint32_t SetStillShowPlay(bool on) {
    mStillShow = on;
    return 0;
  }
  bool IsStillShowPlay() const { return mStillShow; }
  uint32_t SetPlayDuration(long /*duration*/) { return 0; }
  // In 2048-byte sectors; 0 without a file.
  unsigned long FileSize() const;
  int64_t GetCurrentPlaybackLocation() const;
  long GetCellElapsedTime();
  bool CellDone() const { return mCellDone; }
  void CellReset() { mCellDone = false; }
  unsigned long GetSpSynca(int stream) const { return mNavParser->GetSpSynca(stream); }
  int CheckMessage(unsigned message, unsigned wParam, long lParam) override;
  void CheckDecodeDone();
  // The check timer; its id (0 when none) is what the thread's OnTimer
  // compares, then calls CheckCurrentFeed.
  void SetTimer();
  void StopTimer();
  uint32_t GetTimerId() const { return mTimer; }
  static void CheckCurrentFeed();

  bool ListenToMessage(int32_t message, void* parameter) override;
  void SignalReached(unsigned long /*location*/) override {}
  void RefillRequest() override;

  // For tests.
  CNavPack& GetNavParser() { return *mNavParser; }
  bool IsFeeding() const { return mFeeding != 0; }

 private:
  int64_t ReadAt(int64_t position, uint8_t* into, uint32_t bytes) const;
  void SectionOver();
  double NowSeconds() const;

  int mFile = -1;
  std::unique_ptr<uint8_t[]> mBlock;
  uint8_t mNavPack[CNavPack::kPackBytes] = {};
  uint32_t mBlockSize = kBlockSize;
  uint32_t mSent = 0;
  uint32_t mFilled = 0;
  uint32_t mFeeding = 0;
  int64_t mFilePosition = 0;
  int64_t mEnd = 0;
  int64_t mSectionStart = 0;
  int64_t mSectionEnd = 0;
  int64_t mLoopPoint = 0;
  int64_t mBytesToEnd = 0;
  int64_t mVobuRemaining = 0;
  int64_t mNextVobu = 0;
  int64_t mReadPosition = 0;
  bool mStillVobu = false;
  decode_seamless_flag_t mCellMode = kNoBlock;
  bool mStillShow = false;
  int64_t mStillShowCurrent = 0;
  int64_t mStillShowNext = 0;
  bool mCellDone = false;
  double mStartTime = 0;
  double mPausedSeconds = 0;
  int32_t mStillDuration = 0;
  uint32_t mTimer = 0;
  int32_t mScanSpeed = 0;
  std::unique_ptr<CNavPack> mNavParser;
  CQuillmarkWinThread* mTimerThread;
};
