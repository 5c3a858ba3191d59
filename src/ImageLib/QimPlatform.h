// What the image library needs of the window system, behind one small
// interface: the display's colour depth and resolution, the clipboard's
// device-independent bitmap, the bitmap resources of modules, and laying
// out, drawing and printing styled text. The library itself needs no
// display: until a window layer installs its own services (GlimmetUi does
// when it is loaded), the display is 32 bits deep at 96 pixels per inch,
// the clipboard cannot be opened, no module has a bitmap, text cannot be
// drawn and there is no printer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A module as the bitmap resources know it: the root under which the
// window layer finds the module's bitmaps. A null module handle names the
// program's own resources.
struct SQimModule {
  const char* resourceRoot;
};

class CQfoRichDocument;
struct tagSQIM_RECT;

// A surface that text is drawn on: 32-bit pixels (blue, green, red, one
// unused byte), rows from the top, with the resolution the text is laid
// out at.
struct SQimCanvas {
  uint8_t* bits = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  uint32_t stride = 0;
  uint32_t pixelsPerInchX = 96;
  uint32_t pixelsPerInchY = 96;
};

// A print job's description: the document's name (null for none) and the
// file the pages go to (null: the default printer; a path: a PDF file).
struct SQfoDocInfo {
  const char16_t* documentName = nullptr;
  const char16_t* output = nullptr;
};

class CQimPlatform {
 public:
  CQimPlatform() = default;
  virtual ~CQimPlatform() = default;
  CQimPlatform(const CQimPlatform&) = delete;
  CQimPlatform& operator=(const CQimPlatform&) = delete;

  // Bits per pixel of the screen; 0 when it cannot be asked.
  virtual uint16_t displayBitsPerPixel() { return 32; }
  // Pixels per logical inch of the screen (vertical); 0 when it cannot be asked.
  virtual uint32_t displayPixelsPerInch() { return 96; }

  // The clipboard, opened by one window at a time as the window system
  // allows: open, then read, empty or write the bitmap, then close.
  virtual bool clipboardHasDib() { return false; }
  virtual bool clipboardOpen(const void* window) {
    (void)window;
    return false;
  }
  virtual bool clipboardClose() { return false; }
  virtual bool clipboardEmpty() { return false; }
  // The bitmap on the clipboard as a packed DIB (header, colour table, bits).
  virtual bool clipboardGetDib(std::vector<uint8_t>& packedDib) {
    (void)packedDib;
    return false;
  }
  virtual bool clipboardSetDib(const void* packedDib, size_t size) {
    (void)packedDib;
    (void)size;
    return false;
  }

  // A module's bitmap resource as a packed DIB. The bytes stay in place
  // for the life of the process in writable memory the services own (the
  // kit marks a 32-bit DIB's header for the length of a read).
  virtual bool resourceFindBitmap(const SQimModule* module, uint32_t id, const uint8_t*& packedDib,
                                  uint32_t& size) {
    (void)module;
    (void)id;
    (void)packedDib;
    (void)size;
    return false;
  }

  // Lays the text out in the frame (canvas pixels) at the canvas's
  // resolution and draws the lines that fit whole, clipped to the frame,
  // over what the canvas holds. Without smoothing every glyph pixel has its
  // run's colour exactly. Safe on any thread.
  virtual bool textDraw(const CQfoRichDocument& document, const tagSQIM_RECT& frame, bool smooth,
                        SQimCanvas& canvas) {
    (void)document;
    (void)frame;
    (void)smooth;
    (void)canvas;
    return false;
  }
  // Prints the text page by page over each page's whole printable area.
  // Without a printer nothing happens: printerFound false, and true unless
  // the job named an output file (which is then not written). pages: the
  // number of pages printed.
  virtual bool textPrint(const CQfoRichDocument& document, const SQfoDocInfo& job, bool& printerFound,
                         uint32_t& pages) {
    (void)document;
    printerFound = false;
    pages = 0;
    return job.output == nullptr;
  }

  // The services in use. install(null) goes back to the headless ones; the
  // installed object must outlive its use.
  static CQimPlatform& get();
  static void install(CQimPlatform* platform);
};
