// The root members of persistent classes and the transient delegates.
#include "ZuzRootMembers.h"

#include "ZuzConvert.h"
#include "ZuzFormat.h"
#include "ZuzPersist.h"
#include "ZuzStream.h"

namespace {

// Carries an object's ID, version and reference count between the live object and typed values or
// the record stream. A new ID goes through the object's own SetID, the version takes record bytes
// only under a format with the version flag, and the count is asked of the object.
CZuzPersistBase& ObjectAt(void* object) { return *static_cast<CZuzPersistBase*>(object); }

bool HasVersions(const CZuzFormat* format) { return format && format->HasVersionFlag(); }

}  // namespace

// ---- object ID ------------------------------------------------------------------------

bool CZuzObjectIDMember::Differs(const void* object, uint8_t type, const void* value) const {
  int32_t id = 0;
  // A value that cannot be converted counts as not different.
  if (!ZuzConvertValue(type, value, kZuzLongType, &id)) return false;
  return Field(object) != id;
}

bool CZuzObjectIDMember::SetValue(void* object, uint8_t type, const void* value) const {
  int32_t id = Field(object);
  if (!ZuzConvertValue(type, value, kZuzLongType, &id)) return false;
  // An equal ID succeeds without calling SetID.
  if (id != Field(object)) ObjectAt(object).SetID(uint32_t(id));
  return true;
}

bool CZuzObjectIDMember::SetValueIfChanged(void* object, uint8_t type, const void* value) const {
  // Taken before SetValue, which also answers true for an equal ID.
  const int32_t before = Field(object);
  return SetValue(object, type, value) && Field(object) != before;
}

// ---- version ----------------------------------------------------------------------------

CZuzVersionMember::CZuzVersionMember(int32_t offset, uint32_t tag, const char* label)
    : TZuzTypeMember(offset, tag, label) {
  SetDefaultValue(1);
}

uint32_t CZuzVersionMember::GetSize(const void*, const CZuzFormat* format) const {
  // Must agree with Read and Write, which test the same flag.
  return HasVersions(format) ? 4 : 0;
}

void CZuzVersionMember::Read(void* object, CZuzStream& stream, void*) const {
  // Stays 1 when the format stores no versions.
  SetField(object, 1);
  if (HasVersions(stream.GetReadFormat())) SetField(object, stream.ReadULong(GetTag()));
}

void CZuzVersionMember::Write(const void* object, CZuzStream& stream) const {
  if (HasVersions(stream.GetWriteFormat())) stream.WriteULong(Field(object), GetTag());
}

void CZuzVersionMember::CopyValue(void* target, CZuzRelatedObject* owner, const void* source) const {
  // Has to outlive the field's change below.
  CZuzObjectGuard guard(dynamic_cast<CZuzPersistBase*>(owner));
  SetField(target, Field(source));
}

// ---- reference count ---------------------------------------------------------------------

bool CZuzReferenceCountMember::GetValue(const void* object, uint8_t type, void* out) const {
  // GetCount leaves out a posted release's share; the cast keeps 16 bits, so 40000 reads as
  // -25536.
  const int16_t count = int16_t(static_cast<const CZuzPersistBase*>(object)->GetCount());
  return ZuzConvertValue(kZuzShortType, &count, type, out);
}
