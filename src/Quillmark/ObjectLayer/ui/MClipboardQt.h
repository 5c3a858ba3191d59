// MClipboardQt: the object clipboard on the system clipboard through Qt 6
// Gui. Plain text (format 1) crosses as Unicode, so other programs read
// proper text: the Windows-1252 bytes are widened on the way in and made
// again (as MString::ExportASCII makes them) on the way out. Other formats
// travel as raw bytes under a private MIME type. Needs a QGuiApplication.
#pragma once

#include "MClipboard.h"

class MClipboardQt : public MClipboard {
 public:
  void Put(int32_t format, int32_t size, const void* data) override;
  void GetAlloc(int32_t format, void** data) override;
  void Get(int32_t format, int32_t size, void* buffer) override;
  // Asks the system clipboard without converting or copying its data.
  bool Has(int32_t format) override;
};
