// The application's object and button displays.
#include "ObjectDisplay.h"

#include <algorithm>
#include <vector>

#include "Image.h"
#include "OIcon.h"
#include "ObjectReference.h"
#include "ooObj.h"

// Turns a shown object's icon into the image that its view item displays. An icon change arrives
// in Respond, which drops the old image and requests another; ReallyRefreshImage then builds it
// from the element's picture, and RefreshAfterImage announces it once the base class has done its
// own part. An object that is not an icon element ends in null or false at the cast in
// GetIconElement.
CObjectDisplay::CObjectDisplay(CObjectInterface* view) : CSimpleObjectDisplay(view) {}

CObjectDisplay::~CObjectDisplay() { mHeldObject = nullptr; }

OIconElement* CObjectDisplay::GetIconElement() { return dynamic_cast<OIconElement*>(GetObjectW()); }

OIcon* CObjectDisplay::GetIconObject() {
  OIconElement* element = GetIconElement();
  return element ? element->GetIcon() : nullptr;
}

bool CObjectDisplay::HasIcon() {
  OIconElement* element = GetIconElement();
  return element && element->HasIcon();
}

void CObjectDisplay::ReallyRefreshImage() {
  // When no image can be made from the picture, SetImage is not called at all.
  if (OIconElement* element = GetIconElement())
    if (CImage* image = NewImageFromPicture(element->GetIconPicture())) SetImage(image);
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

CImage* NewImageFromIcon(OIcon* icon) { return icon ? NewImageFromPicture(icon->GetPicture()) : nullptr; }

CImage* NewImageFromPicture(const SIconPicture& picture) {
  // The copy below reads width * 3 * height bytes, so a shorter buffer is refused. The cast comes
  // first so that the product is computed in size_t.
  if (picture.IsEmpty() || picture.rgb.size() < size_t(picture.width) * picture.height * 3) return nullptr;
  // The icon's rows are packed; an image takes rows padded to 4 bytes.
  const size_t row = size_t(picture.width) * 3;
  // Rounds up to a multiple of 4: a width of 5 gives a row of 15 bytes and a stride of 16, while a
  // width of 4 stays at 12.
  const size_t stride = (row + 3) & ~size_t(3);
  std::vector<uint8_t> rows(stride * picture.height, 0);
  for (size_t y = 0; y < picture.height; ++y)
    std::copy_n(picture.rgb.data() + y * row, row, rows.data() + y * stride);
  return CImage::newImage(picture.width, picture.height, rows.data(), ePixelColorOrderRGB, 3);
}

ooObj* GetReferencedDataObject(const CObjectReference* reference) {
  return reference ? dynamic_cast<ooObj*>(reference->GetObjectW()) : nullptr;
}
