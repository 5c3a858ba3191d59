// The VOB feed of the Cinemaster board (see VobFileFeed.h).
#include "VobFileFeed.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ByteFields.h"
#include "Clock.h"
#include "MString.h"
#include "QuillmarkWinThread.h"
#include "ThreadSimWindow.h"

namespace {

// Fields of the navigation pack read directly.
constexpr int kVobuSPtm = 57;
constexpr int kVobuSeEPtm = 65;
// Relative to the navigation pack and counted in sectors, with the last one included: a value of 9
// means a VOBU of 10 sectors, hence the + 1 in PlayFromTo.
constexpr int kVobuEa = 1039;
constexpr int kVobVSPtm = 1075;
constexpr int kVobVEPtm = 1079;
constexpr int64_t kSector = 2048;

}  // namespace

// The feed registers itself as refiller, as listener of its parser and as the driver's current
// feed, so the feed constructed last is the one CheckCurrentFeed reaches.
CVobFileFeed::CVobFileFeed(CThreadSimWindow* window, UnitSetClass* units, CQuillmarkWinThread* timerThread)
    : CCinemasterDisplay(window, units),
      CCinemasterDecoder(window, units),
      mBlock(new uint8_t[kBlockSize]()),
      mNavParser(std::make_unique<CNavPack>()),
      mTimerThread(timerThread) {
  SetRefiller(this);
  mNavParser->AddListener(this);
  CinemasterDriver().currentFeed = this;
}

CVobFileFeed::~CVobFileFeed() {
  mNavParser.reset();
  if (mFile >= 0) ::close(mFile);
  mFile = -1;
  StopTimer();
  // A feed constructed later may have taken the place already; its entry must stay.
  if (CinemasterDriver().currentFeed == this) CinemasterDriver().currentFeed = nullptr;
}

uint32_t CVobFileFeed::OpenFile(const char16_t* path) {
  if (mFile >= 0) ::close(mFile);
  mFile = path ? ::open(MString(path).ToUtf8().c_str(), O_RDONLY | O_CLOEXEC) : -1;
  mSent = 0;
  mFilled = 0;
  return mFile >= 0 ? 0 : kErrorOpen;
}

uint32_t CVobFileFeed::CloseFile() {
  if (mFile >= 0) ::close(mFile);
  mFile = -1;
  // In a still show the step position outlives the file, so VobuPlay can go on from it after
  // another OpenFile.
  if (!mStillShow) {
    mStillShowCurrent = 0;
    mStillShowNext = 0;
  }
  Hide();
  return 0;
}

unsigned long CVobFileFeed::FileSize() const {
  struct stat info {};
  if (mFile < 0 || ::fstat(mFile, &info) != 0) return 0;
  return static_cast<unsigned long>(info.st_size / kSector);
}

// Loops because pread may return fewer bytes than asked. A count below bytes therefore means the
// end of the file; an error gives -1 even after some bytes have arrived.
int64_t CVobFileFeed::ReadAt(int64_t position, uint8_t* into, uint32_t bytes) const {
  if (mFile < 0 || position < 0) return -1;
  uint32_t got = 0;
  while (got < bytes) {
    const ssize_t n = ::pread(mFile, into + got, bytes - got, position + got);
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<uint32_t>(n);
  }
  return got;
}

double CVobFileFeed::NowSeconds() const {
  return static_cast<double>(CClock::Get().NowMilliseconds()) / 1000.0;
}

void CVobFileFeed::SetPlayInformation(int64_t from, int64_t to) {
  mSectionStart = from;
  mSectionEnd = to;
  // When the new section starts where the feed was due to jump, the data simply runs on into it,
  // so the jump moves to the new section's end.
  if (mLoopPoint == from) mLoopPoint = to;
  mCellDone = false;
}

// Outside a still show, SetPlayInformation must have set the same start before: the zero loop
// point set below makes the first refill go to mSectionStart, not to from.
uint32_t CVobFileFeed::PlayFromTo(int64_t from, int64_t to) {
  if (mFile < 0) return 0;
  if (const uint32_t status = StopPlayback(); status != 0) return status;
  const int64_t got = ReadAt(from, mBlock.get(), static_cast<uint32_t>(kSector));
  if (got <= 0) return kErrorRead;
  mFilled = static_cast<uint32_t>(got);
  mSent = 0;
  const uint8_t* pack = mBlock.get();
  const int32_t still = GetInt32(pack + kVobuSeEPtm) - GetInt32(pack + kVobuSPtm);
  // Less than 5400 ticks, 0.06 seconds at 90000 a second, counts as a still picture, which
  // CheckDecodeDone then times by the clock.
  mStillVobu = still < 5400 && GetInt32(pack + kVobuSeEPtm) != 0;
  // Whole seconds, rounded down; the unsigned subtraction stays right when the tick counter wraps
  // between the two times.
  mStillDuration = static_cast<int32_t>((static_cast<uint32_t>(GetInt32(pack + kVobVEPtm)) -
                                         static_cast<uint32_t>(GetInt32(pack + kVobVSPtm))) /
                                        90000u);
  mEnd = to;
  // A still show step ends with this one VOBU, and the next VobuPlay starts where it ends.
  if (mStillShow) {
    mEnd = from + (int64_t{static_cast<uint32_t>(GetInt32(pack + kVobuEa))} + 1) * kSector;
    mStillShowNext = mEnd;
  }
  mFilePosition = from;
  mNextVobu = from;
  mBytesToEnd = mEnd - from;
  mLoopPoint = 0;
  mVobuRemaining = 0;
  mStartTime = NowSeconds();
  mPausedSeconds = 0;
  // Must be set before RefillRequest, which otherwise returns at once. The board gets its first
  // data before it is told to play.
  mFeeding = 1;
  RefillRequest();
  StartPlayback();
  SetTimer();
  return 0;
}

uint32_t CVobFileFeed::PlayFrom(int64_t from) {
  if (mFile < 0) return 0;
  StopPlayback();
  int64_t position = from;
  for (;;) {
    // A short read ends the search too, so running into the end of the file gives kErrorRead
    // instead of an endless loop.
    if (ReadAt(position, mNavPack, static_cast<uint32_t>(kSector)) != kSector) return kErrorRead;
    if (mNavPack[17] == 0xBB) break;
    position += kSector;
  }
  mFilePosition = position + kSector;
  // From that navigation pack to the end of the file, with no loop.
  mNextVobu = position;
  mVobuRemaining = 0;
  mEnd = static_cast<int64_t>(FileSize()) * kSector;
  mBytesToEnd = mEnd - position;
  // RefillRequest tests mEnd before the loop point, so with both equal the jump to the section
  // start is not reached.
  mLoopPoint = mEnd;
  mFilled = 0;
  mSent = 0;
  mFeeding = 1;
  RefillRequest();
  StartPlayback();
  return 0;
}

// Each pass first sends what is left in the block, then reads the next one. When the board takes
// only part, mSent keeps the place for the next request; when nothing is left to read, feeding
// ends.
void CVobFileFeed::RefillRequest() {
  if (mFile < 0 || !mFeeding) return;
  for (;;) {
    if (mSent < mFilled) {
      mSent += SendData(mBlock.get() + mSent, mFilled - mSent);
      if (mSent < mFilled) return;
    }
    if (mVobuRemaining <= 0) {
      if (mNextVobu >= mEnd) {
        mBytesToEnd = -1;
      } else {
        if (mLoopPoint <= mNextVobu && !mStillShow) {
          mNextVobu = mSectionStart;
          mLoopPoint = mSectionEnd;
        }
        mReadPosition = mNextVobu;
        if (ReadAt(mReadPosition, mNavPack, static_cast<uint32_t>(kSector)) == kSector) {
          mNavParser->SetNavPack(mNavPack);
        }
        int64_t first = 0, length = 0, next = 0;
        mNavParser->GetVobuOffset(first, length, next);
        mVobuRemaining = length * kSector;
        // The parser counts in sectors from the start of this VOBU, so the step is added before
        // mNextVobu is used again.
        mNextVobu += next * kSector;
        if (next == -1) {
          mBytesToEnd = -1;
          mReadPosition = mEnd;
        }
        mFilePosition = mReadPosition;
      }
    }
    mSent = 0;
    mFilled = 0;
    if (mBytesToEnd <= 0 || mReadPosition >= mEnd) break;
    const int64_t got = ReadAt(mFilePosition, mBlock.get(), mBlockSize);
    if (got <= 0) break;
    mFilePosition += got;
    mFilled = static_cast<uint32_t>(got);
    mVobuRemaining -= got;
    // Blocks are read whole and cut back at the VOBU's end: with 81920 bytes to send, the second
    // read of 65536 leaves -49152, so mFilled becomes 16384. The file position read too far is set
    // anew at the next VOBU.
    if (mVobuRemaining < 0) {
      mFilled = static_cast<uint32_t>(mFilled + mVobuRemaining);
      mVobuRemaining = 0;
    }
    mBytesToEnd -= mFilled;
    // The same cut at the end of the section: 16384 bytes read with 10240 to go gives -6144, and
    // 10240 are sent.
    if (mBytesToEnd <= 0) mFilled = static_cast<uint32_t>(mFilled + mBytesToEnd);
  }
  mFeeding = 0;
  CompleteData();
}

// With a section of 40960 bytes from 0 and VOBUs of 10 sectors, the steps start at 0 and 20480;
// the third call finds 40960 and reports the end.
uint32_t CVobFileFeed::VobuPlay() {
  // A section's first step starts at the section start.
  mStillShowCurrent = mStillShowNext != 0 ? mStillShowNext : mSectionStart;
  if (mStillShowCurrent >= mSectionEnd) {
    SectionOver();
    return 0;
  }
  PlayFromTo(mStillShowCurrent, mSectionEnd);
  return 0;
}

uint32_t CVobFileFeed::StopPlayback() {
  // Cleared first, so that a refill request from here on finds nothing to do.
  mFeeding = 0;
  mSent = 0;
  mFilled = 0;
  SetButtonColors(0, 0);
  SetButtonPosition(0, 0);
  SetButtonOff();
  CancelData();
  CancelSignal();
  StopTimer();
  return 0;
}

uint32_t CVobFileFeed::SetAngleFlag(decode_seamless_flag_t mode) {
  mCellMode = mode;
  return mNavParser->SetCellMode(mode) == 0 ? 0 : CLibraryCinemaster::kError;
}

uint32_t CVobFileFeed::ChangeAngle(int angle) {
  return mNavParser->SetAngleID(angle) == 0 ? 0 : CLibraryCinemaster::kError;
}

uint32_t CVobFileFeed::SetScanSpeed(int speed) {
  mScanSpeed = speed;
  return mNavParser->SetScanSpeed(speed) == 0 ? 0 : CLibraryCinemaster::kError;
}

// While feeding, this is the start of the VOBU being sent, which is not necessarily the one on the
// screen.
int64_t CVobFileFeed::GetCurrentPlaybackLocation() const { return mFeeding ? mReadPosition : mEnd; }

long CVobFileFeed::GetCellElapsedTime() {
  if (mStillVobu) {
    // Each call during a pause counts as one second, which fits the check timer's interval;
    // calling this more often while paused would stretch the still.
    if (mFeeding && IsPaused()) mPausedSeconds += 1;
    const double elapsed = NowSeconds() - mStartTime - mPausedSeconds;
    return elapsed > 0 ? static_cast<long>(elapsed) : 0;
  }
  const unsigned long bcd = mNavParser->GetCellElapsedTime();
  const auto digits = [](unsigned long byte) {
    return static_cast<long>((byte >> 4 & 15) * 10 + (byte & 15));
  };
  // Two decimal digits a byte, the lowest byte left out: 0x01234500 is 1 h 23 min 45 s, or 5025
  // seconds.
  return digits(bcd >> 24 & 0xFF) * 3600 + digits(bcd >> 16 & 0xFF) * 60 + digits(bcd >> 8 & 0xFF);
}

void CVobFileFeed::SectionOver() {
  mStillShowCurrent = 0;
  mStillShowNext = 0;
  mCellDone = true;
  BroadcastMessage(kMessageSimStreamEnded, this);
  StopTimer();
}

void CVobFileFeed::CheckDecodeDone() {
  if (mCellDone) return;
  if (Completed()) {
    // In a still show the completed data only ends a step; VobuPlay decides when the section is
    // over.
    if (mStillShow) return;
    // The still stays until its time has passed, though its data is long sent. The comparison is
    // in whole seconds, so a duration of 10 ends when 11 are counted.
    if (mStillVobu && GetCellElapsedTime() <= mStillDuration) return;
    SectionOver();
  } else if (mStillVobu && GetCellElapsedTime() > mStillDuration) {
    SectionOver();
  }
}

void CVobFileFeed::SetTimer() {
  // Replaces a running timer, so that there is one at most and its id is not lost.
  StopTimer();
  if (mTimerThread) mTimer = mTimerThread->SetTimer(kCheckIntervalMs, true);
}

void CVobFileFeed::StopTimer() {
  if (mTimer != 0 && mTimerThread) mTimerThread->KillTimer(mTimer);
  mTimer = 0;
}

void CVobFileFeed::CheckCurrentFeed() {
  if (CVobFileFeed* feed = CinemasterDriver().currentFeed) feed->CheckDecodeDone();
}

int CVobFileFeed::CheckMessage(unsigned message, unsigned wParam, long lParam) {
  // Both bases define CheckMessage; the decoder goes first, and the display sees only what it did
  // not answer.
  if (CCinemasterDecoder::CheckMessage(message, wParam, lParam) != 0) return 1;
  return CCinemasterDisplay::CheckMessage(message, wParam, lParam);
}

bool CVobFileFeed::ListenToMessage(int32_t message, void* parameter) {
  if (message != kMessageNavPackHighlight) return false;
  BroadcastMessage(kMessageSimHighlightArrived, parameter);
  return true;
}
