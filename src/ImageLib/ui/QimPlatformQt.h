// The image library's window-system services on Qt: the screen's depth
// and resolution, the clipboard's bitmap, module bitmaps kept as Qt
// resources (":/<module root>/bitmaps/<id>.bmp", the program's own under
// ":/bitmaps/"), and styled text laid out with QTextDocument, drawn with
// QPainter on the canvas and printed with QPrinter (a PDF file when the
// job names one). Installed when GlimmetUi is loaded; install() may be
// called again and does nothing more.
#pragma once

#include "QimPlatform.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

class CQimPlatformQt : public CQimPlatform {
 public:
  // The clipboard type that carries our packed DIB byte for byte beside
  // the clipboard's image.
  static constexpr const char* kDibMimeType = "application/x-qim-dib";

  static void install();

  uint16_t displayBitsPerPixel() override;
  uint32_t displayPixelsPerInch() override;
  bool clipboardHasDib() override;
  bool clipboardOpen(const void* window) override;
  bool clipboardClose() override;
  bool clipboardEmpty() override;
  bool clipboardGetDib(std::vector<uint8_t>& packedDib) override;
  bool clipboardSetDib(const void* packedDib, size_t size) override;
  bool resourceFindBitmap(const SQimModule* module, uint32_t id, const uint8_t*& packedDib,
                          uint32_t& size) override;
  // Text needs a QGuiApplication (its font database); without one nothing
  // is drawn and no printer is found.
  bool textDraw(const CQfoRichDocument& document, const tagSQIM_RECT& frame, bool smooth,
                SQimCanvas& canvas) override;
  bool textPrint(const CQfoRichDocument& document, const SQfoDocInfo& job, bool& printerFound,
                 uint32_t& pages) override;

 private:
  std::mutex m_mutex;
  bool m_clipboardOpen = false;
  const void* m_clipboardOwner = nullptr;
  std::map<std::pair<std::string, uint32_t>, std::vector<uint8_t>> m_resources;
};
