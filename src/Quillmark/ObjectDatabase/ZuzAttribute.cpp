// The attribute classes, their factories and their registration.
#include "ZuzAttribute.h"

#include "ZuzMember.h"
#include "ZuzMetaClass.h"
#include "ZuzRecordMember.h"

#include <cstring>

// ---- the attribute base -------------------------------------------------------------------------------------

CZuzAttributeBase::CZuzAttributeBase(uint32_t tag) { CZuzRefCntID::SetID(tag); }

// The base class has no value field of its own. The call names the value by its member tag, so one
// body serves the derived classes whatever C++ type they hold.
bool CZuzAttributeBase::SetAttributeValue(uint8_t type, const void* value) {
  return SetValue(kZuzAttributeValueTag, type, value);
}

bool CZuzAttributeBase::GetAttributeValue(uint8_t type, void* out) {
  return GetValue(kZuzAttributeValueTag, type, out);
}

// Only bit 7 changes: flags 0x40 become 0xC0 when set and return to 0x40 when cleared, so the
// shared flag survives. The casts bring the result, widened to int by the bit operators, back to
// 16 bits.
void CZuzAttributeBase::SetNotInherited(bool flag) {
  SetFlags(flag ? uint16_t(GetFlags() | kNotInheritedFlag) : uint16_t(GetFlags() & ~kNotInheritedFlag));
}

void CZuzAttributeBase::SetShared(bool flag) {
  SetFlags(flag ? uint16_t(GetFlags() | kSharedFlag) : uint16_t(GetFlags() & ~kSharedFlag));
}

void CZuzAttributeBase::MakeAttributeOfClass(TZuzSwizzler<CZuzAttributeBase>& out, uint32_t classID,
                                             uint32_t tag) {
  // Cleared before anything can fail, so on each early return the caller finds null and not the
  // object it passed in.
  out.Clear();
  TZuzSwizzler<CZuzPersistBase> made;
  CZuzMetaClassBase::CreateByID(made, classID, nullptr);
  // Only an attribute: another class's object never stands for one.
  auto* attribute = dynamic_cast<CZuzAttributeBase*>(made.Get());
  // This also covers a class for which nothing was made, because dynamic_cast of a null pointer
  // gives null.
  if (!attribute) return;
  out = attribute;
  // The factory builds the attribute with its default tag, so the tag is put in here as the object
  // ID.
  attribute->SetID(tag);
}

void CZuzAttributeBase::MakeAttribute(TZuzSwizzler<CZuzAttributeBase>& out, uint8_t type, uint32_t tag,
                                      const void* value) {
  // The type code alone picks the class: 0x5A gives 0x84000000 | 0x5A << 16 = 0x845A0000, the Long
  // attribute.
  MakeAttributeOfClass(out, ClassIDForType(type), tag);
  // The result of SetValue is not passed on. When the value is refused, the caller still gets the
  // attribute, with the value its constructor gave it.
  if (out && value) out->SetValue(kZuzAttributeValueTag, type, value);
}

// ---- the value classes ----------------------------------------------------------------------------------------

TZuzArrayAttribute<PZuzStringType>::TZuzArrayAttribute(uint32_t tag, const char* text)
    : CZuzAttributeATL(tag) {
  // For a text of 300 characters strncpy copies 255 and writes no terminator. The text still ends,
  // because value is zeroed by its initializer and its 256th byte is never written here.
  if (text) std::strncpy(value, text, kMaxLength);
}

TZuzAttribute<PZuzNativeStringType>::TZuzAttribute(uint32_t tag, const char* text)
    : CZuzAttributeATL(tag), value(text) {}

// The blobs belong to their attribute: a change of the blob marks it
// changed.
CZuzBlobAttribute::CZuzBlobAttribute(uint32_t tag) : CZuzAttributeATL(tag) { value.SetOwner(this); }

CZuzBlobAttribute::CZuzBlobAttribute(uint32_t tag, CZuzBlobValueBase& blob) : CZuzAttributeATL(tag) {
  value.SetOwner(this);
  value.CopyFrom(blob);
}

CZuzBlobStringAttribute::CZuzBlobStringAttribute(uint32_t tag, const char* text)
    : CZuzAttributeATL(tag), value(text) {
  value.SetOwner(this);
}

CZuzBlobStringAttribute::CZuzBlobStringAttribute(uint32_t tag, CZuzBlobValueBase& blob)
    : CZuzAttributeATL(tag) {
  value.SetOwner(this);
  value.CopyFrom(blob);
}

CZuzBlobUnicodeAttribute::CZuzBlobUnicodeAttribute(uint32_t tag, const char16_t* text)
    : CZuzAttributeATL(tag) {
  value.SetOwner(this);
  // The pointer is tested before the first unit is read. An empty text is skipped like a null one,
  // so the blob does not even receive a NUL unit.
  if (text && *text) ZuzSetBlobWideText(value, text);
}

CZuzBlobUnicodeAttribute::CZuzBlobUnicodeAttribute(uint32_t tag, CZuzBlobValueBase& blob)
    : CZuzAttributeATL(tag) {
  value.SetOwner(this);
  value.CopyFrom(blob);
}

// ---- registration ----------------------------------------------------------------------------------------------

namespace {

// Does nothing; it gives the blob string class a hook that is not null, while the other rows pass
// null.
void NoAttributeHook(void*, uint32_t, void*, void*, void*) {}

// One row of the registration table. `kind` and `offset` describe the value member, and `table` is
// the address of the class's static memberTable, so the loops can reach that pointer without
// knowing the class.
struct SAttributeClass {
  uint32_t classID;
  const char* name;
  uint16_t kind;
  int32_t offset;
  CZuzRecordMember** table;
  ZuzFactoryProc factory;
  ZuzCreateHookProc hook;
};

// Instantiated once per class, so that each has a plain function whose address can serve as its
// factory.
template <typename A>
void Make(CZuzSwizzlerBase& result) {
  result.AssignObject(new A());
}

// Works for a class that has kClassID, a field called `value` and a static memberTable; the offset
// is taken from that field.
template <typename A>
SAttributeClass Describe(const char* name, uint16_t kind, ZuzCreateHookProc hook = nullptr) {
  return {A::kClassID, name, kind, ZUZ_FIELD_OFFSET(A, value), &A::memberTable, Make<A>, hook};
}

template <typename P>
SAttributeClass DescribeTyped(const char* name) {
  return Describe<TZuzTypeAttribute<P>>(name, P::kKind);
}

// In registration order; the classes are unregistered in reverse.
const SAttributeClass* Classes(size_t& count) {
  // Built on the first call and kept, so registering and unregistering see the same rows in the
  // same order. A row's index is also its index in gAttributeMeta.
  static const SAttributeClass classes[] = {
      DescribeTyped<PZuzBooleanType>("CZuzBooleanAttribute"),
      DescribeTyped<PZuzShortType>("CZuzShortAttribute"),
      DescribeTyped<PZuzULongType>("CZuzULongAttribute"),
      DescribeTyped<PZuzLongType>("CZuzLongAttribute"),
      DescribeTyped<PZuzLongLongType>("CZuzLongLongAttribute"),
      DescribeTyped<PZuzFloatType>("CZuzFloatAttribute"),
      DescribeTyped<PZuzDoubleType>("CZuzDoubleAttribute"),
      DescribeTyped<PZuzLongDoubleType>("CZuzLongDoubleAttribute"),
      Describe<CZuzStringAttribute>("CZuzStringAttribute", kZuzStringDataType),
      Describe<CZuzNativeStringAttribute>("CZuzNativeStringAttribute", kZuzNativeStringDataType),
      Describe<CZuzBlobStringAttribute>("CZuzBlobStringAttribute", kZuzBlobStringDataType, NoAttributeHook),
      Describe<CZuzBlobUnicodeAttribute>("CZuzBlobUnicodeAttribute", kZuzBlobUnicodeDataType),
      Describe<CZuzBlobAttribute>("CZuzBlobAttribute", kZuzBlobDataType),
  };
  count = std::size(classes);
  return classes;
}

// Must not be smaller than the number of rows in Classes, now 13, because the row index is used
// directly on the holder array.
constexpr size_t kMaxClasses = 16;
CZuzMetaClassHolder gRootMeta;
CZuzMetaClassHolder gAttributeMeta[kMaxClasses];

}  // namespace

void ZuzRegisterAttributeClasses() {
  // The root class gets the persistent object's own member table and no factory, since it holds no
  // value.
  if (!CZuzMetaClassBase::IsRegistered(CZuzAttributeBase::kClassID))
    gRootMeta.Set(new CZuzMetaClassATL(CZuzAttributeBase::kClassID, kZuzPersistClassID, "CZuzAttribute",
                                       CZuzPersistBase::GetRootMemberTable(), nullptr, nullptr, nullptr,
                                       false));
  size_t count = 0;
  const SAttributeClass* classes = Classes(count);
  for (size_t i = 0; i < count; ++i) {
    const SAttributeClass& c = classes[i];
    // A repeated call leaves a registered class as it is and creates no second member, metaclass
    // or record for it.
    if (CZuzMetaClassBase::IsRegistered(c.classID)) continue;
    // The blob member kind is registered before (CZuzBlob::Register).
    CZuzMember* value = CZuzMember::Create(c.kind, c.offset, kZuzAttributeValueTag, "Value");
    // The metaclass receives the address of the memberTable pointer, not a finished table: the
    // record is created only in the next statement.
    gAttributeMeta[i].Set(new CZuzMetaClassATL(c.classID, kZuzPersistClassID, c.name, c.table, c.factory,
                                               c.hook, nullptr, false));
    CZuzRecordMember* record =
        CZuzPersistBase::InitClass(CZuzRecordMember::AddMembers(value, nullptr), c.classID);
    record->SetLabel(c.name);
  }
}

void ZuzUnregisterAttributeClasses() {
  size_t count = 0;
  const SAttributeClass* classes = Classes(count);
  // The test compares before it decrements, so 13 rows run from index 12 down to 0. A condition of
  // i >= 0 would never end, as size_t has no negative values.
  for (size_t i = count; i-- > 0;) {
    // Once the pointer is null, GetMembers of that class falls back to the persistent base's
    // members and no longer hands out the record.
    gAttributeMeta[i].Reset();
    // The record itself is freed with the shared records.
    *classes[i].table = nullptr;
  }
  // Registered first, so released last, after the value classes.
  gRootMeta.Reset();
}
