// CSigmaDesignDecoder: the board-independent decoder over the hardware
// decoder bridge's decoder object. The bridge talks back through window
// messages (0x40E highlight, 0x40F end) that the display window turns into
// 82341 and 82342, so this decoder has no listeners and takes no window
// message. The display shape reaches the bridge only at the next OpenFile.
// Without a bridge decoder every operation does nothing.
//
// Threads: the hardware player's thread only.
#pragma once

#include <cstdint>

#include "HDecoder.h"

class ISigmaBridgeDecoder;

class CSigmaDesignDecoder : public CHDecoder {
 public:
  static constexpr int kHighlightBytes = 2048;

  // Asks the bridge for a decoder on the window.
  explicit CSigmaDesignDecoder(void* window);
  // Takes the given bridge decoder (owned; closed through the bridge).
  CSigmaDesignDecoder(void* window, ISigmaBridgeDecoder* bridge);
  ~CSigmaDesignDecoder() override;

  void AddListener(LListener* /*listener*/) override {}
  bool CheckMessage(unsigned /*message*/, unsigned /*wParam*/, long /*lParam*/) override { return false; }
  bool OpenFile(const char16_t* path) override;
  // Closes the file only when discarding.
  void CloseFile(bool discard) override;
  uint32_t Play(int64_t from, int64_t to) override;
  uint32_t Stop() override;
  uint32_t SpareOperation1() override;
  bool SpareOperation2() override { return true; }
  uint32_t SpareOperation3() override;
  void SpareOperation4() override {}
  uint32_t SpareOperation5() override;
  uint32_t SpareOperation6() override;
  uint32_t SpareOperation7() override;
  void SetPlaybackSpeed(unsigned short /*speed*/) override {}
  uint32_t SetSubPicturePalette(const unsigned long* palette) override;
  bool SetButtonPosition(uint16_t group, uint16_t button, uint16_t x, uint16_t y, uint16_t width,
                         uint16_t height) override;
  bool SetButtonState(int state, int first, int second) override;
  void GetCurrentPlaybackLocation(int64_t& location) override { location = 0; }
  void EnableSubPic(bool on) override;
  bool SetAngleFlag(decode_seamless_flag_t flag) override;
  bool ChangeAngle(int angle) override;
  bool SetAudioStream(int stream) override;
  bool SetSubPicStream(int stream) override;
  // Audio stream, sub-picture display (bit 6) and stream (low 4 bits),
  // then the display shape of the mode; the attribute words are unused.
  bool SetStreamAttributes(uint16_t video, uint16_t audioStream, uint16_t audio, uint16_t subPicture,
                           uint16_t subPictureAttributes, DisplayPresentationMode mode) override;
  bool SetVolume(uint16_t left, uint16_t right) override;
  unsigned long GetSpSynca(int /*stream*/) override { return 0; }
  void SetStillShowPlay(bool on) override { mStillShow = on; }
  bool SetButtonColors(unsigned long selection, unsigned long action) override;
  void SetDrawRect(const MRect* rect, bool move) override;
  void GetHighlightInfo(uint8_t** info) override;
  void SetDisplayShape(decoder_tv_shape_t shape) override;
  void SetOutputMode(int mode) override;
  // The one operation after the interface's: nothing.
  virtual void SpareOperation8() {}

  uint32_t GetPanScan() const { return mPanScan; }
  uint32_t GetWide() const { return mWide; }

 private:
  ISigmaBridgeDecoder* mBridge = nullptr;
  void* mWindow;
  uint8_t mHighlight[kHighlightBytes] = {};
  bool mStillShow = false;
  uint32_t mPanScan = 0;
  uint32_t mWide = 0;
};
