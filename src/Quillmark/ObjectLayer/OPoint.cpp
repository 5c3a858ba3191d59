// Points, sizes and rectangles: setters, the owned size and the X1, Y1, X2,
// Y2 rows.
#include "OPoint.h"

#include "ooClassRegistration.h"
#include "ooDataModelFaces.h"
#include "ooMemberKinds.h"

#include "PropertyEntry.h"
#include "ScopeLocks.h"
#include "ZuzMember.h"
#include "ZuzRecordMember.h"
#include "ZuzTypes.h"

namespace {

// Stores a 16-bit field as SetX and SetY do; true when it changed.
template <class Validate, class Changed>
bool SetField(ooObj& object, int16_t& field, int16_t value, bool notify, uint32_t id, Validate validate,
              Changed changed) {
  // Validation runs only on the notifying path; a silent store keeps the value exactly as given.
  // The comparison below uses the validated value, so a request that validation pulls back to the
  // current value counts as no change.
  if (notify) value = validate(value);
  if (value == field) return false;
  // The field is written before the change hook runs, so the hook and whoever is notified read the
  // new value.
  field = value;
  if (notify) {
    changed();
    object.Notify(int32_t(id), 0, 0);
    object.MakeDirty(id);
  }
  return true;
}

// The holder is built on first use and starts out unset. Callers take the global lock before they
// read or replace its content.
TZuzSwizzler<OSize>& DefaultScreenSize() {
  static TZuzSwizzler<OSize> size;
  return size;
}

}  // namespace

// ---- OPoint --------------------------------------------------------------------------------------

ooClassRegistration OPoint::sClass(kOPointClassId, kooObjClassId, "OPoint", "Point", OPoint::New);

CZuzRecordMember* OPoint::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  CZuzMember* own = CZuzMember::Create(0x56C0, ZUZ_FIELD_OFFSET(OPoint, mX), kOPointXId, "X");
  // X and Y form the class's own list. Members handed in by a derived class are chained with them
  // before the base class adds its own.
  ooAppendMember(own, CZuzMember::Create(0x56C0, ZUZ_FIELD_OFFSET(OPoint, mY), kOPointYId, "Y"));
  return sClass.Finish(ooObj::InitMetaClass(ooChainMembers(own, members), classId), classId);
}

void OPoint::Register() { sClass.table = InitMetaClass(nullptr, kOPointClassId); }

void OPoint::Withdraw() { sClass.Withdraw(); }

void OPoint::New(CZuzSwizzlerBase& result) { result.AssignObject(new OPoint()); }

uint32_t OPoint::GetClassID() const { return kOPointClassId; }

CZuzRecordMember* OPoint::GetMetaClass() const { return sClass.table; }

bool OPoint::IsInstanceOf(int32_t classId) {
  return classId == kOPointClassId || ooObj::IsInstanceOf(classId);
}

// Coordinates are copied raw, with no validation, change hook or notification. The const_cast is
// needed because CopyAttributes takes a non-const pointer.
OPoint& OPoint::operator=(const OPoint& other) {
  if (this == &other) return *this;
  CopyAttributes(const_cast<OPoint*>(&other));
  CopyPoint(other);
  return *this;
}

bool OPoint::SetX(int16_t x, bool notify) {
  return SetField(
      *this, mX, x, notify, kOPointXId, [this](int16_t v) { return ValidateX(v); }, [this] { XChanged(); });
}

bool OPoint::SetY(int16_t y, bool notify) {
  return SetField(
      *this, mY, y, notify, kOPointYId, [this](int16_t v) { return ValidateY(v); }, [this] { YChanged(); });
}

void OPoint::CopyPoint(const OPoint& other) {
  mX = other.mX;
  mY = other.mY;
}

// For both coordinate rows the caller's buffer must hold an int16_t; other ids go to the base
// class.
bool OPoint::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id == kOPointXId) {
    *static_cast<int16_t*>(value) = mX;
    return true;
  }
  if (id == kOPointYId) {
    *static_cast<int16_t*>(value) = mY;
    return true;
  }
  return ooObj::GetPropertyValue(entry, id, value);
}

bool OPoint::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id == kOPointXId) return SetX(*static_cast<int16_t*>(value), true);
  if (id == kOPointYId) return SetY(*static_cast<int16_t*>(value), true);
  return ooObj::SetPropertyValue(entry, id, value);
}

void OPoint::AddPropertyEntry(CPropertyEntry* group) {
  ooObj::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(this, kOPointXId, PropertyKind("ssht"), false);
  group->AddEntry(this, kOPointYId, PropertyKind("ssht"), false);
}

bool OPoint::CanModify(CPropertyEntry* entry, uint32_t id) {
  return id == kOPointXId || id == kOPointYId || ooObj::CanModify(entry, id);
}

// ---- OSize ---------------------------------------------------------------------------------------

ooClassRegistration OSize::sClass(kOSizeClassId, kOPointClassId, "OSize", "Size", OSize::New);

CZuzRecordMember* OSize::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  // A size adds no members of its own. Its extent lives in the inherited X and Y, which is why
  // ORect sets a width through SetX and a height through SetY.
  return sClass.Finish(OPoint::InitMetaClass(ooChainMembers(nullptr, members), classId), classId);
}

void OSize::Register() { sClass.table = InitMetaClass(nullptr, kOSizeClassId); }

void OSize::Withdraw() { sClass.Withdraw(); }

void OSize::New(CZuzSwizzlerBase& result) { result.AssignObject(new OSize()); }

OSize* OSize::New() { return dynamic_cast<OSize*>(CreateHeld(kOSizeClassId)); }

uint32_t OSize::GetClassID() const { return kOSizeClassId; }

CZuzRecordMember* OSize::GetMetaClass() const { return sClass.table; }

bool OSize::IsInstanceOf(int32_t classId) {
  return classId == kOSizeClassId || OPoint::IsInstanceOf(classId);
}

// The default size is shared and made on demand. The lock is released while the object is created,
// so two threads may both get as far as creating one.
OSize* OSize::GetDefault() {
  TZuzSwizzler<OSize>& size = DefaultScreenSize();
  {
    StGlobalLock lock;
    if (size.Get()) return size.Get();
  }
  OSize* made = New();
  StGlobalLock lock;
  // The second check settles that race: the first object stored stays, and a later thread returns
  // that one instead of its own.
  if (!size.Get()) size = TZuzSwizzler<OSize>(made);
  return size.Get();
}

// Empties the holder; the next GetDefault call creates a fresh size.
void OSize::ReleaseDefault() {
  StGlobalLock lock;
  DefaultScreenSize() = TZuzSwizzler<OSize>();
}

// ---- ORect ---------------------------------------------------------------------------------------

ooClassRegistration ORect::sClass(kORectClassId, kOPointClassId, "ORect", "Rectangle", ORect::New);

CZuzRecordMember* ORect::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  CZuzMember* own = new ooHandleMember(ZUZ_FIELD_OFFSET(ORect, mSize), kORectSizeId, "Size", kOSizeClassId);
  return sClass.Finish(OPoint::InitMetaClass(ooChainMembers(own, members), classId), classId);
}

void ORect::Register() { sClass.table = InitMetaClass(nullptr, kORectClassId); }

void ORect::Withdraw() { sClass.Withdraw(); }

void ORect::New(CZuzSwizzlerBase& result) { result.AssignObject(new ORect()); }

uint32_t ORect::GetClassID() const { return kORectClassId; }

CZuzRecordMember* ORect::GetMetaClass() const { return sClass.table; }

bool ORect::IsInstanceOf(int32_t classId) {
  return classId == kORectClassId || OPoint::IsInstanceOf(classId);
}

// Answers null when the reached object is not an OSize, so callers test the result before using
// it.
OSize* ORect::GetSize() { return dynamic_cast<OSize*>(ooReachOwned(this, mSize, kOSizeClassId)); }

void ORect::SetSize(OSize* size) {
  OSize* old = nullptr;
  {
    StGlobalLock lock;
    // The old size has to be read before the handle is overwritten below, because the ownership
    // change needs both the old and the new object.
    old = mSize.IsSet() ? dynamic_cast<OSize*>(mSize.GetTarget()) : nullptr;
  }
  if (old == size) return;
  ooHandleMember::Assign(mSize, size, old, this, GetDatabase());
  {
    StGlobalLock lock;
    mSize.Assign(kOSizeClassId, size);
  }
  MarkRecordChanged();
}

void ORect::DeleteContents() {
  OPoint::DeleteContents();
  // The size is reached through its handle, so its contents go first and the handle is unswizzled
  // last.
  if (OSize* size = GetSize()) size->DeleteContents();
  StGlobalLock lock;
  mSize.Unswizzle();
}

// Looks for a subpicture parent first, then a highlight play parent. A parent whose face has no
// screen size does not end the search; the shared default is the last resort.
OSize* ORect::GetScreenSize() {
  if (auto* face = ooFaceOf<OScreenSizeFace>(FindParentOfClass(kOSubPicClassId), kOSubPicClassId))
    if (OSize* size = face->GetScreenSize()) return size;
  if (auto* face =
          ooFaceOf<OScreenSizeFace>(FindParentOfClass(kOHighlightPlayClassId), kOHighlightPlayClassId))
    if (OSize* size = face->GetScreenSize()) return size;
  return OSize::GetDefault();
}

int16_t ORect::GetWidth() {
  OSize* size = GetSize();
  return size ? size->GetWidth() : 0;
}

int16_t ORect::GetHeight() {
  OSize* size = GetSize();
  return size ? size->GetHeight() : 0;
}

// Edges are inclusive: X 10 with width 5 gives a right edge of 14. Without a size the width counts
// as 0, so the result is X - 1.
int16_t ORect::GetRight() { return int16_t(mX + GetWidth() - 1); }

int16_t ORect::GetBottom() { return int16_t(mY + GetHeight() - 1); }

// Passes both edges through their setters again now that the width differs. SetRight works out a
// left edge from the new width: 14 - 5 + 1 = 10.
void ORect::WidthChanged() {
  SetLeft(GetLeft(), true);
  SetRight(GetRight(), true);
}

void ORect::HeightChanged() {
  SetTop(GetTop(), true);
  SetBottom(GetBottom(), true);
}

bool ORect::SetWidth(int16_t width, bool notify) {
  // Unlike the plain coordinate setters, this validates even when notify is false.
  width = ValidateWidth(width);
  if (width == GetWidth()) return false;
  // The size must take the new width before WidthChanged runs, since the edges are computed from
  // it. X2 is then reported as changed because it is derived, not stored.
  if (OSize* size = GetSize()) size->SetX(width, notify);
  if (notify) {
    WidthChanged();
    Notify(int32_t(kORectX2Id), 0, 0);
    MakeDirty(kORectX2Id);
  }
  return true;
}

bool ORect::SetHeight(int16_t height, bool notify) {
  height = ValidateHeight(height);
  if (height == GetHeight()) return false;
  if (OSize* size = GetSize()) size->SetY(height, notify);
  if (notify) {
    HeightChanged();
    Notify(int32_t(kORectY2Id), 0, 0);
    MakeDirty(kORectY2Id);
  }
  return true;
}

// Moves the rectangle and keeps its width: right 20 with width 5 sets left to 16.
bool ORect::SetRight(int16_t right, bool notify) { return SetLeft(int16_t(right - GetWidth() + 1), notify); }

bool ORect::SetBottom(int16_t bottom, bool notify) {
  return SetTop(int16_t(bottom - GetHeight() + 1), notify);
}

// Position is set while the old size still applies, then the size. The result is true even when
// nothing changed.
bool ORect::SetRect(const MRect& rect) {
  SetLeft(int16_t(rect.GetX()), true);
  SetTop(int16_t(rect.GetY()), true);
  SetWidth(int16_t(rect.GetWidth()), true);
  SetHeight(int16_t(rect.GetHeight()), true);
  return true;
}

void ORect::GetMRect(MRect& rect) { rect.Set(mX, mY, GetWidth(), GetHeight()); }

// Copies the numbers into this rectangle's own size object, so the two never share one. If either
// side has no size, only the position is copied. Nothing is notified.
void ORect::Assign(ORect& other) {
  CopyPoint(other);
  OSize* size = GetSize();
  OSize* theirs = other.GetSize();
  if (size && theirs) size->CopyPoint(*theirs);
}

bool ORect::GetPropertyName(uint32_t id, MString& name) const {
  switch (id) {
    case kOPointXId:
      name = MString(u"X1");
      return true;
    case kOPointYId:
      name = MString(u"Y1");
      return true;
    case kORectX2Id:
      name = MString(u"X2");
      return true;
    case kORectY2Id:
      name = MString(u"Y2");
      return true;
    default:
      return OPoint::GetPropertyName(id, name);
  }
}

bool ORect::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id == kORectX2Id) {
    *static_cast<int16_t*>(value) = GetRight();
    return true;
  }
  if (id == kORectY2Id) {
    *static_cast<int16_t*>(value) = GetBottom();
    return true;
  }
  return OPoint::GetPropertyValue(entry, id, value);
}

bool ORect::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  const bool movingIn = entry && entry->GetMovingIn();
  // The value is read as 16 bits only for the four coordinate rows; other ids may point to another
  // type.
  const int16_t v = (id == kOPointXId || id == kOPointYId || id == kORectX2Id || id == kORectY2Id)
                        ? *static_cast<int16_t*>(value)
                        : int16_t(0);
  switch (id) {
    case kOPointXId:
      // While values are moving in, X1 and Y1 are stored silently and therefore without
      // validation.
      return movingIn ? SetX(v, false) : SetX(v, true);
    case kOPointYId:
      return movingIn ? SetY(v, false) : SetY(v, true);
    case kORectX2Id: {
      // An ordinary edit of X2 moves the rectangle. While moving in, X2 sets the width instead,
      // measured from the current X: X 10 and X2 14 give 5. X1 therefore has to arrive before X2,
      // and likewise Y1 before Y2.
      if (!movingIn) return SetRight(v, true);
      OSize* size = GetSize();
      return size && size->SetX(int16_t(v - mX + 1), true);
    }
    case kORectY2Id: {
      if (!movingIn) return SetBottom(v, true);
      OSize* size = GetSize();
      return size && size->SetY(int16_t(v - mY + 1), true);
    }
    default:
      return OPoint::SetPropertyValue(entry, id, value);
  }
}

void ORect::AddPropertyEntry(CPropertyEntry* group) {
  // The base class adds its rows first, which puts X1 and Y1 ahead of X2 and Y2.
  OPoint::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(this, kORectX2Id, PropertyKind("ssht"), false);
  group->AddEntry(this, kORectY2Id, PropertyKind("ssht"), false);
}

bool ORect::CanModify(CPropertyEntry* entry, uint32_t id) {
  return id == kORectX2Id || id == kORectY2Id || OPoint::CanModify(entry, id);
}
