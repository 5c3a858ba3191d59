// The hardware decoder bridge: the outside library through which the
// hardware player drives a Sigma Designs decoder board. Its decoder object
// is reached through ISigmaBridgeDecoder, which names the 25 operations
// the player calls by their role; the bridge's three functions probe for a
// board, create a decoder for a window and close it.
//
// No such board, driver or bridge exists on this platform: the probe
// answers false and the create gives no decoder. Tests hand a fake decoder
// object to the code that drives it.
#pragma once

#include <cstdint>

#include "MRect.h"

class ISigmaBridgeDecoder {
 public:
  virtual ~ISigmaBridgeDecoder() = default;

  virtual uint32_t PlaySection(int64_t from, int64_t to) = 0;
  virtual uint32_t SpareOperationA() = 0;
  virtual uint32_t PlaySectionStillShow(int64_t from, int64_t to) = 0;
  virtual uint32_t Stop() = 0;
  virtual uint32_t SpareOperationB() = 0;
  virtual void SetVideoWindow(void* window, const MRect* rect) = 0;
  virtual uint32_t SpareOperationC() = 0;
  virtual uint32_t SpareOperationD() = 0;
  virtual void SetVolume(uint32_t value) = 0;
  virtual void ShowSubPicture(uint32_t on) = 0;
  virtual void SetButtonPosition(uint16_t group, uint16_t button, uint16_t x, uint16_t y, uint16_t width,
                                 uint16_t height) = 0;
  virtual void SetButtonState(int32_t state, uint16_t first, uint16_t second) = 0;
  virtual void SetButtonColors(uint32_t selection, uint32_t action) = 0;
  // Non-zero for success.
  virtual uint32_t OpenFile(const char16_t* path) = 0;
  // 16 values, each Y << 24 | Cr << 16 | Cb << 8.
  virtual uint32_t SetSubPicturePalette(const uint32_t* palette) = 0;
  virtual void MoveVideoRectangle(const MRect* rect) = 0;
  virtual void SelectAudioStream(int32_t stream) = 0;
  virtual void SelectSubPictureStream(int32_t stream) = 0;
  virtual void ChangeAngle(int32_t angle) = 0;
  virtual void SetAngleFlag(int32_t flag) = 0;
  // Fills 2048 bytes with the current highlight information.
  virtual void FetchHighlightInformation(uint8_t* buffer) = 0;
  virtual void SetPanScan(uint32_t on) = 0;
  virtual void SetWide(uint32_t on) = 0;
  virtual uint32_t SetOutputMode(int32_t mode) = 0;
  virtual void CloseFile() = 0;
};

namespace CSigmaDecode {

// True when a board and its driver are present: never here.
bool SigmaLoadHardwareDecoder();
// Creates the bridge decoder for the window; here there is none (null and
// false).
bool SigmaCreateHardwareDecoder(void* window, ISigmaBridgeDecoder** decoder);
// Closes and frees a bridge decoder (null: nothing).
void SigmaCloseHardwareDecoder(ISigmaBridgeDecoder* decoder);

}  // namespace CSigmaDecode
