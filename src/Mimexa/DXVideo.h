// CDXVideo: the software player's video output. It connects to the display
// window's surface, takes the screen's pixel format from it (which fixes
// the format the whole software player makes its pictures in: 3 or 4
// bytes a pixel, each component in the byte its position gives), keeps a
// back buffer of the picture's size, copies each picture into it and hands
// a copy to the window, which shows it unscaled at its top-left corner,
// clipped to the window.
//
// Threads: used by the player thread only. The window's widget gets each
// picture as its own copy, never a pointer into the player's buffers.
#pragma once

#include <cstdint>
#include <vector>

class CThreadSimWindow;

class CDXVideo {
 public:
  static constexpr char16_t kErrorCreate[] = u"DirectDraw Initialization - DirectDrawCreate";
  static constexpr char16_t kErrorCooperativeLevel[] = u"DirectDraw Initialization - SetCooperativeLevel";
  static constexpr char16_t kErrorPrimary[] = u"DirectDraw Initialization - CreateSurface (Primary)";
  static constexpr char16_t kErrorDisplayMode[] = u"DirectDraw Initialization - GetDisplayMode";
  static constexpr char16_t kErrorClipper[] = u"DirectDraw Initialization - CreateClipper";
  static constexpr char16_t kErrorSetWindow[] = u"DirectDraw Initialization - SetHWnd";
  static constexpr char16_t kErrorSetClipper[] = u"DirectDraw Initialization - SetClipper";
  static constexpr char16_t kErrorSecondary[] = u"DirectDraw Initialization - CreateSurface (Secondary)";

  CDXVideo() = default;
  CDXVideo(const CDXVideo& other) = default;
  // Copies every field; the window is shared, not duplicated.
  CDXVideo& operator=(const CDXVideo& other) = default;
  ~CDXVideo() { DisconnectDirectDraw(); }

  // Stores the window, then connects.
  bool Init(CThreadSimWindow* window);
  // Connects to the window's surface and takes the screen's pixel format;
  // a failing step reports its title and answers false; a screen neither
  // 24 nor 32 bits deep answers false without a message.
  bool ConnectDirectDraw();
  // Drops the connection and the back buffer and forgets the window; the
  // pixel format and the picture settings stay.
  void DisconnectDirectDraw();
  void Close() { DisconnectDirectDraw(); }

  // Makes (or keeps, for the same size) the back buffer, then stores the
  // picture (rows of width x pixel bytes back to back, not owned). On
  // failure the previous picture settings stay.
  void SetVideoInfo(const uint8_t* picture, int32_t width, int32_t height);
  bool CreateSecondarySurface(int32_t width, int32_t height);
  // Copies the picture row by row into the back buffer and hands it to
  // the window; false when not connected or without a back buffer.
  bool Draw();

  // Reports the step's title with the system's text for the code as an
  // error on the Simulation page (the player thread opens no dialog).
  static void DisplayError(long code, const char16_t* title);
  // The byte (0 lowest to 3 top) all eight bits of the mask cover; -1 for
  // any other mask.
  static int32_t MaskToIndex(unsigned long mask);
  // The byte none of red, green and blue uses; -1 when that is not one.
  int32_t MaskAlpha() const;

  CThreadSimWindow* GetHwnd() const { return mWindow; }
  int32_t GetPixelBytes() const { return mPixelBytes; }
  // The byte positions of red, green, blue and alpha; null when the pixel
  // bytes are 0.
  const int32_t* GetPixelOrder() const { return mPixelBytes != 0 ? mComponentPositions : nullptr; }

  // For tests: the back buffer, and a count that grows each time a new
  // one is made.
  const std::vector<uint8_t>& GetBackBuffer() const { return mBackBuffer; }
  uint32_t GetBackBufferGeneration() const { return mBackBufferGeneration; }
  bool IsConnected() const { return mConnected; }

 private:
  bool mConnected = false;
  bool mHasBackBuffer = false;
  int32_t mBackWidth = 0;
  int32_t mBackHeight = 0;
  std::vector<uint8_t> mBackBuffer;
  uint32_t mBackBufferGeneration = 0;
  const uint8_t* mPicture = nullptr;
  int32_t mPictureWidth = 0;
  int32_t mPictureHeight = 0;
  int32_t mPictureRowBytes = 0;
  CThreadSimWindow* mWindow = nullptr;
  int32_t mPixelBytes = 3;
  int32_t mComponentPositions[4] = {0, 1, 2, -1};
};
