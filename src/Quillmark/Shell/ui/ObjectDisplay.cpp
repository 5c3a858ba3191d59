// The application's object and button displays.
#include "ObjectDisplay.h"

#include <algorithm>
#include <vector>

#include "Image.h"
#include "OIcon.h"
#include "ObjectReference.h"
#include "ooObj.h"

CObjectDisplay::CObjectDisplay(CObjectInterface* view) : CSimpleObjectDisplay(view) {}

CObjectDisplay::~CObjectDisplay() { mHeldObject = nullptr; }

OIcon* CObjectDisplay::GetIconObject() {
  auto* element = dynamic_cast<OIconElement*>(GetObjectW());
  return element ? element->GetIcon() : nullptr;
}

bool CObjectDisplay::HasIcon() {
  auto* element = dynamic_cast<OIconElement*>(GetObjectW());
  return element && element->HasIcon();
}

void CObjectDisplay::ReallyRefreshImage() {
  if (CImage* image = NewImageFromIcon(GetIconObject())) SetImage(image);
}

void CObjectDisplay::RefreshAfterImage() {
  CSimpleObjectDisplay::RefreshAfterImage();
  BroadcastMessage(kMessageObjectImageRefreshed, this);
}

bool CObjectDisplay::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  if (uint32_t(message) == kOIconElementIconId) {
    ResetImage();
    GetImage();
    return true;
  }
  return CSimpleObjectDisplay::Respond(message, notifier, value1, value2);
}

CButtonDisplay::CButtonDisplay(CObjectInterface* view) : CObjectDisplay(view) {}

CButtonDisplay::~CButtonDisplay() = default;

CImage* NewImageFromIcon(OIcon* icon) {
  if (!icon || icon->GetWidth() <= 0 || icon->GetHeight() <= 0) return nullptr;
  std::vector<uint8_t> pixels(size_t(icon->GetWidth()) * size_t(icon->GetHeight()) * 3);
  unsigned short width = 0;
  unsigned short height = 0;
  icon->GetPixels(pixels.data(), width, height);
  if (width == 0 || height == 0) return nullptr;
  // The icon's rows are packed; an image takes rows padded to 4 bytes.
  const size_t row = size_t(width) * 3;
  const size_t stride = (row + 3) & ~size_t(3);
  std::vector<uint8_t> rows(stride * height, 0);
  for (size_t y = 0; y < height; ++y) std::copy_n(pixels.data() + y * row, row, rows.data() + y * stride);
  return CImage::newImage(width, height, rows.data(), ePixelColorOrderRGB, 3);
}

ooObj* GetReferencedDataObject(const CObjectReference* reference) {
  return reference ? dynamic_cast<ooObj*>(reference->GetObjectW()) : nullptr;
}
