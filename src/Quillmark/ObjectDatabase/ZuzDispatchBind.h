// Building dispatch tables (ZuzDispatch.h) from the typed methods of a face.
// Only the sources of face classes include it.
//
// A face method answers a result code and takes its arguments as one of
//   in:   int32_t, int16_t, uint8_t, ZuzVariantBool, const char16_t*
//         (an automation string, null allowed), CZuzDispatch* (null
//         allowed), const CZuzVariant&
//   out (last argument only): int32_t*, int16_t*, uint8_t*, ZuzVariantBool*,
//         char16_t** (a new automation string the caller frees),
//         CZuzVariant*, TZuzDispatchPtr<T>*
// ZuzEntry<&Face::Method>(id, "Method") makes its table entry: the call
// converts each variant argument to the in-type (numbers between the
// integer, Boolean and real variants, reals rounded to the nearest, ties to
// even; an empty variant as 0 or null) and the out-parameter to the result
// variant.
#pragma once

#include "ZuzDispatch.h"

#include <cmath>
#include <limits>
#include <tuple>
#include <type_traits>

namespace zuz_dispatch {

// A variant's number, or false when it holds none.
inline bool NumberOf(const CZuzVariant& value, double& out) {
  switch (value.GetType()) {
    case kZuzVtEmpty:
      out = 0;
      return true;
    case kZuzVtI2:
      out = value.GetShort();
      return true;
    case kZuzVtI4:
      out = value.GetLong();
      return true;
    case kZuzVtR4:
      out = value.GetFloat();
      return true;
    case kZuzVtR8:
    case kZuzVtDate:
      out = value.GetDouble();
      return true;
    case kZuzVtBool:
      out = value.GetBool();
      return true;
    case kZuzVtUI1:
      out = value.GetByte();
      return true;
    default:
      return false;
  }
}

template <typename T>
int32_t IntegerOf(const CZuzVariant& value, T& out) {
  double number = 0;
  if (!NumberOf(value, number)) return kZuzDispETypeMismatch;
  number = std::nearbyint(number);
  if (!(number >= double(std::numeric_limits<T>::min()) && number <= double(std::numeric_limits<T>::max())))
    return kZuzDispEOverflow;
  out = T(number);
  return kZuzOK;
}

// ---- in-arguments --------------------------------------------------------------------------------
template <typename A>
struct TIn;

template <>
struct TIn<int32_t> {
  using Storage = int32_t;
  static int32_t Load(const CZuzVariant& v, Storage& s) { return IntegerOf(v, s); }
  static int32_t Pass(Storage& s) { return s; }
};
template <>
struct TIn<int16_t> {
  using Storage = int16_t;
  static int32_t Load(const CZuzVariant& v, Storage& s) { return IntegerOf(v, s); }
  static int16_t Pass(Storage& s) { return s; }
};
template <>
struct TIn<uint8_t> {
  using Storage = uint8_t;
  static int32_t Load(const CZuzVariant& v, Storage& s) { return IntegerOf(v, s); }
  static uint8_t Pass(Storage& s) { return s; }
};
template <>
struct TIn<ZuzVariantBool> {
  using Storage = ZuzVariantBool;
  static int32_t Load(const CZuzVariant& v, Storage& s) {
    int16_t raw = 0;
    int32_t result = IntegerOf(v, raw);
    s = ZuzVariantBool(raw);
    return result;
  }
  static ZuzVariantBool Pass(Storage& s) { return s; }
};
template <>
struct TIn<const char16_t*> {
  using Storage = const char16_t*;
  static int32_t Load(const CZuzVariant& v, Storage& s) {
    if (v.GetType() == kZuzVtBstr)
      s = v.GetString();
    else if (v.GetType() == kZuzVtEmpty || v.GetType() == kZuzVtNull)
      s = nullptr;
    else
      return kZuzDispETypeMismatch;
    return kZuzOK;
  }
  static const char16_t* Pass(Storage& s) { return s; }
};
template <>
struct TIn<CZuzDispatch*> {
  using Storage = CZuzDispatch*;
  static int32_t Load(const CZuzVariant& v, Storage& s) {
    if (v.GetType() == kZuzVtDispatch)
      s = v.GetObject();
    else if (v.GetType() == kZuzVtEmpty || v.GetType() == kZuzVtNull)
      s = nullptr;
    else
      return kZuzDispETypeMismatch;
    return kZuzOK;
  }
  static CZuzDispatch* Pass(Storage& s) { return s; }
};
template <>
struct TIn<const CZuzVariant&> {
  using Storage = const CZuzVariant*;
  static int32_t Load(const CZuzVariant& v, Storage& s) {
    s = &v;
    return kZuzOK;
  }
  static const CZuzVariant& Pass(Storage& s) { return *s; }
};

// ---- out-parameters ----------------------------------------------------------------------------
template <typename A>
struct TOut {
  static constexpr bool kIsOut = false;
};

template <typename V>
struct TOutValue {
  static constexpr bool kIsOut = true;
  using Storage = V;
  static V* Pass(Storage& s) { return &s; }
};
template <>
struct TOut<int32_t*> : TOutValue<int32_t> {
  static void Store(Storage& s, CZuzVariant& r) { r = CZuzVariant::Long(s); }
};
template <>
struct TOut<int16_t*> : TOutValue<int16_t> {
  static void Store(Storage& s, CZuzVariant& r) { r = CZuzVariant::Short(s); }
};
template <>
struct TOut<uint8_t*> : TOutValue<uint8_t> {
  static void Store(Storage& s, CZuzVariant& r) { r = CZuzVariant::Byte(s); }
};
template <>
struct TOut<ZuzVariantBool*> : TOutValue<ZuzVariantBool> {
  static void Store(Storage& s, CZuzVariant& r) { r = CZuzVariant::RawBool(s); }
};
template <>
struct TOut<CZuzVariant*> : TOutValue<CZuzVariant> {
  static void Store(Storage& s, CZuzVariant& r) { r = std::move(s); }
};
// The string is freed unless the result takes it.
struct SOutString {
  char16_t* text = nullptr;
  SOutString() = default;
  SOutString(const SOutString&) = delete;
  ~SOutString() { ZuzFreeString(text); }
};
template <>
struct TOut<char16_t**> {
  static constexpr bool kIsOut = true;
  using Storage = SOutString;
  static char16_t** Pass(Storage& s) { return &s.text; }
  static void Store(Storage& s, CZuzVariant& r) {
    r.Clear();
    r.AttachString(std::exchange(s.text, nullptr));
  }
};
template <typename T>
struct TOut<TZuzDispatchPtr<T>*> : TOutValue<TZuzDispatchPtr<T>> {
  static void Store(TZuzDispatchPtr<T>& s, CZuzVariant& r) { r = CZuzVariant::Object(s.Get()); }
};

// The slot of an argument: an out-parameter or an in-argument.
template <typename A, bool = TOut<A>::kIsOut>
struct TSlot : TOut<A> {
  static int32_t Load(std::span<const CZuzVariant>, size_t, typename TOut<A>::Storage&) { return kZuzOK; }
};
template <typename A>
struct TSlot<A, false> : TIn<A> {
  static constexpr bool kIsOut = false;
  static int32_t Load(std::span<const CZuzVariant> args, size_t i, typename TIn<A>::Storage& s) {
    return TIn<A>::Load(args[i], s);
  }
};

template <auto Method>
struct TBind;

template <typename C, typename... A, int32_t (C::*Method)(A...)>
struct TBind<Method> {
  static constexpr size_t kCount = sizeof...(A);
  static constexpr bool kHasOut = [] {
    if constexpr (kCount == 0)
      return false;
    else
      return TSlot<std::tuple_element_t<kCount - 1, std::tuple<A...>>>::kIsOut;
  }();
  static constexpr size_t kInCount = kCount - (kHasOut ? 1 : 0);

  static int32_t Call(CZuzDispatch& self, std::span<const CZuzVariant> args, CZuzVariant* result) {
    if (args.size() != kInCount) return kZuzDispEBadParamCount;
    C* face = dynamic_cast<C*>(&self);
    if (!face) return kZuzDispEMemberNotFound;
    return Run(*face, args, result, std::index_sequence_for<A...>{});
  }

 private:
  template <size_t... I>
  static int32_t Run(C& face, std::span<const CZuzVariant> args, CZuzVariant* result,
                     std::index_sequence<I...>) {
    std::tuple<typename TSlot<A>::Storage...> storage;
    (void)args;
    int32_t code = kZuzOK;
    ((code = ZuzSucceeded(code) ? TSlot<A>::Load(args, I, std::get<I>(storage)) : code), ...);
    if (!ZuzSucceeded(code)) return code;
    code = (face.*Method)(TSlot<A>::Pass(std::get<I>(storage))...);
    if constexpr (kHasOut) {
      using Last = std::tuple_element_t<kCount - 1, std::tuple<A...>>;
      if (ZuzSucceeded(code) && result) TSlot<Last>::Store(std::get<kCount - 1>(storage), *result);
    }
    return code;
  }
};

}  // namespace zuz_dispatch

template <auto Method>
constexpr SZuzDispatchEntry ZuzEntry(int32_t dispID, const char* name) {
  using Bind = zuz_dispatch::TBind<Method>;
  return {dispID, name, &Bind::Call, uint8_t(Bind::kInCount), Bind::kHasOut};
}

// An entry named after the method.
#define ZUZ_DISPATCH(id, Face, Method) ZuzEntry<&Face::Method>(id, #Method)
