// The dispatch interface of the engine's automation faces: an object that a
// scripting client reaches by names and dispatch ids, handing values over
// as variants (ZuzVariant.h).
//
// CZuzDispatch is the base of every face. It counts its references (a
// counted dispatch pointer, TZuzDispatchPtr, holds one), answers which
// interfaces it offers (QueryInterface by interface identifier), maps method
// names to dispatch ids (GetIDsOfNames) and calls a method by dispatch id
// with variant arguments (Invoke). Each face class describes its methods in
// a dispatch table: dispatch id, name and the call that converts the
// variants to the method's arguments and its result back; a derived face's
// table continues its base's numbering. Name look-up in the table is blind
// to ASCII letter case.
//
// Arguments are passed in call order. A method whose last argument is an
// out-parameter answers it as the result variant. Getters (methods with only
// an out-parameter) answer to a property read as well as to a call; setters
// (methods with one argument and no out-parameter) to a property write,
// whose value is the one argument.
//
// Nothing here is registered with an operating-system component model:
// there are no class objects, type libraries or marshalling. Faces live in
// the engine's thread.
#pragma once

#include "ZuzVariant.h"

#include <atomic>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

// An interface identifier.
struct SZuzInterfaceID {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
  bool operator==(const SZuzInterfaceID&) const = default;
};

// The identifier a467000N-7b44-11d2-9fc0-00001b4ec8ca of the engine's
// interfaces and creatable classes.
inline constexpr SZuzInterfaceID ZuzEngineInterfaceID(uint32_t n) {
  return {0xA4670000u | n, 0x7B44, 0x11D2, {0x9F, 0xC0, 0x00, 0x00, 0x1B, 0x4E, 0xC8, 0xCA}};
}
inline constexpr SZuzInterfaceID kZuzIIDUnknown = {0x00000000, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr SZuzInterfaceID kZuzIIDDispatch = {0x00020400, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr SZuzInterfaceID kZuzIIDEnumVariant = {0x00020404, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr SZuzInterfaceID kZuzIIDSupportErrorInfo = {
    0xDF0B3D60, 0x548F, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};

// Invoke kinds (may be combined).
inline constexpr uint16_t kZuzDispatchMethod = 1;
inline constexpr uint16_t kZuzDispatchPropertyGet = 2;
inline constexpr uint16_t kZuzDispatchPropertyPut = 4;

class CZuzDispatch;

// A counted pointer to a face: holds one reference while not null.
template <typename T>
class TZuzDispatchPtr {
 public:
  TZuzDispatchPtr() = default;
  TZuzDispatchPtr(std::nullptr_t) {}
  // Takes a reference.
  TZuzDispatchPtr(T* object) : m_object(object) { AddRef(); }
  TZuzDispatchPtr(const TZuzDispatchPtr& other) : m_object(other.m_object) { AddRef(); }
  TZuzDispatchPtr(TZuzDispatchPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
  template <typename U>
  TZuzDispatchPtr(const TZuzDispatchPtr<U>& other) : m_object(other.Get()) {
    AddRef();
  }
  TZuzDispatchPtr& operator=(TZuzDispatchPtr other) noexcept {
    std::swap(m_object, other.m_object);
    return *this;
  }
  ~TZuzDispatchPtr() { Release(); }

  T* Get() const { return m_object; }
  T* operator->() const { return m_object; }
  T& operator*() const { return *m_object; }
  explicit operator bool() const { return m_object != nullptr; }
  void Clear() { *this = nullptr; }

 private:
  void AddRef();
  void Release();

  T* m_object = nullptr;
};

// Makes a new face and answers the pointer holding its first reference.
template <typename T, typename... A>
TZuzDispatchPtr<T> ZuzMakeFace(A&&... arguments) {
  return TZuzDispatchPtr<T>(new T(std::forward<A>(arguments)...));
}

// One entry of a dispatch table.
struct SZuzDispatchEntry {
  using Call = int32_t (*)(CZuzDispatch& self, std::span<const CZuzVariant> arguments, CZuzVariant* result);
  int32_t dispID;
  const char* name;
  Call call;
  // The number of arguments the call takes (the out-parameter not
  // counted), and whether it answers one.
  uint8_t inCount;
  bool hasOut;
};

// The methods of one face class, with the table of its base face (whose
// entries it offers too).
struct SZuzDispatchTable {
  std::span<const SZuzDispatchEntry> entries;
  const SZuzDispatchTable* base = nullptr;

  const SZuzDispatchEntry* FindByID(int32_t dispID) const;
  const SZuzDispatchEntry* FindByName(std::u16string_view name) const;
};

class CZuzDispatch {
 public:
  CZuzDispatch() = default;
  CZuzDispatch(const CZuzDispatch&) = delete;
  CZuzDispatch& operator=(const CZuzDispatch&) = delete;
  virtual ~CZuzDispatch();

  // ---- references -----------------------------------------------------------------
  // Both answer the new count; the release to 0 deletes the face.
  uint32_t AddRef();
  uint32_t Release();

  // ---- interfaces -------------------------------------------------------------------
  // The face itself (one more reference) for the dispatch interface, the
  // base interface and each interface the face offers; E_NOINTERFACE
  // (out cleared) otherwise.
  virtual int32_t QueryInterface(const SZuzInterfaceID& interfaceID, TZuzDispatchPtr<CZuzDispatch>& out);
  // S_OK for the face's own interfaces, S_FALSE for any other.
  virtual int32_t InterfaceSupportsErrorInfo(const SZuzInterfaceID& interfaceID);
  // The engine object the face stands for (null for the faces that hold a
  // record by value).
  virtual class CZuzRefCntBase* GetEngineObject() const { return nullptr; }

  // ---- dispatch ---------------------------------------------------------------------------
  // No type information is offered: 0.
  int32_t GetTypeInfoCount(uint32_t* count);
  // One dispatch id per name (the first the method's, further names its
  // arguments, which are not named here: DISP_E_UNKNOWNNAME for them,
  // their ids -1). DISP_E_UNKNOWNNAME when the method is not in the table.
  virtual int32_t GetIDsOfNames(std::span<const std::u16string_view> names, int32_t* dispIDs);
  // Calls the method with the dispatch id: DISP_E_MEMBERNOTFOUND for an
  // unknown id or a kind the method does not answer to,
  // DISP_E_BADPARAMCOUNT for a wrong number of arguments,
  // DISP_E_TYPEMISMATCH for an argument that does not convert. The result
  // (may be null) receives the out-parameter. Engine errors pass through
  // as the engine's exceptions.
  virtual int32_t Invoke(int32_t dispID, uint16_t kind, std::span<const CZuzVariant> arguments,
                         CZuzVariant* result);

 protected:
  // The face's interfaces (own interfaces first, most derived first).
  virtual std::span<const SZuzInterfaceID> GetInterfaceIDs() const = 0;
  virtual const SZuzDispatchTable& GetDispatchTable() const = 0;

  // The table look-up and call that GetIDsOfNames and Invoke fall back to.
  int32_t TableIDsOfNames(std::span<const std::u16string_view> names, int32_t* dispIDs);
  int32_t TableInvoke(int32_t dispID, uint16_t kind, std::span<const CZuzVariant> arguments,
                      CZuzVariant* result);

 private:
  std::atomic<uint32_t> m_count{0};
};

template <typename T>
void TZuzDispatchPtr<T>::AddRef() {
  if (m_object) static_cast<CZuzDispatch*>(m_object)->AddRef();
}

template <typename T>
void TZuzDispatchPtr<T>::Release() {
  if (T* object = std::exchange(m_object, nullptr)) static_cast<CZuzDispatch*>(object)->Release();
}

// The face of type T behind a dispatch pointer, or null.
template <typename T>
T* ZuzFaceOf(CZuzDispatch* object) {
  return dynamic_cast<T*>(object);
}
