// Icons and icon elements: pixel packing, the owned icon and its row.
#include "OIcon.h"

#include "ooClassRegistration.h"
#include "ooEngineThread.h"
#include "ooMemberKinds.h"
#include "ooObjectCache.h"

#include "PropertyEntry.h"
#include "ScopeLocks.h"
#include "ZuzMember.h"
#include "ZuzRecordMember.h"
#include "ZuzRefCount.h"
#include "ZuzSwizzler.h"

#include <algorithm>
#include <cstring>

// ---- OIcon ---------------------------------------------------------------------------------------

ooClassRegistration OIcon::sClass(kOIconClassId, kooBlobClassId, "OIcon", "Icon", OIcon::New);

// A derived class hands its own members in through members. They are chained to Width and Height
// and passed on to the blob base, so one call builds the whole table.
CZuzRecordMember* OIcon::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  CZuzMember* own = CZuzMember::Create(0x56C0, ZUZ_FIELD_OFFSET(OIcon, mWidth), kOIconWidthId, "Width");
  ooAppendMember(own, CZuzMember::Create(0x56C0, ZUZ_FIELD_OFFSET(OIcon, mHeight), kOIconHeightId, "Height"));
  return sClass.Finish(ooBlob::InitMetaClass(ooChainMembers(own, members), classId), classId);
}

void OIcon::Register() { sClass.table = InitMetaClass(nullptr, kOIconClassId); }

void OIcon::Withdraw() { sClass.Withdraw(); }

void OIcon::New(CZuzSwizzlerBase& result) { result.AssignObject(new OIcon()); }

OIcon* OIcon::Create() { return dynamic_cast<OIcon*>(CreateHeld(kOIconClassId)); }

uint32_t OIcon::GetClassID() const { return kOIconClassId; }

CZuzRecordMember* OIcon::GetMetaClass() const { return sClass.table; }

bool OIcon::IsInstanceOf(int32_t classId) {
  return classId == kOIconClassId || ooBlob::IsInstanceOf(classId);
}

// The caller's buffer must hold width x height x 3 bytes. Packing keeps only the top two bits of
// each channel, so GetPixels cannot give back the exact colours.
void OIcon::SetPixels(const unsigned char* rgb, unsigned short width, unsigned short height) {
  // Null pixels reset both sizes to 0 whatever the width and height arguments say, which is the
  // state GetIcon takes as "still to be drawn".
  if (!rgb) {
    mWidth = 0;
    mHeight = 0;
    SetData(nullptr, 0);
    MakeDirty(kOIconWidthId);
    return;
  }
  // The sizes are kept in signed 16-bit members and cast back to unsigned in GetPixels and
  // GetPicture. A width of 40000 is held as -25536 and still reads back as 40000, which is why
  // emptiness is tested with 0 and not with a sign.
  mWidth = int16_t(width);
  mHeight = int16_t(height);
  const uint32_t count = uint32_t(width) * height;
  uint8_t* block = count ? CZuzBlobValue::AllocateBytes(count) : nullptr;
  for (uint32_t i = 0; i < count; ++i) {
    const unsigned char* pixel = rgb + size_t(i) * 3;
    // Dividing by 64 gives 0 to 3 for each channel. The pixel (200, 100, 30) gives 3, 1 and 0, so
    // the byte is 3 * 16 + 1 * 4 + 0 = 52.
    block[i] = uint8_t((pixel[0] / 64) * 16 + (pixel[1] / 64) * 4 + pixel[2] / 64);
  }
  SetData(block, count);
  MakeDirty(kOIconWidthId);
}

// The size is answered even when rgb is null, so a caller can ask for it first and then pass a
// buffer of width x height x 3 bytes.
void OIcon::GetPixels(unsigned char* rgb, unsigned short& width, unsigned short& height) {
  width = uint16_t(mWidth);
  height = uint16_t(mHeight);
  const uint32_t count = uint32_t(width) * height;
  if (!rgb || count == 0) return;
  // Cleared before the blob is looked at, so a missing blob or one of an unexpected length still
  // leaves defined pixels in the buffer.
  std::memset(rgb, 0, size_t(count) * 3);
  const uint32_t length = GetLength();
  const uint8_t* data = length ? GetData() : nullptr;
  if (!data) return;
  // The length alone tells the two layouts apart. As count is above 0 here they cannot be
  // confused: a 4 x 4 icon has 16 bytes packed or 48 bytes unpacked.
  if (length == count) {
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t p = data[i];
      // Each two-bit value reads back as the top of its band of 64. The byte 52 gives 3, 1 and 0,
      // thus (255, 127, 63), and a packed black pixel reads back as (63, 63, 63).
      rgb[size_t(i) * 3] = uint8_t(((p / 16) % 4) * 64 + 63);
      rgb[size_t(i) * 3 + 1] = uint8_t(((p / 4) % 4) * 64 + 63);
      rgb[size_t(i) * 3 + 2] = uint8_t((p % 4) * 64 + 63);
    }
  } else if (length == count * 3) {
    std::memcpy(rgb, data, size_t(length));
  }
}

// Works under the global lock from the size test to the copy of the pixels, since GetIconPicture
// also calls it from worker threads.
SIconPicture OIcon::GetPicture() {
  StGlobalLock lock;
  SIconPicture picture;
  if (mWidth == 0 || mHeight == 0) return picture;
  picture.width = uint16_t(mWidth);
  picture.height = uint16_t(mHeight);
  // GetPixels writes straight into this buffer, so it has to reach its full size before the call.
  picture.rgb.resize(size_t(picture.width) * picture.height * 3);
  GetPixels(picture.rgb.data(), picture.width, picture.height);
  return picture;
}

// A picture that lacks a dimension or its pixels goes in as null, so the icon ends with both sizes
// 0 and never with half a size.
void OIcon::SetPicture(const SIconPicture& picture) {
  SetPixels(picture.IsEmpty() ? nullptr : picture.rgb.data(), picture.width, picture.height);
}

// Has to stay in step with the packing in SetPixels and the unpacking in GetPixels, because
// GetIconPicture answers this result in place of a picture that is not stored yet. A channel of
// 200 becomes 255 on both ways.
SIconPicture OIcon::AsStored(const SIconPicture& picture) {
  SIconPicture stored = picture;
  // Each channel keeps its top two bits and reads back in the middle-high
  // of its band, as GetPixels unpacks a stored byte.
  for (unsigned char& value : stored.rgb) value = uint8_t((value / 64) * 64 + 63);
  return stored;
}

// ---- OIconElement --------------------------------------------------------------------------------

ooClassRegistration OIconElement::sClass(kOIconElementClassId, kOElementClassId, "OIconElement",
                                         "Icon Element", OIconElement::New);

CZuzRecordMember* OIconElement::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  CZuzMember* own =
      new ooHandleMember(ZUZ_FIELD_OFFSET(OIconElement, mIcon), kOIconElementIconId, "Icon", kOIconClassId);
  return sClass.Finish(OElement::InitMetaClass(ooChainMembers(own, members), classId), classId);
}

void OIconElement::Register() { sClass.table = InitMetaClass(nullptr, kOIconElementClassId); }

void OIconElement::Withdraw() { sClass.Withdraw(); }

void OIconElement::New(CZuzSwizzlerBase& result) { result.AssignObject(new OIconElement()); }

uint32_t OIconElement::GetClassID() const { return kOIconElementClassId; }

CZuzRecordMember* OIconElement::GetMetaClass() const { return sClass.table; }

bool OIconElement::IsInstanceOf(int32_t classId) {
  return classId == kOIconElementClassId || OElement::IsInstanceOf(classId);
}

// Looks only at a handle that is set and makes nothing, so workers may use it where EnsureIcon
// would create the icon.
OIcon* OIconElement::FindIcon() {
  StGlobalLock lock;
  return mIcon.IsSet() ? dynamic_cast<OIcon*>(mIcon.GetTarget()) : nullptr;
}

OIcon* OIconElement::EnsureIcon() { return dynamic_cast<OIcon*>(ooReachOwned(this, mIcon, kOIconClassId)); }

OIcon* OIconElement::GetIcon() {
  // A worker makes nothing: the icon is made (and stored) on the engine
  // thread.
  OIcon* icon = ZuzIsEngineThread() ? EnsureIcon() : FindIcon();
  // On the engine thread the picture is stored before this returns. A worker only posts the
  // storing, so it may get an icon that is still empty, or null, and has to cope with both.
  if (!icon || (icon->GetWidth() == 0 && icon->GetHeight() == 0)) MakeIcon();
  return icon;
}

bool OIconElement::DrawIcon(SIconPicture&) { return false; }

void OIconElement::MakeIcon() {
  SIconPicture picture;
  if (DrawIcon(picture)) StoreIcon(picture);
}

// Runs twice for a worker's picture: once to post it, then again on the engine thread, where the
// thread test fails and the storing is done.
void OIconElement::StoreIcon(const SIconPicture& picture) {
  if (!ZuzIsEngineThread()) {
    // Held until the engine thread has stored it.
    TZuzSwizzler<OIconElement> held(this);
    // The lambda carries its own copy of the picture, as the caller's may be gone by the time it
    // runs.
    ooPostToEngineThread([held, picture] { held->StoreIcon(picture); });
    return;
  }
  OIcon* icon = EnsureIcon();
  if (!icon) return;
  // Both sides are compared as read back, after the loss of the low six bits. A channel that goes
  // from 200 to 210 reads as 255 both times and raises no notification.
  const SIconPicture before = icon->GetPicture();
  icon->SetPicture(picture);
  if (icon->GetPicture() != before) Notify(int32_t(kOIconElementIconId), 0, 0);
}

SIconPicture OIconElement::GetIconPicture() {
  // On the engine thread GetIcon has already tried to draw an empty icon, so its picture is final
  // even when empty. A worker uses FindIcon and falls through to drawing for itself.
  if (OIcon* stored = ZuzIsEngineThread() ? GetIcon() : FindIcon()) {
    SIconPicture picture = stored->GetPicture();
    if (!picture.IsEmpty() || ZuzIsEngineThread()) return picture;
  }
  SIconPicture drawn;
  if (!DrawIcon(drawn)) return SIconPicture();
  StoreIcon(drawn);
  // Answered in its stored form, so that the reader sees the same colours now as on a later call
  // that finds the icon stored.
  return OIcon::AsStored(drawn);
}

bool OIconElement::HasIcon() {
  OIcon* icon = FindIcon();
  return icon && (icon->GetWidth() != 0 || icon->GetHeight() != 0);
}

// Notifies on each call, without the comparison that StoreIcon makes.
void OIconElement::SetIcon(const unsigned char* rgb, unsigned short width, unsigned short height) {
  if (OIcon* icon = EnsureIcon()) icon->SetPixels(rgb, width, height);
  Notify(int32_t(kOIconElementIconId), 0, 0);
}

// Only an icon that is already loaded is touched. The lock is let go while the icon empties itself
// and taken again to release the handle.
void OIconElement::DeleteContents() {
  OElement::DeleteContents();
  OIcon* icon = nullptr;
  {
    StGlobalLock lock;
    icon = dynamic_cast<OIcon*>(mIcon.GetLoadedObject());
  }
  if (!icon) return;
  icon->DeleteContents();
  StGlobalLock lock;
  mIcon.Unswizzle();
}

ooObj* OIconElement::CreateChild(int32_t classId) {
  if (classId != kOIconClassId) return OElement::CreateChild(classId);
  return EnsureIcon();
}

bool OIconElement::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id != kOIconElementIconId) return OElement::GetPropertyValue(entry, id, value);
  // The value is left unwritten: reading the Icon row only makes sure that the icon exists.
  EnsureIcon();
  return true;
}

bool OIconElement::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  return OElement::SetPropertyValue(entry, id, value);
}

void OIconElement::AddPropertyEntry(CPropertyEntry* group) {
  OElement::AddPropertyEntry(group);
  if (!group || group->GetMovingOut() || group->GetMovingIn()) return;
  // The row belongs to the icon object and not to this element. While the group is being moved in
  // or out no row is added, and so no icon is made for it.
  if (OIcon* icon = EnsureIcon()) group->AddEntry(icon, kOIconElementIconId, PropertyKind("icon"), false);
}

bool OIconElement::CanModify(CPropertyEntry* entry, uint32_t id) {
  return id != kOIconElementIconId && OElement::CanModify(entry, id);
}
