// Reference counting, counted handles.
#include "QfoObject.h"

#include <cstdint>

// Keeps the reference count inside the object and lets handles raise and lower it. The count
// refuses to pass its largest value or to drop below zero, and the callers see that as false.
bool CQfoObject::refInc() {
  if (m_refCount == UINT32_MAX) return false;
  ++m_refCount;
  return true;
}

bool CQfoObject::refDec() {
  if (m_refCount == 0) return false;
  --m_refCount;
  return true;
}

bool CQfoObject::destroy(CQfoObject*& object) {
  if (!object) return false;
  // A counted object survives; only the caller's pointer is cleared.
  if (object->isRefLast()) delete object;
  object = nullptr;
  return true;
}

CQfoHandle& CQfoHandle::operator=(const CQfoHandle& other) {
  // The previously held object is forgotten without releasing it.
  if (this != &other) {
    m_object = nullptr;
    attach(other.m_object);
  }
  return *this;
}

bool CQfoHandle::attach(CQfoObject* object) {
  if (!object) return false;
  m_object = object;
  m_object->refInc();
  return true;
}

CQfoObject* CQfoHandle::lock() {
  // The pointer is handed out only if the count could be raised, so each successful lock needs one
  // unlock.
  if (!m_object || !m_object->refInc()) return nullptr;
  return m_object;
}

bool CQfoHandle::unlock() { return m_object && m_object->refDec(); }

CQfoObject* CQfoHandle::detach() {
  CQfoObject* held = m_object;
  if (!held) return nullptr;
  if (held->getRefCount() != 0) {
    held->refDec();
    m_object = nullptr;
  } else {
    free();
  }
  return held;
}

void CQfoHandle::free() {
  delete m_object;
  m_object = nullptr;
}

bool CQfoHandle::copy(const CQfoHandle& other) {
  detach();
  CQfoObject* source = const_cast<CQfoHandle&>(other).lock();
  if (!source) return false;
  bool valid = source->isValid();
  // The handle gets a new base object carrying just the valid flag, not a share in the source; the
  // count taken by lock is given back next.
  attach(new CQfoObject(valid));
  bool unlocked = source->refDec();
  return valid && unlocked;
}
