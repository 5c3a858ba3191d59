// Members over blob text fields.
#include "ZuzBlobMember.h"

#include "ZuzConvert.h"
#include "ZuzDatabase.h"
#include "ZuzPersist.h"
#include "ZuzFormat.h"

#include <cstring>

namespace {

// Gives object fields that hold text in a blob, 8-bit or UTF-16, one shared set of operations that
// branch on OwnType. Values enter through Assign, whether into the field itself or, for Differs,
// into a scratch blob, and comparisons end in SameText. Reading a value out either exposes the
// field's bytes, copies them, or converts them. Methods that touch an object's field test HasField
// first, and each has a fixed answer or action for a member without one. File space, purging and
// pinning are passed on to the blob.
CZuzBlobValueBase& MemberBlobAt(const void* address) {
  return *static_cast<CZuzBlobValueBase*>(const_cast<void*>(address));
}

// A copy of the blob's bytes that ends with a NUL of the kind's width.
void CopyText(CZuzBlobValueBase& from, CZuzBlobValueBase& to, bool wide) {
  if (&from == &to) return;
  const uint8_t* bytes = from.GetBytes();
  const uint32_t length = bytes ? from.GetLength() : 0;
  if (wide) {
    const std::u16string text = ZuzBlobWideText(from);
    ZuzSetBlobWideText(to, text.c_str());
    return;
  }
  // The search stops at the length even without a NUL. The bytes 'a', 'b', 0, 'c' give a count of
  // 2, and 3 bytes are written: the text and its NUL.
  const size_t count = bytes ? strnlen(reinterpret_cast<const char*>(bytes), length) : 0;
  if (count == 0) {
    to.SetBytes(nullptr, 0);
    return;
  }
  std::string text(reinterpret_cast<const char*>(bytes), count);
  to.SetBytes(text.c_str(), uint32_t(count + 1));
}

// Any kind but the Unicode one yields the 8-bit member, so a further kind registered with this
// factory needs its own branch.
CZuzMember* MakeBlobTextMember(uint16_t kind, int32_t offset, uint32_t tag, const char* label) {
  if (kind == kZuzBlobUnicodeDataType) return new CZuzBlobUnicodeMember(offset, tag, label);
  return new CZuzBlobStringMember(offset, tag, label);
}

}  // namespace

CZuzBlobTextMember::CZuzBlobTextMember(int32_t offset, uint32_t tag, const char* label, uint16_t kind)
    : CZuzMember(offset, tag, label), m_kind(kind) {}

CZuzBlobValue& CZuzBlobTextMember::Field(void* object) const {
  return *static_cast<CZuzBlobValue*>(GetAddress(object));
}

// Lengths are in bytes and include the NUL and whatever follows it, while the text comparison
// stops at the NUL. So "ab\0x" equals "ab\0y", but differs from "ab\0", which is one byte shorter.
bool CZuzBlobTextMember::SameText(CZuzBlobValueBase& a, CZuzBlobValueBase& b) const {
  if (OwnType() == kZuzBlobUnicodeType) return CZuzBlobValue::UnicodeEquals(a, b);
  return a.GetLength() == b.GetLength() && CZuzBlobString::Compare(a.GetBytes(), int32_t(a.GetLength()),
                                                                   b.GetBytes(), int32_t(b.GetLength())) == 0;
}

bool CZuzBlobTextMember::GetDefault(uint8_t type, void* out) const {
  // For these two types `out` must be a constructed blob, which is emptied; other types are
  // converted from m_default.
  if (type == OwnType() || type == kZuzBlobType) {
    MemberBlobAt(out).SetBytes(nullptr, 0);
    return true;
  }
  return ZuzConvertValue(OwnType(), &m_default, type, out);
}

uint32_t CZuzBlobTextMember::GetSize(const void*, const CZuzFormat* format) const {
  // Without a format a 4-byte mark is assumed, which gives 8 bytes.
  return (format ? format->GetMarkSize() : 4) + 4;
}

// What `out` must point to depends on the type: a pointer variable for the pointer types, an
// existing blob for the own type and Blob.
bool CZuzBlobTextMember::GetValue(const void* object, uint8_t type, void* out) const {
  if (!HasField()) return false;
  CZuzBlobValue& field = Field(const_cast<void*>(object));
  const bool wide = OwnType() == kZuzBlobUnicodeType;
  // A wide field doesn't answer StringPtr here, as its bytes are no 8-bit text; that request goes
  // on to the conversion at the end. The address given is the field's own memory, good only while
  // the field keeps those bytes.
  if (type == kZuzPointerType || (type == kZuzStringPtrType && !wide)) {
    const uint8_t* bytes = field.GetBytes();
    const void* address = bytes;
    // Only StringPtr gets "" for an empty field; Pointer answers null.
    if (!bytes && type == kZuzStringPtrType) address = "";
    std::memcpy(out, &address, sizeof address);
    return true;
  }
  if (type == OwnType()) {
    CopyText(field, MemberBlobAt(out), wide);
    return true;
  }
  if (type == kZuzBlobType) {
    MemberBlobAt(out).CopyFrom(field);
    return true;
  }
  return ZuzConvertValue(OwnType(), &field, type, out);
}

bool CZuzBlobTextMember::Differs(const void* object, uint8_t type, const void* value) const {
  if (!HasField()) return false;
  CZuzBlobValue& field = Field(const_cast<void*>(object));
  if (type == OwnType() || type == kZuzBlobType) return !SameText(field, MemberBlobAt(value));
  CZuzBlobValue converted;
  // A value that can't be converted counts as not differing, so false doesn't prove that the two
  // are equal.
  if (!Assign(converted, type, value)) return false;
  return !SameText(field, converted);
}

bool CZuzBlobTextMember::Equal(const void* objectA, const void* objectB) const {
  if (!HasField()) return true;
  return SameText(Field(const_cast<void*>(objectA)), Field(const_cast<void*>(objectB)));
}

void CZuzBlobTextMember::Initialize(void* object) const {
  if (!HasField()) return;
  CZuzBlobValue& field = Field(object);
  field.SetBytes(nullptr, 0);
  // Cleared after SetBytes, so that setting up the empty field doesn't leave it marked as changed.
  field.SetDirty(false);
}

bool CZuzBlobTextMember::SetValueIfChanged(void* object, uint8_t type, const void* value) const {
  if (!HasField()) return false;
  // The old text is copied first because SetValue overwrites the field in place.
  CZuzBlobValue old(Field(object));
  if (!SetValue(object, type, value)) return false;
  // The value is set in either case. False means that the set failed or that the text stayed the
  // same.
  return !SameText(old, Field(object));
}

bool CZuzBlobTextMember::SetValue(void* object, uint8_t type, const void* value) const {
  return HasField() && Assign(Field(object), type, value);
}

bool CZuzBlobTextMember::Assign(CZuzBlobValue& field, uint8_t type, const void* value) const {
  // A null value fails and leaves the field alone, whereas a null text pointer inside a StringPtr
  // value empties the field.
  if (!value) return false;
  const bool wide = OwnType() == kZuzBlobUnicodeType;
  // Texts of the member's width are taken whole (value conversion would
  // cut them to 254 characters).
  if (!wide && (type == kZuzStringType || type == kZuzStringPtrType)) {
    // String passes the characters themselves, StringPtr the address of a pointer to them, hence
    // the extra dereference.
    const char* text =
        type == kZuzStringType ? static_cast<const char*>(value) : *static_cast<const char* const*>(value);
    const size_t length = text ? std::strlen(text) : 0;
    // The NUL is stored too: "abc" takes 4 bytes. An empty text takes 0 bytes, not a lone NUL.
    field.SetBytes(length ? text : nullptr, length ? uint32_t(length + 1) : 0);
    return true;
  }
  if (wide && (type == kZuzUnicodeType || type == kZuzUnicodePtrType)) {
    const char16_t* text = type == kZuzUnicodeType ? static_cast<const char16_t*>(value)
                                                   : *static_cast<const char16_t* const*>(value);
    ZuzSetBlobWideText(field, text);
    return true;
  }
  if (type == OwnType() || type == kZuzBlobType) {
    // Bytes are taken as they are; no NUL is added and the text isn't checked.
    field.CopyFrom(MemberBlobAt(value));
    return true;
  }
  return ZuzConvertValue(type, value, OwnType(), &field);
}

void CZuzBlobTextMember::Read(void* object, CZuzStream& stream, void*) const {
  if (HasField()) {
    CZuzBlobValue& field = Field(object);
    if (OwnType() == kZuzBlobUnicodeType)
      field.ReadUnicodeFrom(stream, GetTag());
    else
      field.Read(stream);
    return;
  }
  // Without a field the stored value must still be consumed, or the next member would start
  // reading in the middle of it.
  CZuzBlobValue scratch;
  scratch.Read(stream);
}

void CZuzBlobTextMember::Write(const void* object, CZuzStream& stream) const {
  if (HasField()) {
    CZuzBlobValue& field = Field(const_cast<void*>(object));
    if (OwnType() == kZuzBlobUnicodeType)
      field.WriteUnicodeTo(stream, GetTag());
    else
      field.Write(stream);
    return;
  }
  // An empty blob fills the place, since GetSize counts this member's bytes whether or not it has
  // a field.
  CZuzBlobValue scratch;
  scratch.Write(stream);
}

void CZuzBlobTextMember::CopyValue(void* target, CZuzRelatedObject*, const void* source) const {
  if (!HasField()) return;
  Field(target).CopyFrom(Field(const_cast<void*>(source)));
}

bool CZuzBlobTextMember::Relocate(void* object, CZuzRelatedDatabase* database, bool force, bool move,
                                  void*) const {
  // The cast yields null for a database that is no CZuzDatabaseBase, and that null is passed to
  // the blob. The same holds in OnAdd and OnRemove.
  return HasField() && Field(object).Relocate(dynamic_cast<CZuzDatabaseBase*>(database), force, move);
}

void CZuzBlobTextMember::VisitPlaces(void* object, const CZuzFormat*, IZuzPlaceVisitor& visitor) const {
  if (HasField()) visitor.VisitBlob(Field(object));
}

// The blob is handled before the base class, here as in OnRemove, and the base call is made even
// without a field.
void CZuzBlobTextMember::OnAdd(void* object, CZuzRelatedDatabase* database, CZuzRelatedObject* owner) const {
  if (HasField()) Field(object).AllocateFileSpace(dynamic_cast<CZuzDatabaseBase*>(database));
  CZuzMember::OnAdd(object, database, owner);
}

void CZuzBlobTextMember::OnRemove(void* object, CZuzRelatedObject* owner,
                                  CZuzRelatedDatabase* database) const {
  if (HasField()) Field(object).ReleaseFileSpace(dynamic_cast<CZuzDatabaseBase*>(database));
  CZuzMember::OnRemove(object, owner, database);
}

// A member without a field reports success, as in Purge, so it doesn't spoil a caller's combined
// result.
bool CZuzBlobTextMember::Revert(void* object) const { return !HasField() || Field(object).Revert(); }

bool CZuzBlobTextMember::Purge(void* object, bool& continueFlag) const {
  return !HasField() || Field(object).Purge(continueFlag);
}

void CZuzBlobTextMember::Prepare(void* object) const {
  // Release makes the same test, so a field that was skipped here isn't unpinned there. Keep the
  // two conditions alike.
  if (GetOffset() != 0 && HasField()) Field(object).PinForChange(true);
}

void CZuzBlobTextMember::Release(void* object) const {
  if (GetOffset() != 0 && HasField()) Field(object).PinForChange(false);
}

// Must run before members of these kinds are created by kind number.
void ZuzRegisterBlobMembers() {
  CZuzMember::RegisterKind(kZuzBlobStringDataType, MakeBlobTextMember);
  CZuzMember::RegisterKind(kZuzBlobUnicodeDataType, MakeBlobTextMember);
}
