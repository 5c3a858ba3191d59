// The board-independent decoder over the hardware decoder bridge (see
// SigmaDesignDecoder.h).
#include "SigmaDesignDecoder.h"

#include "SigmaBridge.h"

// Forwards playback, stream, button and drawing calls to one bridge decoder, and tests mBridge
// before each use so that the object still works as an empty shell without one. A few settings are
// kept here rather than sent at once: SetDisplayShape, also reached through SetStreamAttributes,
// only fills mPanScan and mWide, which OpenFile hands over before it opens the file. The
// still-show flag is likewise read when Play picks its bridge call. The last drawing rectangle is
// remembered, so OpenFile can place the video without being given one.
CSigmaDesignDecoder::CSigmaDesignDecoder(void* window) : mWindow(window) {
  CSigmaDecode::SigmaCreateHardwareDecoder(window, &mBridge);
}

CSigmaDesignDecoder::CSigmaDesignDecoder(void* window, ISigmaBridgeDecoder* bridge)
    : mBridge(bridge), mWindow(window) {}

CSigmaDesignDecoder::~CSigmaDesignDecoder() {
  CSigmaDecode::SigmaCloseHardwareDecoder(mBridge);
  mBridge = nullptr;
}

// Stops whatever runs, hands over the settings, opens, and only then places the video. A failed
// open returns false with the stop and the new settings already applied.
bool CSigmaDesignDecoder::OpenFile(const char16_t* path) {
  if (!mBridge) return false;
  mBridge->Stop();
  mBridge->SetPanScan(mPanScan);
  mBridge->SetWide(mWide);
  // Each open puts the volume back to 3000, so a level from an earlier SetVolume has to be set
  // again afterwards.
  mBridge->SetVolume(3000);
  if (mBridge->OpenFile(path) == 0) return false;
  // The null rectangle means the stored one, and false takes the SetVideoWindow branch, which ties
  // the video to mWindow.
  SetDrawRect(nullptr, false);
  return true;
}

void CSigmaDesignDecoder::CloseFile(bool discard) {
  if (mBridge && discard) mBridge->CloseFile();
}

uint32_t CSigmaDesignDecoder::Play(int64_t from, int64_t to) {
  if (!mBridge) return 0;
  return mStillShow ? mBridge->PlaySectionStillShow(from, to) : mBridge->PlaySection(from, to);
}

uint32_t CSigmaDesignDecoder::Stop() { return mBridge ? mBridge->Stop() : 0; }
// The numbers here don't follow the bridge's letters: 1 goes to B, 5 to D, 6 to C and 7 to A,
// while 3 is a second way to Stop.
uint32_t CSigmaDesignDecoder::SpareOperation1() { return mBridge ? mBridge->SpareOperationB() : 0; }
uint32_t CSigmaDesignDecoder::SpareOperation3() { return mBridge ? mBridge->Stop() : 0; }
uint32_t CSigmaDesignDecoder::SpareOperation5() { return mBridge ? mBridge->SpareOperationD() : 0; }
uint32_t CSigmaDesignDecoder::SpareOperation6() { return mBridge ? mBridge->SpareOperationC() : 0; }
uint32_t CSigmaDesignDecoder::SpareOperation7() { return mBridge ? mBridge->SpareOperationA() : 0; }

uint32_t CSigmaDesignDecoder::SetSubPicturePalette(const unsigned long* palette) {
  if (!mBridge) return 0;
  // The bridge takes 32-bit entries while unsigned long can be 64 bits wide, hence the copy. The
  // palette must hold at least 16 entries.
  uint32_t values[16];
  for (int i = 0; i < 16; ++i) values[i] = static_cast<uint32_t>(palette[i]);
  return mBridge->SetSubPicturePalette(values);
}

bool CSigmaDesignDecoder::SetButtonPosition(uint16_t group, uint16_t button, uint16_t x, uint16_t y,
                                            uint16_t width, uint16_t height) {
  if (!mBridge) return false;
  mBridge->SetButtonPosition(group, button, x, y, width, height);
  return true;
}

bool CSigmaDesignDecoder::SetButtonState(int state, int first, int second) {
  if (!mBridge) return false;
  mBridge->SetButtonState(state, static_cast<uint16_t>(first), static_cast<uint16_t>(second));
  return true;
}

void CSigmaDesignDecoder::EnableSubPic(bool on) {
  if (mBridge) mBridge->ShowSubPicture(on ? 1 : 0);
}

bool CSigmaDesignDecoder::SetAngleFlag(decode_seamless_flag_t flag) {
  if (!mBridge) return false;
  mBridge->SetAngleFlag(flag);
  return true;
}

bool CSigmaDesignDecoder::ChangeAngle(int angle) {
  if (!mBridge) return false;
  mBridge->ChangeAngle(angle);
  return true;
}

bool CSigmaDesignDecoder::SetAudioStream(int stream) {
  if (!mBridge) return false;
  mBridge->SelectAudioStream(stream);
  return true;
}

bool CSigmaDesignDecoder::SetSubPicStream(int stream) {
  if (!mBridge) return false;
  mBridge->SelectSubPictureStream(stream);
  return true;
}

bool CSigmaDesignDecoder::SetStreamAttributes(uint16_t /*video*/, uint16_t audioStream, uint16_t /*audio*/,
                                              uint16_t subPicture, uint16_t /*subPictureAttributes*/,
                                              DisplayPresentationMode mode) {
  if (!mBridge) return false;
  mBridge->SelectAudioStream(audioStream);
  // For example, 0x43 has bit 6 set and 3 in its low bits, so it shows stream 3; 0x03 selects the
  // same stream but hides it.
  mBridge->ShowSubPicture((subPicture >> 6) & 1u);
  mBridge->SelectSubPictureStream(subPicture & 0xF);
  decoder_tv_shape_t shape = kTvShapeNormal;
  switch (mode) {
    case kPresentationWide:
      shape = kTvShapeWide;
      break;
    case kPresentationLetterbox:
      shape = kTvShapeLetterbox;
      break;
    case kPresentationPanScan:
      shape = kTvShapePanScan;
      break;
    default:
      break;
  }
  SetDisplayShape(shape);
  return true;
}

bool CSigmaDesignDecoder::SetVolume(uint16_t left, uint16_t /*right*/) {
  if (!mBridge) return false;
  mBridge->SetVolume(left);
  return true;
}

// Answers true even without a bridge, unlike the setters that report false.
bool CSigmaDesignDecoder::SetButtonColors(unsigned long selection, unsigned long action) {
  if (mBridge) mBridge->SetButtonColors(static_cast<uint32_t>(selection), static_cast<uint32_t>(action));
  return true;
}

void CSigmaDesignDecoder::SetDrawRect(const MRect* rect, bool move) {
  // Stored before the bridge test, so the rectangle is remembered in either case; a null one
  // leaves the last in force.
  if (rect) mDrawRect = *rect;
  if (!mBridge) return;
  if (move)
    mBridge->MoveVideoRectangle(&mDrawRect);
  else
    mBridge->SetVideoWindow(mWindow, &mDrawRect);
}

void CSigmaDesignDecoder::GetHighlightInfo(uint8_t** info) {
  if (mBridge) mBridge->FetchHighlightInformation(mHighlight);
  // The caller gets a pointer into this object, not a copy: the next call overwrites the bytes,
  // and they go away with the decoder.
  if (info) *info = mHighlight;
}

void CSigmaDesignDecoder::SetDisplayShape(decoder_tv_shape_t shape) {
  switch (shape) {
    case kTvShapeLetterbox:
      mPanScan = 0;
      mWide = 0;
      break;
    case kTvShapePanScan:
      mPanScan = 1;
      mWide = 0;
      break;
    // Normal and wide store the same pair, 0 and 1, so the bridge can't tell them apart. A shape
    // outside this switch leaves the previous pair.
    case kTvShapeWide:
    case kTvShapeNormal:
      mPanScan = 0;
      mWide = 1;
      break;
    default:
      break;
  }
}

void CSigmaDesignDecoder::SetOutputMode(int mode) {
  if (mBridge) mBridge->SetOutputMode(mode);
}
