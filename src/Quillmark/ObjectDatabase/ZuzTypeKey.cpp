// Numeric typed keys and the object-ID key.
#include "ZuzTypeKey.h"

#include "ZuzConvert.h"
#include "ZuzMemory.h"
#include "ZuzMetaClass.h"
#include "ZuzPersist.h"
#include "ZuzStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace {

constexpr uint32_t kHashConstant = 0x6B5ACDA5;
// The hash constant as a single and as a double.
constexpr long double kHashSingle = 1801112960.0L;
// 0x6B5ACDA5 is 1801112997 in decimal. Floats of this size lie 128 apart, so as a single it rounds
// to 1801112960, which is why the two constants differ.
constexpr long double kHashDouble = 1801112997.0L;

// GetHash takes a stored 0 to mean that no hash has been computed yet, so a computed 0 has to
// become 1 or it would be worked out again on every request.
uint32_t FinishHash(uint32_t hash) {
  if (hash == 0) return 1;
  if (hash == 0xFFFFFFFF) return 0xFFFFFFFE;
  return hash;
}

// The low 32 bits of the integer part; 0 where no 64-bit integer holds it.
uint32_t LowBitsOfIntegerPart(long double value) {
  // The range is tested before the cast because converting a NaN, an infinity or an out-of-range
  // value to int64_t is undefined. The cast truncates toward zero and negative results wrap: -3.7
  // gives 0xFFFFFFFD.
  if (!std::isfinite(value) || std::fabs(value) >= 9223372036854775808.0L) return 0;
  return uint32_t(uint64_t(int64_t(value)));
}

template <typename P>
struct TPool {
  // The local static is built on the first call, so a key created during static initialization
  // still finds its pool.
  static CZuzPoolBase& Get() {
    static CZuzPoolBase pool;
    return pool;
  }
};

// The answer is given from the key's side: candidate 3 against key 5 is below it and yields
// kZuzOrderAfter. Equality wins over `below`, which CompareValues relies on for NaN.
int32_t Ordered(bool equal, bool below) {
  if (equal) return kZuzOrderEqual;
  return below ? kZuzOrderAfter : kZuzOrderBefore;
}

}  // namespace

template <typename P>
TZuzTypeKey<P>::TZuzTypeKey(uint32_t tag) : CZuzTypeKey(tag) {}

template <typename P>
TZuzTypeKey<P>::TZuzTypeKey(uint32_t tag, Value value) : CZuzTypeKey(tag), m_value(value) {}

template <typename P>
void TZuzTypeKey<P>::FinalRelease() {
  // A last release elsewhere is carried out on the engine's thread.
  if (PostRelease()) return;
  Destroy();
}

template <typename P>
CZuzKeyBase* TZuzTypeKey<P>::Clone() const {
  return new TZuzTypeKey(*this);
}

// A request for the key's own type copies sizeof(Value) raw bytes, so the buffer needs no
// alignment. For a LongDouble key that is a double, not the 10-byte stored form.
template <typename P>
bool TZuzTypeKey<P>::GetValue(uint8_t type, void* buffer) const {
  if (!buffer) return false;
  if (type == P::kType) {
    std::memcpy(buffer, &m_value, sizeof m_value);
    return true;
  }
  return ZuzConvertValue(P::kType, &m_value, type, buffer);
}

template <typename P>
bool TZuzTypeKey<P>::SetValue(uint8_t type, const void* value) {
  if (!value) return false;
  // The conversion goes into a local, so a failure leaves the key's value and cached hash as they
  // were.
  Value converted{};
  if (type == P::kType)
    std::memcpy(&converted, value, sizeof converted);
  else if (!ZuzConvertValue(type, value, P::kType, &converted))
    return false;
  Set(converted);
  return true;
}

template <typename P>
CZuzKeyBase* TZuzTypeKey<P>::CreateEmpty() const {
  return new TZuzTypeKey(kZuzNullTag);
}

template <typename P>
uint32_t TZuzTypeKey<P>::HashOf(Value value) {
  if constexpr (std::is_same_v<P, PZuzFloatType>) {
    // The fraction is dropped after the addition: 2.0 and 2.5 both hash to 1801112962. This branch
    // must come before the general floating-point one, which would otherwise take floats too.
    return FinishHash(LowBitsOfIntegerPart(static_cast<long double>(value) + kHashSingle));
  } else if constexpr (std::is_floating_point_v<Value>) {
    return FinishHash(LowBitsOfIntegerPart(static_cast<long double>(value) + kHashDouble));
  } else if constexpr (sizeof(Value) == 8) {
    const uint32_t high = uint32_t(uint64_t(value) >> 32);
    const uint32_t low = uint32_t(uint64_t(value));
    // The low word counts only when the high word is 0, so 0x100000005 and 0x100000009 share a
    // hash. Small negative values all have the high word 0xFFFFFFFF and collide as well, so equal
    // hashes do not prove equal keys.
    return FinishHash((high != 0 ? high : low) ^ kHashConstant);
  } else {
    return FinishHash(uint32_t(int32_t(value)) ^ kHashConstant);
  }
}

template <typename P>
uint32_t TZuzTypeKey<P>::GetHash() {
  // Set clears m_hash, so code that changes m_value by another route, such as the pointer from
  // GetValueBuffer, must clear the hash itself.
  if (m_hash == 0) m_hash = HashOf(m_value);
  return m_hash;
}

// For a Boolean key the 4 bytes in memory outweigh the stored size less one, 0, so the answer is
// 16 + 4 = 20, although 15 + 1 = 16 bytes are written.
template <typename P>
uint32_t TZuzTypeKey<P>::GetStoredSize(const CZuzStream*) const {
  // The typed header is counted one byte above what it writes, so a value
  // of n stored bytes needs n - 1 more.
  return kTypeStoredSize + std::max<uint32_t>(sizeof(Value), P::kStoredSize - 1);
}

template <typename P>
void TZuzTypeKey<P>::ReadFrom(CZuzStream& stream, uint32_t tag, uint32_t relation, uint32_t blockTag) {
  CZuzTypeKey::ReadFrom(stream, tag, relation, blockTag);
  // The base call reads the header and so settles whether the key is empty. An empty key has no
  // value in the stream, and reading one would consume the bytes that follow.
  if (!IsEmpty()) Set(P::Read(stream, kZuzKeyValueTag));
}

template <typename P>
void TZuzTypeKey<P>::WriteTo(CZuzStream& stream, uint32_t tag) const {
  // The static kClassID is written, not the virtual GetClassID(), so a derived class with its own
  // ID has to override WriteTo, as CZuzIDKey does.
  stream.WriteKeyHeader(kClassID, *this, tag);
  if (!IsStoredEmpty()) P::Write(stream, m_value, kZuzKeyValueTag);
  stream.EndKey();
}

template <typename P>
int32_t TZuzTypeKey<P>::CompareValues(Value candidate, Value key) {
  if constexpr (std::is_floating_point_v<Value>) {
    const long double v = candidate;
    const long double k = key;
    return Ordered(v == k || std::isnan(v) || std::isnan(k), v < k);
  } else if constexpr (sizeof(Value) == 8) {
    // The unsigned view places negative values above all positive ones: candidate -1 against key 1
    // is not below it and gives kZuzOrderBefore.
    const uint64_t v = uint64_t(candidate);
    const uint64_t k = uint64_t(key);
    return Ordered(v == k, v < k);
  } else {
    return Ordered(candidate == key, candidate < key);
  }
}

template <typename P>
int32_t TZuzTypeKey<P>::Compare(CZuzPersistBase* candidate, int32_t index, int32_t& order) {
  int32_t raw = kZuzOrderEqual;
  if (!IsEmpty()) {
    // The zero start is what a candidate without a value is compared as. An empty key skips the
    // fetch and stays at equal.
    Value value{};
    ZuzGetCandidateValue(candidate, index, m_tag, P::kType, &value);
    raw = CompareValues(value, m_value);
  }
  order = MatchRelation(raw);
  return order;
}

// CZuzIDKey inherits both operators and adds no fields, so its objects fit the Long key's blocks.
// A derived key with more data would need its own pool.
template <typename P>
void* TZuzTypeKey<P>::operator new(size_t size) {
  return TPool<P>::Get().Allocate(size);
}

template <typename P>
void TZuzTypeKey<P>::operator delete(void* block) {
  TPool<P>::Get().Free(block);
}

template <typename P>
int32_t TZuzTypeKey<P>::GetPoolKeptCount() {
  return TPool<P>::Get().GetKeptCount();
}

// The template bodies are visible only here, so a further numeric type needs a line in this list,
// an extern declaration in the header and a row in kTypeKeyClasses.
template class TZuzTypeKey<PZuzBooleanType>;
template class TZuzTypeKey<PZuzShortType>;
template class TZuzTypeKey<PZuzULongType>;
template class TZuzTypeKey<PZuzLongType>;
template class TZuzTypeKey<PZuzLongLongType>;
template class TZuzTypeKey<PZuzFloatType>;
template class TZuzTypeKey<PZuzDoubleType>;
template class TZuzTypeKey<PZuzLongDoubleType>;

// ---- object-ID key ---------------------------------------------------------------------------

CZuzIDKey::CZuzIDKey(int32_t id) : CZuzLongKey(kZuzIDTag, id) { SetEmpty(id == 0); }

// The inherited Clone would create a plain Long key and lose the class ID and the WriteID form.
CZuzKeyBase* CZuzIDKey::Clone() const { return new CZuzIDKey(*this); }

CZuzKeyBase* CZuzIDKey::CreateEmpty() const { return new CZuzIDKey(0); }

void CZuzIDKey::WriteTo(CZuzStream& stream, uint32_t tag) const {
  stream.WriteKeyHeader(kClassID, *this, tag);
  if (!IsStoredEmpty()) stream.WriteID(m_value, kZuzKeyValueTag);
  stream.EndKey();
}

// Unlike the constructor, which makes ID 0 an empty key, this leaves a key that compares against
// the value 0.
void CZuzIDKey::SetObjectID(int32_t id) {
  Set(id);
  SetEmpty(false);
}

// ---- registration ------------------------------------------------------------------------------

namespace {

template <typename Key>
void MakeTypeKey(CZuzSwizzlerBase& result) {
  result.AssignObject(new Key(kZuzNullTag));
}

void MakeIDKey(CZuzSwizzlerBase& result) { result.AssignObject(new CZuzIDKey(0)); }

// Each parent stands before the classes that name it. The two base classes have no factory, so no
// object can be made from their rows.
const SZuzKeyClass kTypeKeyClasses[] = {
    {kZuzKeyClassID, 0, "CZuzKey", nullptr},
    {kZuzTypeKeyClassID, kZuzKeyClassID, "CZuzTypeKey", nullptr},
    {CZuzBooleanKey::kClassID, kZuzKeyClassID, "CZuzBooleanKey", MakeTypeKey<CZuzBooleanKey>},
    {CZuzShortKey::kClassID, kZuzKeyClassID, "CZuzShortKey", MakeTypeKey<CZuzShortKey>},
    {CZuzULongKey::kClassID, kZuzKeyClassID, "CZuzULongKey", MakeTypeKey<CZuzULongKey>},
    {CZuzLongKey::kClassID, kZuzKeyClassID, "CZuzLongKey", MakeTypeKey<CZuzLongKey>},
    {CZuzLongLongKey::kClassID, kZuzKeyClassID, "CZuzLongLongKey", MakeTypeKey<CZuzLongLongKey>},
    {CZuzFloatKey::kClassID, kZuzKeyClassID, "CZuzFloatKey", MakeTypeKey<CZuzFloatKey>},
    {CZuzDoubleKey::kClassID, kZuzKeyClassID, "CZuzDoubleTKey", MakeTypeKey<CZuzDoubleKey>},
    {CZuzLongDoubleKey::kClassID, kZuzKeyClassID, "CZuzLongDoubleKey", MakeTypeKey<CZuzLongDoubleKey>},
    {CZuzIDKey::kClassID, CZuzLongKey::kClassID, "CZuzIDKey", MakeIDKey},
};
constexpr size_t kTypeKeyClassCount = sizeof kTypeKeyClasses / sizeof kTypeKeyClasses[0];

// Holder i belongs to row i of kTypeKeyClasses; registering and unregistering pass the same count
// for both.
CZuzMetaClassHolder gTypeKeyMeta[kTypeKeyClassCount];

}  // namespace

void ZuzRegisterTypeKeys() { ZuzRegisterKeyClasses(kTypeKeyClasses, gTypeKeyMeta, kTypeKeyClassCount); }

void ZuzUnregisterTypeKeys() { ZuzUnregisterKeyClasses(gTypeKeyMeta, kTypeKeyClassCount); }
