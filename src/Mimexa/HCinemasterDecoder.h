// CHCinemasterDecoder: the board-independent decoder over the Cinemaster
// board, playing through its own VOB feed (which is the board's display
// and decoder too).
//
// Threads: the hardware player's thread only.
#pragma once

#include <memory>

#include "HDecoder.h"

class CQuillmarkWinThread;
class CThreadSimWindow;
class CVobFileFeed;

class CHCinemasterDecoder : public CHDecoder {
 public:
  // The feed runs on the window and the driver's unit set; its check
  // timer on the thread.
  CHCinemasterDecoder(CThreadSimWindow* window, CQuillmarkWinThread* thread);
  ~CHCinemasterDecoder() override;

  void AddListener(LListener* listener) override;
  bool CheckMessage(unsigned message, unsigned wParam, long lParam) override;
  bool OpenFile(const char16_t* path) override;
  void CloseFile(bool discard) override;
  // Still-show mode plays the next VOBU of the section.
  uint32_t Play(int64_t from, int64_t to) override;
  uint32_t Stop() override;
  uint32_t SpareOperation1() override { return 0; }
  bool SpareOperation2() override { return false; }
  uint32_t SpareOperation3() override { return 0; }
  void SpareOperation4() override {}
  uint32_t SpareOperation5() override { return 0; }
  uint32_t SpareOperation6() override { return 0; }
  uint32_t SpareOperation7() override { return 0; }
  void SetPlaybackSpeed(unsigned short speed) override;
  uint32_t SetSubPicturePalette(const unsigned long* palette) override;
  bool SetButtonPosition(uint16_t group, uint16_t button, uint16_t x, uint16_t y, uint16_t width,
                         uint16_t height) override;
  bool SetButtonState(int state, int first, int second) override;
  void GetCurrentPlaybackLocation(int64_t& location) override;
  void EnableSubPic(bool /*on*/) override {}
  bool SetAngleFlag(decode_seamless_flag_t flag) override;
  bool ChangeAngle(int angle) override;
  // The board changes streams through SetStreamAttributes.
  bool SetAudioStream(int /*stream*/) override { return false; }
  bool SetSubPicStream(int /*stream*/) override { return false; }
  bool SetStreamAttributes(uint16_t video, uint16_t audioStream, uint16_t audio, uint16_t subPicture,
                           uint16_t subPictureAttributes, DisplayPresentationMode mode) override;
  bool SetVolume(uint16_t left, uint16_t right) override;
  unsigned long GetSpSynca(int stream) override;
  void SetStillShowPlay(bool on) override;
  bool SetButtonColors(unsigned long selection, unsigned long action) override;

  CVobFileFeed& GetFeed() { return *mFeed; }

 private:
  std::unique_ptr<CVobFileFeed> mFeed;
};
