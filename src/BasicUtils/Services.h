// Services records: how the program's parts reach what later parts provide.
//
// A library that needs a service it cannot link (a dialog of a window
// library, an encoder of a later step, a factory of a module view) keeps
// it in its layer's services record: a struct derived from CServiceRecord
// whose members are TService<T>, each named after what it serves. One
// function of the program, its composition root, fills every record
// before the program starts; tests that need another service replace
// members inside an StServices guard, which puts every record back as it
// was when the guard leaves scope, on every exit path.
//
// Members register themselves with their record, and records with the
// process's list, so a member added later is seen by the check that every
// member is set (MissingServices) without any other change. A member may
// carry a working default (its initialiser); one without is unset until
// the root fills it. Records are filled before any task thread starts and
// are not changed while the program runs, so reads need no lock.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class CServiceRecord;

// One member of a record, as the record and the guard see it.
class CServiceSlot {
 public:
  CServiceSlot(CServiceRecord* record, const char* name);
  virtual ~CServiceSlot() = default;
  CServiceSlot(const CServiceSlot&) = delete;
  CServiceSlot& operator=(const CServiceSlot&) = delete;

  const char* GetName() const { return mName; }
  // True when the member holds something to call or use.
  virtual bool IsSet() const = 0;
  // A copy of the value now, which the returned call puts back.
  virtual std::function<void()> Save() = 0;
  // Back to the value the member had when the record was made.
  virtual void Reset() = 0;

 private:
  const char* mName;
};

// The base of every services record.
class CServiceRecord {
 public:
  explicit CServiceRecord(const char* name);
  virtual ~CServiceRecord();
  CServiceRecord(const CServiceRecord&) = delete;
  CServiceRecord& operator=(const CServiceRecord&) = delete;

  const char* GetName() const { return mName; }
  const std::vector<CServiceSlot*>& GetSlots() const { return mSlots; }

  // Every record made so far in this process, in the order they were made.
  static const std::vector<CServiceRecord*>& All();

 private:
  friend class CServiceSlot;
  const char* mName;
  std::vector<CServiceSlot*> mSlots;
};

// Whether a value counts as set: a callable or pointer that is not empty;
// an array whose every element is set; any other value always.
template <typename T>
bool ServiceValueIsSet(const T& value) {
  if constexpr (std::is_constructible_v<bool, const T&>)
    return static_cast<bool>(value);
  else
    return true;
}
template <typename T, size_t N>
bool ServiceValueIsSet(const std::array<T, N>& values) {
  for (const T& value : values)
    if (!ServiceValueIsSet(value)) return false;
  return true;
}

// A member of a record: a value of T (a std::function, an interface
// pointer, a table) with its name.
template <typename T>
class TService final : public CServiceSlot {
 public:
  TService(CServiceRecord* record, const char* name, T initial = T())
      : CServiceSlot(record, name), mValue(initial), mInitial(std::move(initial)) {}

  template <typename U, typename = std::enable_if_t<std::is_assignable_v<T&, U&&>>>
  TService& operator=(U&& value) {
    mValue = std::forward<U>(value);
    return *this;
  }

  const T& get() const { return mValue; }
  T& get() { return mValue; }
  const T& operator*() const { return mValue; }
  T& operator*() { return mValue; }
  // The pointer's target, or the value's members.
  decltype(auto) operator->() const {
    if constexpr (std::is_pointer_v<T>)
      return mValue;
    else
      return &mValue;
  }
  // An element of a table's value.
  template <typename Index>
  decltype(auto) operator[](Index index) {
    return mValue[index];
  }
  template <typename Index>
  decltype(auto) operator[](Index index) const {
    return mValue[index];
  }
  explicit operator bool() const { return ServiceValueIsSet(mValue); }
  // Calls the service (a callable T).
  template <typename... Args>
  decltype(auto) operator()(Args&&... arguments) const {
    return mValue(std::forward<Args>(arguments)...);
  }

  bool IsSet() const override { return ServiceValueIsSet(mValue); }
  std::function<void()> Save() override {
    return [this, saved = mValue] { mValue = saved; };
  }
  void Reset() override { mValue = mInitial; }

 private:
  T mValue;
  T mInitial;
};

// Replaces services for a scope: every record is put back as it was when
// the guard was made (a record made while the guard lived goes back to
// its initial values), whichever way the scope ends. Guards nest.
class StServices {
 public:
  StServices();
  ~StServices();
  StServices(const StServices&) = delete;
  StServices& operator=(const StServices&) = delete;

 private:
  size_t mRecords;
  std::vector<std::function<void()>> mRestore;
};

// "record.member" of every member not set, in the order of the records
// and their members.
std::vector<std::string> MissingServices();
