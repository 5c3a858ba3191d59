// What the image library needs of the window system, behind one small
// interface: the display's colour depth, the clipboard's device-independent
// bitmap and the bitmap resources of modules. The library itself needs no
// display: until a window layer installs its own services (GlimmetUi does
// when it is loaded), the display is 32 bits deep, the clipboard cannot be
// opened and no module has a bitmap.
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

class CQimPlatform {
public:
  CQimPlatform() = default;
  virtual ~CQimPlatform() = default;
  CQimPlatform(const CQimPlatform&) = delete;
  CQimPlatform& operator=(const CQimPlatform&) = delete;

  // Bits per pixel of the screen; 0 when it cannot be asked.
  virtual uint16_t displayBitsPerPixel() { return 32; }

  // The clipboard, opened by one window at a time as the window system
  // allows: open, then read, empty or write the bitmap, then close.
  virtual bool clipboardHasDib() { return false; }
  virtual bool clipboardOpen(const void* window) { (void)window; return false; }
  virtual bool clipboardClose() { return false; }
  virtual bool clipboardEmpty() { return false; }
  // The bitmap on the clipboard as a packed DIB (header, colour table, bits).
  virtual bool clipboardGetDib(std::vector<uint8_t>& packedDib) { (void)packedDib; return false; }
  virtual bool clipboardSetDib(const void* packedDib, size_t size) { (void)packedDib; (void)size; return false; }

  // A module's bitmap resource as a packed DIB. The bytes stay in place
  // for the life of the process in writable memory the services own (the
  // kit marks a 32-bit DIB's header for the length of a read).
  virtual bool resourceFindBitmap(const SQimModule* module, uint32_t id, const uint8_t*& packedDib,
                                  uint32_t& size) {
    (void)module; (void)id; (void)packedDib; (void)size;
    return false;
  }

  // The services in use. install(null) goes back to the headless ones; the
  // installed object must outlive its use.
  static CQimPlatform& get();
  static void install(CQimPlatform* platform);
};
