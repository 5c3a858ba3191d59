// String keys, and the keys the string index leaves make.
#include "ZuzStringKey.h"

#include "ZuzCollection.h"
#include "ZuzComplexKey.h"
#include "ZuzConvert.h"
#include "ZuzFocus.h"
#include "ZuzMemory.h"
#include "ZuzMetaClass.h"
#include "ZuzNodeHook.h"
#include "ZuzPersist.h"
#include "ZuzStream.h"
#include "ZuzTagList.h"
#include "ZuzTextCompare.h"
#include "ZuzTypeKey.h"
#include "ZuzTypedNode.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace {

// The block pool the string keys come from (kept blocks are reused by any
// string key class that fits).
CZuzPoolBase& StringKeyPool() {
  static CZuzPoolBase pool;
  return pool;
}

template <typename Char>
size_t TextLength(const Char* text) {
  size_t length = 0;
  if (text)
    while (text[length] != Char(0)) ++length;
  return length;
}

// Whether the text has no terminator among its first `count` characters
// (reads no further).
template <typename Char>
bool HasAtLeast(const Char* text, size_t count) {
  if (!text) return false;
  for (size_t i = 0; i < count; ++i)
    if (text[i] == Char(0)) return false;
  return true;
}

template <typename Char>
bool IsEmptyText(const Char* text) {
  return !text || text[0] == Char(0);
}

int32_t RawOf(int32_t comparison) {
  if (comparison < 0) return kZuzOrderAfter;
  return comparison > 0 ? kZuzOrderBefore : kZuzOrderEqual;
}

// The raw result when the value or the key text is missing: both count as
// empty texts.
template <typename Char>
int32_t RawOfMissing(const Char* value, const Char* key) {
  if (!IsEmptyText(key)) return kZuzOrderAfter;
  return IsEmptyText(value) ? kZuzOrderEqual : kZuzOrderBefore;
}

uint8_t NodeTypeOf(CZuzPersistBase* node) { return uint8_t(node->GetClassID() >> 16); }

bool IsBlobTextType(uint8_t type) { return type == kZuzBlobStringType || type == kZuzBlobUnicodeType; }

// The leaf class whose entries hold texts of the width by their first 32
// characters.
template <typename Char>
struct TextLeafOf;
template <>
struct TextLeafOf<char> {
  using Node = CZuzStringNode;
};
template <>
struct TextLeafOf<char16_t> {
  using Node = CZuzUnicodeNode;
};

// Whether a text leaf answers the tag from its entries' texts: the current
// tag (not the null tag), unless it is the ID tag, which entries answer
// themselves.
bool IsLeafMemberTag(uint32_t tag) {
  return tag != kZuzNullTag && tag != kZuzIDTag && tag == ZuzGetDefaultTag();
}

// The whole text of a blob entry, of the width; false when the entry has
// none.
template <typename Char>
bool ReadBlobEntryText(CZuzCollection* node, int32_t index, uint32_t tag, std::basic_string<Char>& text) {
  CZuzBlobValue blob;
  if (!node->GetEntryValue(index, tag, kZuzBlobType, &blob) || !blob.GetBytes()) return false;
  const auto* bytes = blob.GetBytes();
  if constexpr (std::is_same_v<Char, char>) {
    text.assign(reinterpret_cast<const char*>(bytes),
                strnlen(reinterpret_cast<const char*>(bytes), blob.GetLength()));
  } else {
    const std::u16string wide = ZuzBlobWideText(blob);
    text.assign(wide.begin(), wide.end());
  }
  return true;
}

// Whole words of eight characters: A-Z folded to a-z in each byte, the
// bytes before the first NUL kept (the rest cleared), and the order of two
// words as of their bytes from the first.
constexpr uint64_t kEveryByte = 0x0101010101010101;
constexpr uint64_t kHighBits = 0x8080808080808080;

uint64_t FoldWord(uint64_t word) {
  const uint64_t low = word & ~kHighBits;
  // The high bit of each sum says whether the byte's low seven bits reach
  // 'A' and pass 'Z'; bytes with their own high bit set never fold.
  const uint64_t fromA = low + kEveryByte * (0x80 - 'A');
  const uint64_t pastZ = low + kEveryByte * (0x80 - 'Z' - 1);
  const uint64_t upper = (fromA ^ pastZ) & ~word & kHighBits;
  return word | upper >> 2;
}

// Answers whether the word holds a NUL; clears the bytes from it on.
bool CutAtNul(uint64_t& word) {
  // The lowest bit set marks the first NUL exactly.
  const uint64_t nuls = (word - kEveryByte) & ~word & kHighBits;
  if (nuls == 0) return false;
  const int kept = __builtin_ctzll(nuls) - 7;
  word = kept == 0 ? 0 : word & (~uint64_t(0) >> (64 - kept));
  return true;
}

int32_t WordOrder(uint64_t a, uint64_t b) {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first character is the low byte");
  return __builtin_bswap64(a) < __builtin_bswap64(b) ? -1 : 1;
}

// A stack key that no holder deletes.
template <typename Key>
void StackKey(Key& key) {
  key.SetRefCounted(false);
}

}  // namespace

// ---- the 8-bit and wide keys -------------------------------------------------------------------------

template <typename P>
TZuzKey<P>::TZuzKey(uint32_t tag, const Char* text) : CZuzTypeKey(tag) {
  SetText(text, false);
}

template <typename P>
TZuzKey<P>::TZuzKey(const TZuzKey& other) : CZuzTypeKey(other) {
  // A copy never borrows what its source might have borrowed.
  SetFlag(kOwnsValue, true);
  SetText(other.m_text, true);
  m_hash = other.m_hash;
}

template <typename P>
TZuzKey<P>::~TZuzKey() = default;

template <typename P>
void TZuzKey<P>::FinalRelease() {
  // A last release elsewhere is carried out on the engine's thread.
  if (PostRelease()) return;
  Destroy();
}

template <typename P>
CZuzKeyBase* TZuzKey<P>::Clone() const {
  return new TZuzKey(*this);
}

template <typename P>
void TZuzKey<P>::SetText(const Char* text, bool copy) {
  if (IsEmptyText(text)) {
    m_copy.reset();
    m_text = nullptr;
  } else if (copy) {
    const size_t length = TextLength(text);
    if (length < kInlineRoom) {
      // A short text is kept in the key itself.
      if (text != m_inline) std::copy(text, text + length + 1, m_inline);
      m_copy.reset();
      m_text = m_inline;
    } else {
      std::unique_ptr<Char[]> owned(new Char[length + 1]);
      std::copy(text, text + length + 1, owned.get());
      m_copy = std::move(owned);
      m_text = m_copy.get();
    }
  } else {
    m_copy.reset();
    m_text = text;
  }
  if (m_prefixState != kPrefixNever) m_prefixState = kPrefixUnmade;
  ClearHash();
  TextChanged();
}

template <typename P>
bool TZuzKey<P>::MakePrefix() {
  if constexpr (!std::is_same_v<Char, char>) {
    return false;
  } else {
    // A borrowed text may change without the key knowing.
    if (m_prefixState == kPrefixNever || !HoldsCopy()) return false;
    // The case and wild keys compare texts their own way.
    if (typeid(*this) != typeid(TZuzKey)) {
      m_prefixState = kPrefixNever;
      return false;
    }
    char field[sizeof m_prefix] = {};
    for (size_t i = 0; i < sizeof field && m_text[i] != '\0'; ++i) field[i] = m_text[i];
    std::memcpy(m_prefix, field, sizeof field);
    m_prefixState = IsCaseSensitive() ? kPrefixExact : kPrefixBlind;
    return true;
  }
}

template <typename P>
int32_t TZuzKey<P>::CompareEntryWords(const Char* value) const {
  static_assert(sizeof m_prefix == kZuzEntryTextLength * sizeof(char));
  const bool blind = m_prefixState == kPrefixBlind;
  for (size_t w = 0; w < 4; ++w) {
    uint64_t word;
    std::memcpy(&word, value + 8 * w, 8);
    uint64_t key = m_prefix[w];
    // The lowest bit set marks the entry's first NUL in the word exactly.
    const uint64_t nuls = (word - kEveryByte) & ~word & kHighBits;
    const uint64_t differ = word ^ key;
    if (differ == 0) {
      if (nuls != 0) return 0;
      continue;
    }
    // The first byte that differs decides, unless a NUL before it ended
    // both texts, or the two differ in case only.
    const int at = __builtin_ctzll(differ) & ~7;
    if ((nuls & ((uint64_t(1) << at) - 1)) != 0) return 0;
    uint32_t x = uint8_t(word >> at);
    uint32_t y = uint8_t(key >> at);
    if (blind) {
      x = x - 'A' < 26u ? x + 0x20 : x;
      y = y - 'A' < 26u ? y + 0x20 : y;
    }
    if (x != y) return x < y ? -1 : 1;
    // The rest of the word, folded whole.
    const bool ends = CutAtNul(word);
    word = FoldWord(word);
    key = FoldWord(key);
    if (word != key) return WordOrder(word, key);
    if (ends) return 0;
  }
  return 0;
}

template <typename P>
bool TZuzKey<P>::GetValue(uint8_t type, void* buffer) const {
  if (!buffer || type != P::kType) return false;
  *static_cast<const Char**>(buffer) = m_text;
  return true;
}

template <typename P>
bool TZuzKey<P>::SetValue(uint8_t type, const void* value) {
  if (!value) return false;
  if (type == P::kType) {
    SetText(*static_cast<const Char* const*>(value), OwnsValue() != 0);
    return true;
  }
  if (type == P::kValueType) {
    SetFlag(kOwnsValue, true);
    SetText(static_cast<const Char*>(value), true);
    return true;
  }
  return false;
}

template <typename P>
CZuzKeyBase* TZuzKey<P>::CreateEmpty() const {
  return new TZuzKey();
}

template <typename P>
uint32_t TZuzKey<P>::GetHash() {
  if (m_hash == 0) m_hash = ZuzTextHash(m_text);
  return m_hash;
}

template <typename P>
uint32_t TZuzKey<P>::GetStoredSize(const CZuzStream*) const {
  // The typed header, 'cs' and 'cc', and the room of the text.
  return kTypeStoredSize + 2 + P::kRoom * uint32_t(sizeof(Char));
}

template <typename P>
void TZuzKey<P>::WriteTo(CZuzStream& stream, uint32_t tag) const {
  stream.WriteKeyHeader(GetStoredClassID(), *this, tag);
  stream.WriteBoolean(IsCaseSensitive(), kZuzKeyCaseTag);
  stream.WriteBoolean(GetFlag2(), kZuzKeyOptionTag);
  if (!IsStoredEmpty()) WriteText(stream);
  stream.EndKey();
}

template <typename P>
void TZuzKey<P>::ReadFrom(CZuzStream& stream, uint32_t tag, uint32_t relation, uint32_t blockTag) {
  CZuzTypeKey::ReadFrom(stream, tag, relation, blockTag);
  SetFlag(kOwnsValue, true);
  SetCaseSensitive(stream.ReadBoolean(kZuzKeyCaseTag));
  SetFlag2(stream.ReadBoolean(kZuzKeyOptionTag));
  if (IsEmpty()) {
    SetText(nullptr, true);
    return;
  }
  Char buffer[P::kRoom + 1] = {};
  ReadText(stream, buffer);
  buffer[P::kRoom] = Char(0);
  SetText(buffer, true);
}

template <typename P>
void TZuzKey<P>::WriteText(CZuzStream& stream) const {
  // A fixed field of kRoom characters: the text, NULs after it.
  Char field[P::kRoom] = {};
  const size_t length = std::min<size_t>(TextLength(m_text), P::kRoom);
  if (length) std::copy(m_text, m_text + length, field);
  if constexpr (std::is_same_v<Char, char>)
    stream.WriteString(field, P::kRoom, kZuzKeyValueTag);
  else
    stream.WriteUnicode(field, P::kRoom, kZuzKeyValueTag);
}

template <typename P>
void TZuzKey<P>::ReadText(CZuzStream& stream, Char* buffer) {
  if constexpr (std::is_same_v<Char, char>)
    stream.ReadString(buffer, P::kRoom, kZuzKeyValueTag);
  else
    stream.ReadUnicode(buffer, P::kRoom, kZuzKeyValueTag);
}

template <typename P>
int32_t TZuzKey<P>::CompareText(const Char* value, const Char* key, int32_t limit) const {
  if constexpr (std::is_same_v<Char, char>)
    return ZuzCompareBytes(value, key, limit, IsCaseSensitive());
  else
    return ZuzCompareUnits(value, key, limit, IsCaseSensitive());
}

template <typename P>
int32_t TZuzKey<P>::Compare(CZuzPersistBase* candidate, int32_t index, int32_t& order) {
  using Leaf = typename TextLeafOf<Char>::Node;
  // The common case, an entry of an index's own leaf or of a guide's copy
  // of its entries, is decided on the entry's text itself, as the generic
  // value route would read it, unless the entry's text ties on the prefix.
  if (candidate && index >= 0 && m_text && !IsEmpty() && IsLeafMemberTag(m_tag) &&
      static_cast<CZuzCollection*>(candidate)->GetClassID() == Leaf::kClassID) {
    if (const Char* value = ZuzEntryText(*static_cast<Leaf*>(candidate), index)) {
      const int32_t result =
          ComparesByWords() ? CompareEntryWords(value) : CompareText(value, m_text, kZuzPrefixLength);
      if (result != 0 || !HasAtLeast(value, size_t(kZuzPrefixLength))) {
        order = MatchRelation(RawOf(result));
        return order;
      }
    }
  }
  return CompareByValue(candidate, index, order);
}

template <typename P>
int32_t TZuzKey<P>::CompareByValue(CZuzPersistBase* candidate, int32_t index, int32_t& order) {
  if (IsEmpty()) {
    order = kZuzOrderEqual;
    return kZuzOrderEqual;
  }
  const Char* value = nullptr;
  bool have = false;
  int32_t limit = kZuzNoLimit;
  std::basic_string<Char> blobText;
  if (candidate && index < 0) {
    have = candidate->GetValue(m_tag, P::kType, &value);
  } else if (candidate) {
    auto* node = static_cast<CZuzCollection*>(candidate);
    const uint8_t nodeType = NodeTypeOf(node);
    if (IsBlobTextType(nodeType)) {
      have = ReadBlobEntryText(node, index, m_tag, blobText);
      if (have) value = blobText.c_str();
    } else {
      have = node->GetEntryValue(index, m_tag, P::kType, &value);
      const uint8_t prefixType = std::is_same_v<Char, char> ? kZuzStringType : kZuzUnicodeType;
      // An entry of a string leaf keeps the first 32 characters of a
      // longer value: no comparison goes past them (a shorter value ends
      // before the limit, and compares as without it).
      if (have && value && nodeType == prefixType) limit = kZuzPrefixLength;
    }
  }
  int32_t raw;
  if (have && value && m_text) {
    int32_t result = CompareText(value, m_text, limit);
    if (result == 0 && limit == kZuzPrefixLength && HasAtLeast(value, size_t(kZuzPrefixLength))) {
      // A tie on the prefix: the object's whole value decides.
      TZuzSwizzler<CZuzPersistBase> holder;
      CZuzPersistBase* object = ZuzGetCandidateObject(candidate, index, holder);
      if (!object) object = ZuzGetCandidateObject(candidate, index, holder);
      const Char* full = nullptr;
      if (object && object->GetValue(m_tag, P::kType, &full) && full)
        result = CompareText(full, m_text, kZuzNoLimit);
    }
    raw = RawOf(result);
  } else {
    raw = RawOfMissing(have ? value : nullptr, m_text);
  }
  order = MatchRelation(raw);
  return order;
}

template <typename P>
void* TZuzKey<P>::operator new(size_t size) {
  return StringKeyPool().Allocate(size);
}

template <typename P>
void TZuzKey<P>::operator delete(void* block) {
  StringKeyPool().Free(block);
}

template class TZuzKey<PZuzStringPtrType>;
template class TZuzKey<PZuzUnicodePtrType>;

// ---- the native key ----------------------------------------------------------------------------------------

TZuzKey<PZuzNativeStringType>::TZuzKey(uint32_t tag, const char* text) : CZuzTypeKey(tag) {
  m_value = text ? text : "";
}

void TZuzKey<PZuzNativeStringType>::FinalRelease() {
  // A last release elsewhere is carried out on the engine's thread.
  if (PostRelease()) return;
  Destroy();
}

CZuzKeyBase* TZuzKey<PZuzNativeStringType>::Clone() const { return new TZuzKey(*this); }

bool TZuzKey<PZuzNativeStringType>::GetValue(uint8_t type, void* buffer) const {
  if (!buffer || type != kZuzNativeStringType) return false;
  *static_cast<CZuzString*>(buffer) = m_value;
  return true;
}

bool TZuzKey<PZuzNativeStringType>::SetValue(uint8_t type, const void* value) {
  if (!value) return false;
  ClearHash();
  if (type == kZuzNativeStringType) {
    m_value = *static_cast<const CZuzString*>(value);
    return true;
  }
  return ZuzConvertValue(type, value, kZuzNativeStringType, &m_value);
}

CZuzKeyBase* TZuzKey<PZuzNativeStringType>::CreateEmpty() const { return new TZuzKey(); }

uint32_t TZuzKey<PZuzNativeStringType>::GetHash() {
  if (m_hash == 0) m_hash = ZuzTextHash(m_value.Text());
  return m_hash;
}

uint32_t TZuzKey<PZuzNativeStringType>::GetStoredSize(const CZuzStream*) const {
  return kTypeStoredSize + 2 + 255;
}

void TZuzKey<PZuzNativeStringType>::WriteTo(CZuzStream& stream, uint32_t tag) const {
  stream.WriteKeyHeader(kClassID, *this, tag);
  stream.WriteBoolean(IsCaseSensitive(), kZuzKeyCaseTag);
  stream.WriteBoolean(GetFlag2(), kZuzKeyOptionTag);
  // A length byte and the text (the maximum is the room the reader
  // gives it, so that every stream reads back what it wrote).
  if (!IsStoredEmpty()) stream.WriteNativeString(m_value.Text(), 256, kZuzKeyValueTag);
  stream.EndKey();
}

void TZuzKey<PZuzNativeStringType>::ReadFrom(CZuzStream& stream, uint32_t tag, uint32_t relation,
                                             uint32_t blockTag) {
  CZuzTypeKey::ReadFrom(stream, tag, relation, blockTag);
  SetCaseSensitive(stream.ReadBoolean(kZuzKeyCaseTag));
  SetFlag2(stream.ReadBoolean(kZuzKeyOptionTag));
  m_value.MakeEmpty();
  ClearHash();
  if (IsEmpty()) return;
  char buffer[257] = {};
  stream.ReadNativeString(buffer, 256, kZuzKeyValueTag);
  m_value = buffer;
}

int32_t TZuzKey<PZuzNativeStringType>::Compare(CZuzPersistBase* candidate, int32_t index, int32_t& order) {
  int32_t raw = kZuzOrderEqual;
  if (!IsEmpty()) {
    CZuzString value;
    if (!ZuzGetCandidateValue(candidate, index, m_tag, kZuzNativeStringType, &value)) value.MakeEmpty();
    // Native entries hold the whole text; a native member indexed by an
    // 8-bit string leaf is held there by its first 32 characters only.
    int32_t limit = kZuzNoLimit;
    if (candidate && index >= 0 && NodeTypeOf(static_cast<CZuzCollection*>(candidate)) == kZuzStringType &&
        strlen(value.Text()) >= size_t(kZuzPrefixLength))
      limit = kZuzPrefixLength;
    int32_t result = ZuzCompareBytes(value.Text(), m_value.Text(), limit, IsCaseSensitive());
    if (result == 0 && limit == kZuzPrefixLength) {
      // A tie on the prefix: the object's whole value decides.
      TZuzSwizzler<CZuzPersistBase> holder;
      CZuzPersistBase* object = ZuzGetCandidateObject(candidate, index, holder);
      CZuzString full;
      if (object && object->GetValue(m_tag, kZuzNativeStringType, &full))
        result = ZuzCompareBytes(full.Text(), m_value.Text(), kZuzNoLimit, IsCaseSensitive());
    }
    raw = RawOf(result);
  }
  order = MatchRelation(raw);
  return order;
}

void* TZuzKey<PZuzNativeStringType>::operator new(size_t size) { return StringKeyPool().Allocate(size); }

void TZuzKey<PZuzNativeStringType>::operator delete(void* block) { StringKeyPool().Free(block); }

// ---- the case key and the wild key ----------------------------------------------------------------------------

int32_t CZuzStringCaseKey::CompareText(const char* value, const char* key, int32_t limit) const {
  return ZuzFoldCompare(value, key, limit);
}

void CZuzStringCaseKey::WriteText(CZuzStream& stream) const {
  // The text (at most 255 bytes) and its NUL.
  char field[256] = {};
  const size_t length = std::min<size_t>(TextLength(GetText()), 255);
  if (length) std::memcpy(field, GetText(), length);
  stream.WriteString(field, uint32_t(length + 1), kZuzKeyValueTag);
}

void CZuzStringCaseKey::ReadText(CZuzStream& stream, char* buffer) {
  // Exactly what was written: the bytes up to and including the NUL.
  uint32_t count = 0;
  for (; count < PZuzStringPtrType::kRoom; ++count) {
    char c = '\0';
    stream.ReadString(&c, 1, kZuzKeyValueTag);
    buffer[count] = c;
    if (c == '\0') return;
  }
  buffer[count] = '\0';
}

CZuzWildKey::CZuzWildKey(uint32_t tag, const char* pattern) : CZuzStringCaseKey(tag, nullptr) {
  SetText(pattern, false);
}

bool CZuzWildKey::SetValue(uint8_t type, const void* value) {
  return CZuzStringCaseKey::SetValue(type == kZuzWildCardType ? kZuzStringType : type, value);
}

int32_t CZuzWildKey::CompareText(const char* value, const char* key, int32_t limit) const {
  return ZuzWildMatch(value, key, limit, IsCaseSensitive() ? ZuzCaseTable() : ZuzFoldingTable());
}

void CZuzWildKey::TextChanged() {
  const char* pattern = GetText();
  const bool wild = pattern && (pattern[0] == '?' || pattern[0] == '%' || pattern[0] == '*');
  SetFlag(kFlag7, wild);
}

// ---- the blob string key ----------------------------------------------------------------------------------------

CZuzBlobStringKey::CZuzBlobStringKey(uint32_t tag) : CZuzTypeKey(tag) {
  m_value.CopyFrom(const_cast<CZuzBlobString&>(ZuzEmptyBlobString()));
}

CZuzBlobStringKey::CZuzBlobStringKey(uint32_t tag, CZuzBlobValueBase& blob) : CZuzTypeKey(tag) {
  const uint8_t* bytes = blob.GetBytes();
  const uint32_t length = bytes ? blob.GetLength() : 0;
  const size_t count = length ? strnlen(reinterpret_cast<const char*>(bytes), length) : 0;
  m_value.SetText(
      std::string(reinterpret_cast<const char*>(bytes ? bytes : reinterpret_cast<const uint8_t*>("")), count)
          .c_str());
}

void CZuzBlobStringKey::FinalRelease() {
  // A last release elsewhere is carried out on the engine's thread.
  if (PostRelease()) return;
  Destroy();
}

bool CZuzBlobStringKey::SetValue(uint8_t type, const void* value) {
  if (!value) return false;
  // 8-bit texts are taken whole (conversion would cut them).
  if (type == kZuzStringType) {
    m_value.SetText(static_cast<const char*>(value));
    return true;
  }
  if (type == kZuzStringPtrType) {
    m_value.SetText(*static_cast<const char* const*>(value));
    return true;
  }
  CZuzBlobString converted;
  if (!ZuzConvertValue(type, value, kZuzBlobStringType, &converted)) return false;
  m_value.SetText(std::string(converted.Text()).c_str());
  return true;
}

uint32_t CZuzBlobStringKey::GetStoredSize(const CZuzStream*) const { return kTypeStoredSize; }

void CZuzBlobStringKey::WriteTo(CZuzStream& stream, uint32_t tag) const {
  // A blob cannot be kept in a key record: the key is stored as an empty
  // key of its class, so that the record around it stays readable.
  CZuzBlobStringKey header(m_tag);
  StackKey(header);
  header.SetRelation(m_relation);
  header.SetEmpty(true);
  stream.WriteKeyHeader(kClassID, header, tag);
  stream.EndKey();
}

void CZuzBlobStringKey::ReadFrom(CZuzStream& stream, uint32_t tag, uint32_t relation, uint32_t blockTag) {
  CZuzTypeKey::ReadFrom(stream, tag, relation, blockTag);
  m_value.SetText(nullptr);
}

int32_t CZuzBlobStringKey::Compare(CZuzPersistBase* candidate, int32_t index, int32_t& order) {
  if (IsEmpty()) {
    order = kZuzOrderEqual;
    return kZuzOrderEqual;
  }
  const char* value = nullptr;
  bool have = false;
  int32_t limit = kZuzNoLimit;
  std::string blobText;
  if (candidate && index < 0) {
    have = candidate->GetValue(m_tag, kZuzStringPtrType, &value);
  } else if (candidate) {
    auto* node = static_cast<CZuzCollection*>(candidate);
    const uint8_t nodeType = NodeTypeOf(node);
    if (IsBlobTextType(nodeType)) {
      have = ReadBlobEntryText(node, index, m_tag, blobText);
      if (have) value = blobText.c_str();
    } else {
      have = node->GetEntryValue(index, m_tag, kZuzStringPtrType, &value);
      if (have && value && nodeType == kZuzStringType && HasAtLeast(value, size_t(kZuzPrefixLength)))
        limit = kZuzPrefixLength;
    }
  }
  const char* key = m_value.GetLength() > 1 ? m_value.Text() : nullptr;
  int32_t raw;
  if (have && value && key) {
    int32_t result = ZuzCompareBytes(value, key, limit, IsCaseSensitive());
    if (result == 0 && limit == kZuzPrefixLength) {
      TZuzSwizzler<CZuzPersistBase> holder;
      CZuzPersistBase* object = ZuzGetCandidateObject(candidate, index, holder);
      if (!object) object = ZuzGetCandidateObject(candidate, index, holder);
      const char* full = nullptr;
      if (object && object->GetValue(m_tag, kZuzStringPtrType, &full) && full)
        result = ZuzCompareBytes(full, key, kZuzNoLimit, IsCaseSensitive());
    }
    raw = RawOf(result);
  } else {
    raw = RawOfMissing(have ? value : nullptr, key);
  }
  order = MatchRelation(raw);
  return order;
}

CZuzBlobStringKey* CZuzBlobStringKey::MakeForObject(CZuzPersistBase* object, uint32_t tag) {
  if (!object) return nullptr;
  CZuzBlobString blob;
  if (!object->GetValue(tag, kZuzBlobStringType, &blob)) return nullptr;
  return new CZuzBlobStringKey(tag, blob);
}

void* CZuzBlobStringKey::operator new(size_t size) { return StringKeyPool().Allocate(size); }

void CZuzBlobStringKey::operator delete(void* block) { StringKeyPool().Free(block); }

// ---- the keys of the string leaves ----------------------------------------------------------------------------------

namespace {

void AnswerAndKey(void* result, CZuzKeyBase* valueKey, int32_t id) {
  TZuzSwizzler<CZuzKeyBase> holdValue(valueKey);
  TZuzSwizzler<CZuzAndKeyATL> key(new CZuzAndKeyATL());
  key->InsertSubKey(valueKey);
  key->InsertSubKey(new CZuzIDKey(id));
  key->SetOrderCount(2);
  static_cast<CZuzSwizzlerBase*>(result)->AssignObject(key.Get());
}

// The object of an entry, looked up among the current class's objects of
// the current database.
void FindEntryObject(TZuzSwizzler<CZuzPersistBase>& out, int32_t id) {
  out.Clear();
  CZuzDatabaseBase* database = ZuzGetCurrentDatabase();
  if (database && id != 0)
    ZuzFindObject(out, database, ZuzGetCurrentClass() ? ZuzGetCurrentClass() : kZuzPersistClassID, id, true);
}

template <typename Char>
bool IsPrefixOnly(const Char* text) {
  return HasAtLeast(text, size_t(kZuzEntryTextLength));
}

// The key of an 8-bit or wide entry: its value, or the whole value of its
// object when the entry holds only the first 32 characters.
template <typename P, typename K>
void AnswerEntryKey(void* result, void* a, uint32_t tag) {
  using Char = typename P::Char;
  const auto& entry = *static_cast<const TZuzArrayEntry<P>*>(a);
  const Char* text = entry.value;
  TZuzSwizzler<CZuzPersistBase> object;
  const Char* full = nullptr;
  if (IsPrefixOnly(text)) {
    FindEntryObject(object, entry.GetID());
    if (object && object->GetValue(tag, P::kPointerType, &full) && full) text = full;
  }
  auto* key = new K(tag);
  key->SetValue(P::kType, text);
  AnswerAndKey(result, key, entry.GetID());
}

}  // namespace

void ZuzStringIndexHook(void* result, uint32_t reason, void* a, uint8_t nodeType) {
  auto& answer = *static_cast<CZuzSwizzlerBase*>(result);
  answer.Clear();
  if (!a) return;
  const uint32_t tag = CZuzTagList::GetDefaultTag();
  if (reason == kZuzReasonNewKey) {
    auto* object = static_cast<CZuzPersistBase*>(a);
    const int32_t id = object->GetObjectID();
    if (nodeType == kZuzStringType) {
      if (IsBlobTextType(object->GetMemberType(tag))) {
        if (CZuzBlobStringKey* key = CZuzBlobStringKey::MakeForObject(object, tag))
          AnswerAndKey(result, key, id);
        return;
      }
      const char* text = nullptr;
      if (!object->GetValue(tag, kZuzStringPtrType, &text)) return;
      auto* key = new CZuzStringKey(tag);
      key->SetValue(kZuzStringType, text ? text : "");
      AnswerAndKey(result, key, id);
    } else if (nodeType == kZuzUnicodeType) {
      const char16_t* text = nullptr;
      if (!object->GetValue(tag, kZuzUnicodePtrType, &text)) return;
      auto* key = new CZuzUnicodeKey(tag);
      key->SetValue(kZuzUnicodeType, text ? text : u"");
      AnswerAndKey(result, key, id);
    } else if (nodeType == kZuzNativeStringType) {
      CZuzString text;
      if (!object->GetValue(tag, kZuzNativeStringType, &text)) return;
      AnswerAndKey(result, new CZuzNativeStringKey(tag, text.Text()), id);
    }
    return;
  }
  if (reason != kZuzReasonEntryKey) return;
  if (nodeType == kZuzStringType) {
    AnswerEntryKey<PZuzStringType, CZuzStringKey>(result, a, tag);
  } else if (nodeType == kZuzUnicodeType) {
    AnswerEntryKey<PZuzUnicodeType, CZuzUnicodeKey>(result, a, tag);
  } else if (nodeType == kZuzNativeStringType) {
    const auto& entry = *static_cast<const TZuzEntry*>(a);
    AnswerAndKey(result, new CZuzNativeStringKey(tag, entry.value.Text()), entry.GetID());
  }
}

// ---- registration ---------------------------------------------------------------------------------------------

namespace {

// Keys made by their class own the texts they are given.
template <typename Key>
void MakeTextKey(CZuzSwizzlerBase& result) {
  auto* key = new Key(kZuzNullTag);
  key->TakeOwnership();
  result.AssignObject(key);
}

template <typename Key>
void MakePlainKey(CZuzSwizzlerBase& result) {
  result.AssignObject(new Key(kZuzNullTag));
}

const SZuzKeyClass kStringKeyClasses[] = {
    {0x82940000, kZuzKeyClassID, "CZuzStringKey", MakeTextKey<CZuzStringKey>},
    {0x82950000, kZuzKeyClassID, "CZuzStringPtrKey", MakeTextKey<CZuzStringKey>},
    {0x82B40000, kZuzKeyClassID, "CZuzUnicodeKey", MakeTextKey<CZuzUnicodeKey>},
    {0x82B50000, kZuzKeyClassID, "CZuzUnicodePtrKey", MakeTextKey<CZuzUnicodeKey>},
    {CZuzNativeStringKey::kClassID, kZuzKeyClassID, "CZuzNativeStringKey", MakePlainKey<CZuzNativeStringKey>},
    {CZuzStringCaseKey::kClassID, 0x82940000, "CZuzStringCaseKey", MakeTextKey<CZuzStringCaseKey>},
    {CZuzWildKey::kClassID, 0x82940000, "CZuzWildKey", MakeTextKey<CZuzWildKey>},
    {CZuzBlobStringKey::kClassID, kZuzKeyClassID, "CZuzBlobStringKey", MakePlainKey<CZuzBlobStringKey>},
};
constexpr size_t kStringKeyClassCount = sizeof kStringKeyClasses / sizeof kStringKeyClasses[0];

CZuzMetaClassHolder gStringKeyMeta[kStringKeyClassCount];

}  // namespace

void ZuzRegisterStringKeys() {
  ZuzRegisterKeyClasses(kStringKeyClasses, gStringKeyMeta, kStringKeyClassCount);
}

void ZuzUnregisterStringKeys() { ZuzUnregisterKeyClasses(gStringKeyMeta, kStringKeyClassCount); }
