// The software player's video output over the display window's surface.
#include "DXVideo.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "MessageAction.h"
#include "ThreadSimWindow.h"

// Puts the player's pictures on the display window. Connecting reads the surface's depth and
// colour masks and turns them into byte positions, which later steps use to size rows and pick out
// components. SetVideoInfo then sizes the back buffer and remembers where the picture lies, and
// each Draw copies it and posts an RGB frame. The order is connect, SetVideoInfo, Draw; Draw
// answers false without a connection or a back buffer.
bool CDXVideo::Init(CThreadSimWindow* window) {
  mWindow = window;
  return ConnectDirectDraw();
}

bool CDXVideo::ConnectDirectDraw() {
  // The window's surface is the connection: without a window there is
  // nothing to show on.
  if (mWindow == nullptr) {
    DisplayError(0, kErrorCooperativeLevel);
    return false;
  }
  const SSimSurfaceFormat format = CThreadSimWindow::GetSurfaceFormat();
  if (format.bitsPerPixel == 24)
    mPixelBytes = 3;
  else if (format.bitsPerPixel == 32)
    mPixelBytes = 4;
  else
    return false;
  mComponentPositions[0] = MaskToIndex(format.redMask);
  mComponentPositions[1] = MaskToIndex(format.greenMask);
  mComponentPositions[2] = MaskToIndex(format.blueMask);
  // Only a 4-byte pixel has a spare byte. MaskAlpha reads the three positions stored just above,
  // so this must come after them.
  if (mPixelBytes == 4) mComponentPositions[3] = MaskAlpha();
  mConnected = true;
  return true;
}

// The window is only forgotten, not destroyed. Connecting again therefore needs Init, since
// ConnectDirectDraw alone would find no window.
void CDXVideo::DisconnectDirectDraw() {
  mHasBackBuffer = false;
  mBackBuffer.clear();
  mBackBuffer.shrink_to_fit();
  mBackWidth = 0;
  mBackHeight = 0;
  mConnected = false;
  mWindow = nullptr;
}

bool CDXVideo::CreateSecondarySurface(int32_t width, int32_t height) {
  if (!mConnected || width <= 0 || height <= 0) return false;
  if (mHasBackBuffer && mBackWidth == width && mBackHeight == height) return true;
  mBackBuffer.clear();
  mBackBuffer.shrink_to_fit();
  // Cleared before allocating, so that when memory runs out Draw sees no back buffer and ignores
  // the old width and height.
  mHasBackBuffer = false;
  try {
    // Widened to size_t before multiplying so the product is not computed in 32-bit int. 720 x 480
    // at 3 bytes gives 1,036,800 zeroed bytes.
    mBackBuffer.assign(size_t(width) * size_t(height) * size_t(mPixelBytes), 0);
  } catch (const std::bad_alloc&) {
    DisplayError(long(std::errc::not_enough_memory), kErrorSecondary);
    return false;
  }
  mBackWidth = width;
  mBackHeight = height;
  mHasBackBuffer = true;
  ++mBackBufferGeneration;
  return true;
}

void CDXVideo::SetVideoInfo(const uint8_t* picture, int32_t width, int32_t height) {
  if (!CreateSecondarySurface(width, height)) return;
  // Only the pointer is kept, so the picture must stay valid for as long as Draw may be called.
  mPicture = picture;
  mPictureWidth = width;
  mPictureHeight = height;
  mPictureRowBytes = width * mPixelBytes;
}

bool CDXVideo::Draw() {
  if (!mConnected || !mHasBackBuffer || mWindow == nullptr) return false;
  // The picture settings may name a size the back buffer no longer has
  // (after a reconnect): only what both cover is copied.
  const int32_t width = std::min(mPictureWidth, mBackWidth);
  const int32_t height = std::min(mPictureHeight, mBackHeight);
  if (mPicture == nullptr || width <= 0 || height <= 0) return true;
  // The back buffer's rows can differ in length from the picture's, so each side steps by its own
  // pitch while only the shared width is copied.
  const size_t pitch = size_t(mBackWidth) * size_t(mPixelBytes);
  const size_t rowBytes = size_t(width) * size_t(mPixelBytes);
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(mBackBuffer.data() + size_t(y) * pitch, mPicture + size_t(y) * size_t(mPictureRowBytes),
                rowBytes);

  // A new frame for each Draw, because the next Draw overwrites the back buffer while the window
  // may still hold this one.
  auto frame = std::make_shared<SSimFrame>();
  frame->width = width;
  frame->height = height;
  frame->rgb.resize(size_t(width) * size_t(height) * 3);
  const int32_t red = mComponentPositions[0];
  const int32_t green = mComponentPositions[1];
  const int32_t blue = mComponentPositions[2];
  // A component without a whole byte of its own has position -1 and comes out as 0. With blue,
  // green, red in memory the positions are 2, 1, 0, and the output is still red first.
  const auto component = [](const uint8_t* pixel, int32_t position) -> uint8_t {
    return position >= 0 ? pixel[position] : 0;
  };
  uint8_t* out = frame->rgb.data();
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* pixel = mBackBuffer.data() + size_t(y) * pitch;
    for (int32_t x = 0; x < width; ++x, pixel += mPixelBytes) {
      *out++ = component(pixel, red);
      *out++ = component(pixel, green);
      *out++ = component(pixel, blue);
    }
  }
  mWindow->PostFrame(std::move(frame));
  return true;
}

void CDXVideo::DisplayError(long code, const char16_t* title) {
  std::u16string text = title != nullptr ? title : u"";
  if (code != 0) {
    const std::string message = std::system_category().message(int(code));
    text += u": ";
    // Going through unsigned char keeps bytes from 0x80 up from being sign-extended into 0xFFxx.
    for (unsigned char c : message) text += char16_t(c);
  }
  CMessageAction::Error(nullptr, text.c_str(), kMessageTargetSimulation);
}

int32_t CDXVideo::MaskToIndex(unsigned long mask) {
  switch (mask) {
    case 0x000000FFul:
      return 0;
    case 0x0000FF00ul:
      return 1;
    case 0x00FF0000ul:
      return 2;
    case 0xFF000000ul:
      return 3;
    default:
      return -1;
  }
}

// Adds 1 << position for each colour. Colours in bytes 0, 1 and 2 give 1 + 2 + 4 = 7, leaving byte
// 3; bytes 1, 2 and 3 give 14, leaving byte 0. Missing or doubled positions reach none of the four
// sums.
int32_t CDXVideo::MaskAlpha() const {
  int32_t sum = 0;
  for (int i = 0; i < 3; ++i)
    if (mComponentPositions[i] >= 0 && mComponentPositions[i] <= 3) sum += 1 << mComponentPositions[i];
  switch (sum) {
    case 7:
      return 3;
    case 11:
      return 2;
    case 13:
      return 1;
    case 14:
      return 0;
    default:
      return -1;
  }
}
