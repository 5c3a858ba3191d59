// The application's object displays: the items of the views that show a
// data-model object with its small picture (the track editor's rows, the
// data module's icon lists, the simulation window's designers). The
// picture is the object's stored icon when the object is an icon element;
// it is fetched again whenever the icon changes, and every picture made is
// announced (89242) so that views can repaint. On the extraction's worker
// an empty icon is drawn there and the picture shown at once; the icon
// itself is stored on the engine thread. CButtonDisplay is the same
// display for menu buttons, a class of its own so that views can tell
// button items apart. GetReferencedDataObject reaches from a view's
// reference to its data-model object.
#pragma once

#include <cstdint>

#include "PropertyObject.h"
#include "SimpleObjectDisplay.h"

class CImage;
class CObjectReference;
class OIcon;
class OIconElement;
class ooObj;
struct SIconPicture;

// A display made a new picture (the display).
inline constexpr int32_t kMessageObjectImageRefreshed = 89242;

class CObjectDisplay : public CSimpleObjectDisplay {
 public:
  // A display for the view; it holds no object of its own.
  explicit CObjectDisplay(CObjectInterface* view);
  // Lets go of the held object; the base then frees the picture.
  ~CObjectDisplay() override;

  // The icon element whose icon the display shows: the shown object when
  // it is one; null otherwise.
  virtual OIconElement* GetIconElement();
  // That element's icon (made, and drawn when empty; see
  // OIconElement::GetIcon); null without one.
  virtual OIcon* GetIconObject();
  // The shown object is an icon element whose icon is not empty: the
  // picture is made inline, not on a worker.
  bool HasIcon() override;
  // The element's icon picture (OIconElement::GetIconPicture: drawn when
  // the icon is empty) becomes the picture (24-bit RGB, its size) when it
  // has a width and a height; otherwise the display keeps none.
  void ReallyRefreshImage() override;
  // The view refreshes the item, then 89242 is broadcast with the display.
  void RefreshAfterImage() override;
  // The icon changed ("Icon", 0x20C01838): the picture is dropped and
  // fetched again at once. Anything else as an item of a view.
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;

  // An object subclasses keep beside the shown one (held counted).
  void SetHeldObject(CPropertyObject* object) { mHeldObject = object; }
  CPropertyObject* GetHeldObject() const { return mHeldObject; }

 private:
  CPropertyObjectHolder mHeldObject;
};

class CButtonDisplay : public CObjectDisplay {
 public:
  explicit CButtonDisplay(CObjectInterface* view);
  ~CButtonDisplay() override;
};

// A new 24-bit RGB picture of the icon's pixels, of its size; null for no
// icon or an empty one. The caller owns it.
CImage* NewImageFromIcon(OIcon* icon);
// The same of an icon picture; null for an empty one.
CImage* NewImageFromPicture(const SIconPicture& picture);

// The data-model object the reference holds; null when it holds none (or
// an object outside the data model).
ooObj* GetReferencedDataObject(const CObjectReference* reference);
