// RefPtr: holds one reference to an object that counts its references
// itself (AddRef/Release) and deletes itself with the last one.
#pragma once

#include <utility>

template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  explicit RefPtr(T* object) : mObject(object) {
    if (mObject) mObject->AddRef();
  }
  RefPtr(const RefPtr& other) : RefPtr(other.mObject) {}
  RefPtr(RefPtr&& other) noexcept : mObject(std::exchange(other.mObject, nullptr)) {}
  RefPtr& operator=(RefPtr other) noexcept {
    std::swap(mObject, other.mObject);
    return *this;
  }
  ~RefPtr() {
    if (mObject) mObject->Release();
  }

  T* get() const { return mObject; }
  T* operator->() const { return mObject; }
  T& operator*() const { return *mObject; }
  explicit operator bool() const { return mObject != nullptr; }
  void reset() { RefPtr().swap(*this); }
  void swap(RefPtr& other) noexcept { std::swap(mObject, other.mObject); }

 private:
  T* mObject = nullptr;
};
