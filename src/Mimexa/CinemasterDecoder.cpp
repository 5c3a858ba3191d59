// The Cinemaster board's display and decoder (see CinemasterDecoder.h).
#include "CinemasterDecoder.h"

#include <algorithm>

#include "ThreadSimWindow.h"

namespace {

// Drives the board's video overlay and its MPEG decoder by setting numbered tags on driver units
// and sending transport commands through the library's global binding, which is checked for null
// before use. Stream attributes configure and activate the units, then data goes in through
// SendData while the board's state allows it. The transfer counters, the scan flag and one pending
// signal callback tie the methods together. The driver answers through window messages, which
// CheckMessage turns into refill requests and signal callbacks.
CLibraryCinemaster* Library() { return CLibraryCinemaster::gObj; }

}  // namespace

CCinemasterDisplay::CCinemasterDisplay(CThreadSimWindow* window, UnitSetClass* units)
    : mDisplayUnits(units), mWindow(window) {
  // The window's token is bound to the display units here and set back to 0 in the destructor, so
  // the units must outlive this object.
  VDR_ConfigureUnitsTags(mDisplayUnits,
                         {{0x20010002, CinemasterWindowToken(window)}, {0x2001000B, 1}, {0x2001000C, 1}});
}

CCinemasterDisplay::~CCinemasterDisplay() {
  // The overlay is switched off whatever mVisible says, and before the window token is cleared, so
  // the units are not showing when they lose their window.
  if (Library()) Library()->VDR_EnablePIP(mDisplayUnits, 0);
  VDR_ConfigureUnitsTags(mDisplayUnits, {{0x20010002, 0}});
}

uint32_t CCinemasterDisplay::Show() {
  // The flag changes before the driver answers, so a repeated call returns 0 without reaching the
  // driver.
  if (mVisible) return 0;
  mVisible = true;
  return Library() ? Library()->VDR_EnablePIP(mDisplayUnits, 1) : CLibraryCinemaster::kError;
}

uint32_t CCinemasterDisplay::Hide() {
  if (!mVisible) return 0;
  mVisible = false;
  const uint32_t status = Library() ? Library()->VDR_EnablePIP(mDisplayUnits, 0) : CLibraryCinemaster::kError;
  if (status != 0) return status;
  // The window is repainted only once the driver has accepted the switch, to replace the area the
  // video covered.
  if (mWindow) mWindow->Invalidate();
  return 0;
}

int CCinemasterDisplay::CheckMessage(unsigned message, unsigned /*wParam*/, long /*lParam*/) {
  return message == 0x14 ? (mVisible ? 1 : 0) : 0;
}

CCinemasterDecoder::CCinemasterDecoder(CThreadSimWindow* window, UnitSetClass* units) : mUnits(units) {
  if (CLibraryCinemaster* library = Library()) {
    // This call fills in mMpegUnits, so it has to come before the tags set on those units below.
    // The three codes given to the hooks are the ones CheckMessage decodes later.
    library->VDR_OpenSubUnits(mUnits, 0x80000, &mMpegUnits);
    library->VDR_InstallMPEGWinHooks(mUnits, window, kRefill, kSignal, kFinished);
  }
  VDR_ConfigureUnitsTags(mUnits, {{0x20081031, 1}, {0x20081003, 1}});
  // Starting values for the decoder units; SetStreamAttributes overwrites many of them, such as
  // the picture size and audio format, once a stream is known.
  VDR_ConfigureUnitsTags(mMpegUnits, {{0x20081011, 0},
                                      {0x20081032, 0},
                                      {0x2008000F, 5000000},
                                      {0x20080010, 7000000},
                                      {0x20080004, 720},
                                      {0x20080005, 480},
                                      {0x20080006, 30000},
                                      {0x20080026, 256},
                                      {0x20080007, 2},
                                      {0x20080013, 0},
                                      {0x20081030, 0},
                                      {0x20080001, 300000},
                                      {0x20080024, 48000},
                                      {0x20081001, 1},
                                      {0x20081021, 0},
                                      {0x20081023, 16},
                                      {0x20081024, 2},
                                      {0x20081040, 32}});
}

CCinemasterDecoder::~CCinemasterDecoder() {
  if (CLibraryCinemaster* library = Library()) {
    // The sub-units are made passive and the hooks removed before the units are closed. mUnits
    // came from the caller and is not closed here.
    library->VDR_PassivateUnits(mMpegUnits);
    library->VDR_RemoveMPEGWinHooks(mUnits);
    library->VDR_CloseUnits(mMpegUnits);
  }
}

MPEGState CCinemasterDecoder::State() {
  // Without a library the state reads as idle, so the state checks in the other methods fail and
  // SendData takes nothing.
  return Library() ? Library()->VDR_CurrentMPEGState(mUnits) : kMpegStateIdle;
}

uint32_t CCinemasterDecoder::Command(MPEGCommand command, uint32_t parameter) {
  // The driver needs somewhere to write a tag for the command; its value is not used afterwards.
  uint32_t tag = 0;
  return Library() ? Library()->VDR_SendMPEGCommand(mUnits, command, parameter, &tag)
                   : CLibraryCinemaster::kError;
}

uint32_t CCinemasterDecoder::DoCommand(MPEGCommand command, uint32_t parameter) {
  return Library() ? Library()->VDR_DoMPEGCommand(mUnits, command, parameter) : CLibraryCinemaster::kError;
}

uint32_t CCinemasterDecoder::ResetTransfer() {
  // Both counters describe the data sent since the last reset and have to be cleared together,
  // since the location is derived from the byte count.
  mBytesTransferred = 0;
  mTransferLocation = 0;
  return 0;
}

uint32_t CCinemasterDecoder::Pause() { return Command(kMpegPause, 0); }

uint32_t CCinemasterDecoder::Resume() {
  // Only a paused board is restarted; in other states this returns 0 and sends nothing. The order
  // is stop, start, release of an outstanding refill message, then play at the stored speed.
  if (State() != kMpegStatePaused) return 0;
  DoCommand(kMpegStop, 0);
  Command(kMpegStart, 0);
  if (Library()) Library()->VDR_CompleteMPEGRefillMessage(mUnits);
  return Command(kMpegPlay, mPlaybackSpeed);
}

uint32_t CCinemasterDecoder::Step() { return State() == kMpegStatePaused ? Command(kMpegStep, 1) : 0; }

uint32_t CCinemasterDecoder::SetPlaybackSpeed(unsigned short speed) {
  // Speeds are held within 50 to 1000, so 2000 becomes 1000 and, if that is already stored, no
  // command follows.
  speed = std::clamp<unsigned short>(speed, 50, 1000);
  if (speed == mPlaybackSpeed) return 0;
  mPlaybackSpeed = speed;
  // A change made while the board is not playing is only stored; the next StartPlayback or Resume
  // sends it.
  return State() == kMpegStatePlaying ? Command(kMpegPlay, speed) : 0;
}

int CCinemasterDecoder::IsPaused() {
  const MPEGState state = State();
  // A board that halted after a single step counts as paused too.
  return state == kMpegStatePaused || state == kMpegStateStepPaused ? 1 : 0;
}

int CCinemasterDecoder::IsPreempted() { return State() == kMpegStatePreempted ? 1 : 0; }

int CCinemasterDecoder::Completed() { return State() == kMpegStateCompleted ? 1 : 0; }

uint32_t CCinemasterDecoder::SetStreamAttributes(uint16_t video, uint16_t audioStream, uint16_t audio,
                                                 uint16_t subPicture, uint16_t /*subPictureAttributes*/,
                                                 DisplayPresentationMode mode) {
  CLibraryCinemaster* library = Library();
  if (library == nullptr) return CLibraryCinemaster::kError;
  // The low five bits choose the stream and bit 6 its visibility: 0x43 gives id 0x23 and shown.
  const uint32_t subPictureId = (subPicture & 0x1Fu) | 0x20u;
  const uint32_t subPictureOn = (subPicture >> 6) & 1u;
  uint32_t status = 0;
  // When video, audio format and presentation are unchanged, only the stream numbers are set,
  // without a stop and start, so the board keeps its data and the transfer counters stay as they
  // are.
  if (video == mVideoAttributes && audio == mAudioAttributes && mode == mPresentationMode) {
    mAudioStream = audioStream;
    mSubPicture = subPicture;
    // The number is combined with the MPEG audio, AC-3 and linear PCM stream bases, so stream 2
    // gives 0xC2, 0x82 and 0xA2. With kNoAudio the audio tags are left alone.
    if (audioStream != kNoAudio &&
        (status = VDR_ConfigureUnitsTags(mMpegUnits, {{0x20080002, audioStream | 0xC0u},
                                                      {0x20081002, audioStream | 0x80u},
                                                      {0x20081022, audioStream | 0xA0u}})) != 0)
      return status;
    if ((status = VDR_ConfigureUnitsTags(mUnits, {{0x20081010, subPictureId}, {0x20081011, subPictureOn}})) !=
        0)
      return status;
    return library->VDR_ActivateUnits(mUnits);
  }
  mVideoAttributes = video;
  mAudioAttributes = audio;
  mPresentationMode = mode;
  mAudioStream = audioStream;
  mSubPicture = subPicture;

  // Bits 12 and 13 hold the television standard, where 1 means PAL with 576 lines at 25 frames;
  // other values are treated as 480 lines at 30.
  const bool pal = ((video >> 12) & 3) == 1;
  uint32_t height = pal ? 576 : 480;
  const uint32_t frameRate = pal ? 25 : 30;
  uint32_t width = 720;
  // Bits 3 to 5 hold the picture size. Code 3 halves the height as well, giving 352x288 for PAL
  // and 352x240 otherwise.
  switch ((video >> 3) & 7) {
    case 1:
      width = 704;
      break;
    case 2:
      width = 352;
      break;
    case 3:
      width = 352;
      height /= 2;
      break;
    default:
      break;
  }
  // Integer arithmetic drops the fraction: 480 * 341 / 720 gives 227, and 576 * 341 / 720 gives
  // 272.
  const uint32_t aspect = height * 341 / width;
  // Maps the mode to the board's own numbering: wide becomes 3, letterbox 1 and pan-scan 2. The
  // mask below keeps the index inside the table.
  static constexpr uint32_t kPresentation[4] = {0, 3, 1, 2};
  const uint32_t presentation = kPresentation[static_cast<uint32_t>(mode) & 3];

  // Audio: bit rate, frequency, bits, channels and the two coding flags.
  // Coding modes other than AC-3, MPEG-1, MPEG-2 and linear PCM keep the
  // decoder's defaults for AC-3 (48 kHz, 16 bits).
  const uint32_t coding = (audio >> 13) & 7;
  // The field stores one less than the number of channels, so 1 means stereo.
  const uint32_t channels = (audio & 7) + 1;
  uint32_t bitRate = 0, frequency = 48000, bits = 16, ac3 = 0, pcm = 0;
  switch (coding) {
    case 0:
      // At 64000 a channel six channels give 384000, while stereo's 128000 is raised to the
      // minimum of 192000.
      bitRate = std::max<uint32_t>(channels * 64000, 192000);
      ac3 = 1;
      break;
    case 2:
      bitRate = 200000;
      break;
    case 3:
      bitRate = 500000;
      break;
    case 4:
      pcm = 1;
      frequency = ((audio >> 4) & 3) != 0 ? 96000 : 48000;
      // Codes 0, 1 and 2 give 16, 20 and 24 bits. Stereo with 16 bits at 48 kHz then comes to a
      // bit rate of 1536000.
      bits = ((audio >> 6) & 3) * 4 + 16;
      bitRate = channels * bits * frequency;
      break;
    default:
      break;
  }
  // The decoder units are made passive before their format changes, and activated again at the end
  // through mUnits.
  if ((status = library->VDR_PassivateUnits(mMpegUnits)) != 0) return status;
  if ((status = VDR_ConfigureUnitsTags(mUnits, {{0x20010001, pal ? 1u : 0u}, {0x20060001, pal ? 1u : 0u}})) !=
      0)
    return status;
  if (pcm && (status = VDR_ConfigureUnitsTags(mUnits, {{0x20081032, 1}})) != 0) return status;
  if (audioStream != kNoAudio &&
      (status = VDR_ConfigureUnitsTags(mMpegUnits, {{0x20080002, audioStream | 0xC0u},
                                                    {0x20081002, audioStream | 0x80u},
                                                    {0x20081022, audioStream | 0xA0u},
                                                    {0x20080001, bitRate},
                                                    {0x20080024, frequency},
                                                    {0x20081001, ac3},
                                                    {0x20081021, pcm},
                                                    {0x20081023, bits},
                                                    {0x20081024, channels}})) != 0)
    return status;
  if ((status = VDR_ConfigureUnitsTags(mMpegUnits, {{0x20081010, subPictureId},
                                                    {0x20081011, subPictureOn},
                                                    {0x20080003, 0xE0},
                                                    {0x2008000F, 5000000},
                                                    {0x20080010, 7000000},
                                                    {0x20080004, width},
                                                    {0x20080005, height},
                                                    {0x20080006, frameRate},
                                                    {0x20080026, aspect},
                                                    {0x20080013, pal ? 1u : 0u},
                                                    {0x20081030, presentation},
                                                    {0x2008000D, 0}})) != 0)
    return status;
  // The stop and start below begin a new transfer, so the counters must start from zero with it.
  ResetTransfer();
  if ((status = Command(kMpegStop, 0)) != 0) return status;
  if ((status = Command(kMpegStart, 0)) != 0) return status;
  return library->VDR_ActivateUnits(mUnits);
}

uint32_t CCinemasterDecoder::SetSubPicturePalette(int entry, unsigned long value) {
  return VDR_ConfigureUnitsTags(
      mUnits, {{0x20081019, static_cast<uint32_t>(value | static_cast<unsigned long>(entry))}});
}

uint32_t CCinemasterDecoder::SendData(const uint8_t* data, unsigned long length) {
  CLibraryCinemaster* library = Library();
  if (library == nullptr) return 0;
  const int32_t state = State();
  switch (state) {
    case kMpegStateCompleted:
      // A completed board takes data again only after a restart: the refill message is released,
      // the board stopped, then started in scan or normal mode to match mScanMode, and the
      // counters cleared.
      library->VDR_CompleteMPEGRefillMessage(mUnits);
      DoCommand(kMpegStop, 0);
      Command(mScanMode ? kMpegStartScan : kMpegStart, 0);
      ResetTransfer();
      break;
    case 2:
    case kMpegStatePaused:
    case kMpegStatePlaying:
    case kMpegStateStepPaused:
    case 6:
    case 7:
    case 9:
      break;
    default:  // 0, 1 (preempted) and unknown states take nothing
      return 0;
  }
  // The board may take less than was offered, so callers have to go by the returned count.
  const uint32_t taken = library->VDR_SendMPEGData(mUnits, data, static_cast<uint32_t>(length));
  mBytesTransferred += taken;
  // Locations count whole 2048-byte sectors: after 5000 bytes the location is 2.
  mTransferLocation = static_cast<uint32_t>(mBytesTransferred / 2048);
  return taken;
}

uint32_t CCinemasterDecoder::CurrentPlaybackLocation() {
  return Library() ? Library()->VDR_CurrentMPEGLocation(mUnits) : 0;
}

uint32_t CCinemasterDecoder::CompleteData() {
  if (Library()) Library()->VDR_CompleteMPEGData(mUnits);
  return 0;
}

uint32_t CCinemasterDecoder::CancelData() {
  // Stopping and starting discards the current transfer, so the counters go back to zero. The
  // start is a normal one, which is why scan mode ends here as well.
  DoCommand(kMpegStop, 0);
  Command(kMpegStart, 0);
  ResetTransfer();
  const uint32_t status =
      Library() ? Library()->VDR_CompleteMPEGRefillMessage(mUnits) : CLibraryCinemaster::kError;
  mScanMode = 0;
  return status;
}

uint32_t CCinemasterDecoder::CancelBuffer() {
  // Unlike CancelData, this releases the refill message without restarting the board, and the
  // transfer counters keep their values.
  const uint32_t status =
      Library() ? Library()->VDR_CompleteMPEGRefillMessage(mUnits) : CLibraryCinemaster::kError;
  mScanMode = 0;
  return status;
}

uint32_t CCinemasterDecoder::SetSignal(unsigned long location, CCinemasterDecoderCallback* callback) {
  const uint32_t board = CurrentPlaybackLocation();
  const MPEGState state = State();
  // The previous callback is dropped first, so at most one signal is pending.
  mSignalCallback = nullptr;
  // A location already passed would not be reached again, so the tag is cleared and the callback
  // told at once. With the board at 120, a request for 100 is answered immediately with 120, while
  // one for 120 is armed.
  if ((state == kMpegStatePlaying || state == kMpegStateStepPaused) && location < board) {
    mSignalLocation = 0;
    const uint32_t status = VDR_ConfigureUnitsTags(mUnits, {{0x2008000D, 0}});
    if (callback) callback->SignalReached(board);
    return status;
  }
  mSignalCallback = callback;
  mSignalLocation = static_cast<uint32_t>(location);
  return VDR_ConfigureUnitsTags(mUnits, {{0x2008000D, mSignalLocation}});
}

uint32_t CCinemasterDecoder::CancelSignal() {
  // Clearing the callback is enough to make a late signal message harmless, since CheckMessage
  // tests it first.
  mSignalCallback = nullptr;
  return VDR_ConfigureUnitsTags(mUnits, {{0x2008000D, 0}});
}

uint32_t CCinemasterDecoder::StartPlayback() {
  // Leaving scan mode takes a stop and a normal start before the play command; otherwise play
  // alone is sent.
  if (mScanMode) {
    mScanMode = 0;
    DoCommand(kMpegStop, 0);
    Command(kMpegStart, 0);
  }
  return Command(kMpegPlay, mPlaybackSpeed);
}

uint32_t CCinemasterDecoder::StartScan() {
  // A second call while scanning returns 0, so the running scan is not restarted.
  if (mScanMode) return 0;
  mScanMode = 1;
  DoCommand(kMpegStop, 0);
  return Command(kMpegStartScan, 0);
}

uint32_t CCinemasterDecoder::SetButtonColors(unsigned long selection, unsigned long action) {
  return VDR_ConfigureUnitsTags(
      mUnits, {{0x20081017, static_cast<uint32_t>(selection)}, {0x20081018, static_cast<uint32_t>(action)}});
}

uint32_t CCinemasterDecoder::SetButtonPosition(uint16_t group, uint16_t button, uint16_t x, uint16_t y,
                                               uint16_t width, uint16_t height) {
  // Group and button share one word, the group in the second byte: group 1, button 3 gives 0x0103.
  // Higher bits of both are cut off.
  return VDR_ConfigureUnitsTags(mUnits, {{0x2008101B, uint32_t(group & 0xFF) << 8 | uint32_t(button & 0xFF)},
                                         {0x20081013, x},
                                         {0x20081014, y},
                                         {0x20081015, width},
                                         {0x20081016, height}});
}

uint32_t CCinemasterDecoder::SetButtonPosition(uint16_t group, uint16_t button) {
  return VDR_ConfigureUnitsTags(mUnits,
                                {{0x2008101B, uint32_t(group & 0xFF) << 8 | uint32_t(button & 0xFF)}});
}

// Off, select and active are the values 0, 1 and 2 of the same tag, so each call replaces the
// state set before.
uint32_t CCinemasterDecoder::SetButtonOff() { return VDR_ConfigureUnitsTags(mUnits, {{0x20081012, 0}}); }
uint32_t CCinemasterDecoder::SetButtonSelect() { return VDR_ConfigureUnitsTags(mUnits, {{0x20081012, 1}}); }
uint32_t CCinemasterDecoder::SetButtonActive() { return VDR_ConfigureUnitsTags(mUnits, {{0x20081012, 2}}); }

uint32_t CCinemasterDecoder::SetVolume(unsigned short left, unsigned short right) {
  return VDR_ConfigureUnitsTags(mUnits, {{0x20080009, left}, {0x2008000A, right}});
}

int CCinemasterDecoder::CheckMessage(unsigned message, unsigned wParam, long lParam) {
  if (message != kDriverMessage) return 0;
  switch (wParam) {
    case kRefill:
      // The refiller runs before the refill message is completed, so it can supply data while the
      // driver's request is still open.
      if (mRefiller) mRefiller->RefillRequest();
      if (Library()) Library()->VDR_CompleteMPEGRefillMessage(mUnits);
      return 1;
    case kSignal: {
      const auto location = static_cast<uint32_t>(lParam);
      // The reported location must have reached the requested one and lie below what was sent. For
      // a signal at 100 with 120 sectors transferred, 105 is passed on but 120 is not.
      if (mSignalCallback && mSignalLocation <= location && location < mTransferLocation) {
        CCinemasterDecoderCallback* callback = mSignalCallback;
        // The callback is cleared before it is called, so it may set a new signal from inside
        // SignalReached without that being wiped out.
        mSignalCallback = nullptr;
        callback->SignalReached(location);
      }
      return 1;
    }
    case kFinished:
      if (mSignalCallback) {
        CCinemasterDecoderCallback* callback = mSignalCallback;
        mSignalCallback = nullptr;
        // At the end of the data a signal still pending is released with 0xFFFFFFFF in place of a
        // location, so its owner is not left waiting.
        callback->SignalReached(0xFFFFFFFFul);
      }
      return 1;
    default:
      return 0;
  }
}
