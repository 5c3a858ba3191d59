// The board-independent decoder over the Cinemaster board (see
// HCinemasterDecoder.h).
#include "HCinemasterDecoder.h"

#include "VobFileFeed.h"

// Passes the board-independent decoder calls on to one VOB feed, which this object owns for its
// whole life. The feed gets the unit set from the process-wide driver state, so the driver has to
// be opened before this object is made. Most methods only translate: a feed status of 0 becomes
// true, and the play calls hand the feed's own status back.
CHCinemasterDecoder::CHCinemasterDecoder(CThreadSimWindow* window, CQuillmarkWinThread* thread)
    : mFeed(std::make_unique<CVobFileFeed>(window, CinemasterDriver().units, thread)) {}

// Defined here because the unique_ptr needs the complete CVobFileFeed type to delete it; the
// header only declares that class.
CHCinemasterDecoder::~CHCinemasterDecoder() = default;

void CHCinemasterDecoder::AddListener(LListener* listener) { mFeed->LBroadcaster::AddListener(listener); }

bool CHCinemasterDecoder::CheckMessage(unsigned message, unsigned wParam, long lParam) {
  return mFeed->CheckMessage(message, wParam, lParam) != 0;
}

bool CHCinemasterDecoder::OpenFile(const char16_t* path) { return mFeed->OpenFile(path) == 0; }

// The flag does not reach the feed; deleting files is left to the hardware thread's StopSelf.
void CHCinemasterDecoder::CloseFile(bool /*discard*/) { mFeed->CloseFile(); }

// The range is stored before the mode is looked at, because VobuPlay takes no arguments and
// PlayFromTo takes the same two bounds.
uint32_t CHCinemasterDecoder::Play(int64_t from, int64_t to) {
  mFeed->Show();
  mFeed->SetPlayInformation(from, to);
  return mFeed->IsStillShowPlay() ? mFeed->VobuPlay() : mFeed->PlayFromTo(from, to);
}

uint32_t CHCinemasterDecoder::Stop() { return mFeed->StopPlayback(); }

void CHCinemasterDecoder::SetPlaybackSpeed(unsigned short speed) { mFeed->SetPlaybackSpeed(speed); }

// The array must hold 16 values, entry 0 first.
uint32_t CHCinemasterDecoder::SetSubPicturePalette(const unsigned long* palette) {
  uint32_t status = 0;
  for (int entry = 0; entry < 16; ++entry) status = mFeed->SetSubPicturePalette(entry, palette[entry]);
  return status;
}

bool CHCinemasterDecoder::SetButtonPosition(uint16_t group, uint16_t button, uint16_t x, uint16_t y,
                                            uint16_t width, uint16_t height) {
  mFeed->CCinemasterDecoder::SetButtonPosition(group, button, x, y, width, height);
  return true;
}

// The two extra arguments are ignored, and a state outside 0 to 2 answers false without touching
// the feed.
bool CHCinemasterDecoder::SetButtonState(int state, int /*first*/, int /*second*/) {
  switch (state) {
    case 0:
      return mFeed->SetButtonOff() == 0;
    case 1:
      return mFeed->SetButtonSelect() == 0;
    case 2:
      return mFeed->SetButtonActive() == 0;
    default:
      return false;
  }
}

void CHCinemasterDecoder::GetCurrentPlaybackLocation(int64_t& location) {
  location = mFeed->GetCurrentPlaybackLocation();
}

bool CHCinemasterDecoder::SetAngleFlag(decode_seamless_flag_t flag) { return mFeed->SetAngleFlag(flag) == 0; }

bool CHCinemasterDecoder::ChangeAngle(int angle) { return mFeed->ChangeAngle(angle) == 0; }

bool CHCinemasterDecoder::SetStreamAttributes(uint16_t video, uint16_t audioStream, uint16_t audio,
                                              uint16_t subPicture, uint16_t subPictureAttributes,
                                              DisplayPresentationMode mode) {
  return mFeed->CCinemasterDecoder::SetStreamAttributes(video, audioStream, audio, subPicture,
                                                        subPictureAttributes, mode) == 0;
}

bool CHCinemasterDecoder::SetVolume(uint16_t left, uint16_t right) {
  return mFeed->SetVolume(left, right) == 0;
}

unsigned long CHCinemasterDecoder::GetSpSynca(int stream) { return mFeed->GetSpSynca(stream); }

void CHCinemasterDecoder::SetStillShowPlay(bool on) { mFeed->SetStillShowPlay(on); }

bool CHCinemasterDecoder::SetButtonColors(unsigned long selection, unsigned long action) {
  return mFeed->CCinemasterDecoder::SetButtonColors(selection, action) == 0;
}
