// TZuzSwizzler: the counted pointer through which every holder of an engine
// object keeps it alive. While it is not null it owns one reference on the
// object; it is never stored.
//
// Assigning takes the new object's reference before it stores the pointer
// and drops the old one after, so assigning the held object to itself is
// safe and the holder never refers to an object whose count does not
// include it. All instances share one layout (CZuzSwizzlerBase, which keeps
// the object as a CZuzRefCntBase), so a holder of any type can be passed
// where a plain counted pointer is asked for, and a holder of a type that is
// only declared can be a member.
//
// A counted pointer may be copied, assigned and destroyed on any thread:
// only the count is shared. The pointer word itself belongs to its holder.
#pragma once

#include "ZuzRefCount.h"

#include <cstddef>

class CZuzSwizzlerBase {
 public:
  CZuzSwizzlerBase() = default;
  // Takes a reference when the object is not null.
  explicit CZuzSwizzlerBase(CZuzRefCntBase* object) : m_object(object) {
    if (object) CZuzRefCntBase::AddReference(object);
  }
  CZuzSwizzlerBase(const CZuzSwizzlerBase& other) : CZuzSwizzlerBase(other.m_object) {}
  CZuzSwizzlerBase(CZuzSwizzlerBase&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
  CZuzSwizzlerBase& operator=(const CZuzSwizzlerBase& other) {
    AssignObject(other.m_object);
    return *this;
  }
  CZuzSwizzlerBase& operator=(CZuzSwizzlerBase&& other) noexcept {
    if (this != &other) {
      CZuzRefCntBase* old = m_object;
      m_object = other.m_object;
      other.m_object = nullptr;
      if (old) CZuzRefCntBase::RemoveReference(old);
    }
    return *this;
  }
  ~CZuzSwizzlerBase() {
    if (m_object) CZuzRefCntBase::RemoveReference(m_object);
  }

  // Takes the new object's reference, stores it, then drops the old one.
  CZuzRefCntBase* AssignObject(CZuzRefCntBase* object) {
    if (object) CZuzRefCntBase::AddReference(object);
    CZuzRefCntBase* old = m_object;
    m_object = object;
    if (old) CZuzRefCntBase::RemoveReference(old);
    return object;
  }
  // Nothing when the object is the one already held.
  void SetObject(CZuzRefCntBase* object) {
    if (object != m_object) AssignObject(object);
  }
  void Clear() { AssignObject(nullptr); }
  CZuzRefCntBase* GetObject() const { return m_object; }
  bool IsNull() const { return m_object == nullptr; }

 protected:
  CZuzRefCntBase* m_object = nullptr;
};

template <typename T>
class TZuzSwizzler : public CZuzSwizzlerBase {
 public:
  TZuzSwizzler() = default;
  TZuzSwizzler(std::nullptr_t) {}
  TZuzSwizzler(T* object) : CZuzSwizzlerBase(Up(object)) {}
  TZuzSwizzler(const TZuzSwizzler&) = default;
  TZuzSwizzler(TZuzSwizzler&&) noexcept = default;
  TZuzSwizzler& operator=(const TZuzSwizzler&) = default;
  TZuzSwizzler& operator=(TZuzSwizzler&&) noexcept = default;

  T* operator=(T* object) {
    AssignObject(Up(object));
    return object;
  }
  void Set(T* object) { SetObject(Up(object)); }
  T* Get() const { return static_cast<T*>(m_object); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return m_object != nullptr; }

 private:
  static CZuzRefCntBase* Up(T* object) { return object; }
};
