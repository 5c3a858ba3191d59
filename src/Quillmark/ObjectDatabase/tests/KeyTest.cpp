// Keys: relation sets, numeric comparisons and hashes, composite, range,
// reverse, object and class keys, stored forms and their sizes.
#include "ZuzComplexKey.h"
#include "ZuzConvert.h"
#include "ZuzEnvironment.h"
#include "ZuzError.h"
#include "ZuzKeyMember.h"
#include "ZuzString.h"
#include "ZuzTagList.h"
#include "ZuzTestObjects.h"
#include "ZuzTestRecords.h"
#include "ZuzTypeKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Key = TZuzSwizzler<CZuzKeyBase>;

// Keys and candidates in these tests meet only through this tag: a candidate refuses any other. In
// the stored forms further down it shows up as the bytes 5A C0 6E 6F, highest byte first.
constexpr uint32_t kValueTag = 0x5AC06E6F;

class Keys : public ::testing::Test {
 protected:
  // GoogleTest calls this before each test, so the registration is repeated many times in one
  // process and has to tolerate that.
  void SetUp() override { ZuzRegisterTestClasses(); }
};

// A candidate whose member `kValueTag` holds a value of one type.
class CValueCandidate : public CZuzPersistATL {
 public:
  // Nothing checks `type` against T, so the caller must pass a value of exactly the width that the
  // type code means, such as int16_t for kZuzShortType. A plain literal would be an int and would
  // set m_size to 4.
  template <typename T>
  CValueCandidate(uint8_t type, T value) : m_type(type), m_size(sizeof value) {
    static_assert(sizeof(T) <= sizeof m_bytes);
    std::memcpy(m_bytes, &value, sizeof value);
  }
  // A request for the candidate's own type copies the bytes unchanged, and a request for another
  // type goes through ZuzConvertValue. That second path is what lets a Long key compare itself
  // with a Short candidate. `out` must have room for a value of the requested type.
  bool GetValue(uint32_t tag, uint8_t type, void* out) override {
    if (tag != kValueTag) return false;
    if (type == m_type) {
      std::memcpy(out, m_bytes, m_size);
      return true;
    }
    return ZuzConvertValue(m_type, m_bytes, type, out);
  }

 private:
  uint8_t m_type;
  size_t m_size;
  // The alignment suits the widest values put here, the 8-byte int64_t and double.
  alignas(8) uint8_t m_bytes[16] = {};
};

// Compares with a simple key and returns its match code. `order` starts at -1, which is no valid
// code, so a key that forgets to write it fails the check. The result already has the relation set
// applied; with set 2, which new keys have, codes 1, 2 and 4 pass through unchanged.
int32_t Raw(CZuzKeyBase& key, CZuzPersistBase& candidate) {
  int32_t order = -1;
  const int32_t match = key.Compare(&candidate, -1, order);
  EXPECT_EQ(order, match) << "a simple key answers one code";
  return match;
}

// A key field of a record, to reach the stored form through the key member.
struct SKeyField {
  TZuzSwizzler<CZuzKeyBase> key;
};

// Stored and ReadBack share this one member, so both directions go through the same offset and
// field tag.
const CZuzKeyMember& FieldMember() {
  static const CZuzKeyMember member(int32_t(offsetof(SKeyField, key)), kZuzKeyFieldTag, "Key");
  return member;
}

// Puts the key in a temporary field and returns the bytes the member writes for it. Callers keep
// their own Key alive for the length of the call; nullptr is allowed and stores a null key.
Bytes Stored(CZuzKeyBase* key, CZuzFormat* format = nullptr) {
  SKeyField field{key};
  return ZuzStoredBytes(FieldMember(), &field, format);
}

// The number of bytes consumed must equal the size of the input, so a reader that stops early
// fails here even if the key it made looks right.
Key ReadBack(const Bytes& bytes, CZuzFormat* format = nullptr) {
  SKeyField field;
  EXPECT_EQ(ZuzReadStored(FieldMember(), &field, bytes, format), bytes.size());
  return field.key;
}

// The key member answers its kind word and fills a new field with its
// default key.
TEST_F(Keys, KeyFieldOperationsByTheirIndexNames) {
  CZuzKeyMember member(int32_t(offsetof(SKeyField, key)), kZuzKeyFieldTag, "Key");
  EXPECT_EQ(member.GetTypeTag(), 0xE8C0);
  Key fallback(new CZuzLongKey(kValueTag, 7));
  member.SetDefaultKey(fallback.Get());
  SKeyField field;
  member.InitField(&field);
  // The pointers are compared, not the values: the new field refers to the default key itself, not
  // to a clone of it.
  EXPECT_EQ(field.key.Get(), fallback.Get());
}

// A raw code says where the candidate lies: 1 below the key, 2 equal, 4 above. The relation set is
// a sum of the same codes, and a raw code contained in it gives 2, a match. With set 6 (2 + 4),
// raw 2 and 4 give 2 while raw 1 stays 1. With set 5 (1 + 4), an equal candidate gives 4. Row 0 is
// filler, so that the relation can index the table directly.
TEST_F(Keys, MatchRelationTable) {
  // Rows: relation sets 1 to 7; columns: raw 1, 2, 4.
  const int32_t expected[8][3] = {
      {}, {2, 4, 4}, {1, 2, 4}, {2, 2, 4}, {1, 1, 2}, {2, 4, 2}, {1, 2, 2}, {2, 2, 2},
  };
  CZuzLongKey key(kValueTag, 0);
  for (uint32_t relation = 1; relation <= 7; ++relation) {
    key.SetRelation(relation);
    const int32_t raws[3] = {1, 2, 4};
    for (int32_t i = 0; i < 3; ++i)
      EXPECT_EQ(key.MatchRelation(raws[i]), expected[relation][i])
          << "relation " << relation << ", raw " << raws[i];
  }
  // A key that cannot order the candidate stops a search.
  key.SetRelation(2);
  EXPECT_EQ(key.MatchRelation(0), 0);
}

TEST_F(Keys, NewKeysAndCopies) {
  CZuzLongKey key(kValueTag, 5);
  EXPECT_EQ(key.GetRelation(), 2u);
  EXPECT_FALSE(key.IsEmpty());
  EXPECT_FALSE(key.IsCaseSensitive());
  EXPECT_EQ(CZuzKeyBase::GetFlag7(key), 0);
  // A key takes its case sensitivity from the environment's mode when it is built. The environment
  // outlives this test, so the mode goes back to 2 straight after the check; otherwise later keys
  // and tests would see 3.
  CZuzEnvironment::Get().SetDefaultMode(3);
  EXPECT_TRUE(CZuzLongKey(kValueTag).IsCaseSensitive());
  CZuzEnvironment::Get().SetDefaultMode(2);

  // A copied key is never chained.
  CZuzAndKeyATL chain;
  chain.InsertSubKey(new CZuzLongKey(kValueTag, 1));
  chain.InsertSubKey(new CZuzLongKey(kValueTag, 2));
  // The source must really be chained, or the null link of its copy below would prove nothing.
  ASSERT_NE(chain.GetFirstSubKey()->GetNext(), nullptr);
  Key copy(chain.GetFirstSubKey()->Clone());
  EXPECT_EQ(copy->GetNext(), nullptr);
  int32_t value = 0;
  EXPECT_TRUE(copy->GetValue(kZuzLongType, &value));
  EXPECT_EQ(value, 1);

  // Made by class ID: an unregistered class answers false and nothing.
  Key made;
  const int16_t shortValue = 7;
  // The outcome has two parts: the return value tells whether a value was set, and `made` tells
  // whether a key exists. An unknown class fails both, while a missing value fails only the first.
  EXPECT_FALSE(CZuzKeyBase::MakeKey(made, 0x82990000, kValueTag, &shortValue));
  EXPECT_TRUE(made.IsNull());
  EXPECT_FALSE(CZuzKeyBase::MakeKey(made, CZuzShortKey::kClassID, kValueTag, nullptr, 6));
  ASSERT_FALSE(made.IsNull()) << "no value: false, but the key is made";
  EXPECT_EQ(made->GetRelation(), 6u);
  // The value goes in as a Short but a Long key comes out, so the key class does not follow the
  // type of the value passed. The 7 is converted on its way into the key.
  EXPECT_TRUE(
      CZuzKeyBase::MakeKeyForMember(made, nullptr, kTestClassID, kValueTag, kZuzShortType, &shortValue));
  EXPECT_EQ(made->GetClassID(), CZuzLongKey::kClassID);
  EXPECT_TRUE(made->GetValue(kZuzLongType, &value));
  EXPECT_EQ(value, 7);
  // A value that cannot be converted leaves the key as it was.
  const char16_t* text = u"x";
  EXPECT_FALSE(made->SetValue(kZuzBlobType, &text));
  EXPECT_TRUE(made->GetValue(kZuzLongType, &value));
  EXPECT_EQ(value, 7);
}

TEST_F(Keys, TypeCodesAndDefaults) {
  EXPECT_TRUE(ZuzIsPointerDataType(kZuzStringPtrType));
  EXPECT_TRUE(ZuzIsPointerDataType(kZuzUnicodePtrType));
  EXPECT_FALSE(ZuzIsPointerDataType(kZuzStringType));
  EXPECT_FALSE(ZuzIsPointerDataType(kZuzUnicodeType));
  EXPECT_EQ(CZuzDataType(0x1294).GetCode(), kZuzStringType);
  EXPECT_TRUE(ZuzEmptyNativeString().IsEmpty());
  CZuzLongKey key(kValueTag, 1);
  EXPECT_EQ(key.OwnsValue(), 0u);
  // This is an upper bound, not the exact length: the Long key in StoredForms takes 19 bytes.
  EXPECT_EQ(key.GetStoredSize(nullptr), 20u);
}

// The string variant of a class-ID word: kept for types of the string
// family (0x80 to 0xBF), 0 for every other type; the other bits stay.
TEST_F(Keys, ClassIDWordsTakeAStringVariantOnlyForStrings) {
  struct Case {
    uint8_t type;
    int32_t variant;
    int32_t stored;
  };
  const Case cases[] = {
      {0x80, 3, 3}, {0xBF, 2, 2}, {0x94, 0, 0}, {0x40, 3, 0}, {0xC0, 2, 0}, {0x00, 1, 0},
  };
  for (const Case& c : cases) {
    // The two variant bits start out set, so an expected 0 shows that they were cleared and not
    // just left alone. For type 0x40 the word 0x8240D234 has to become 0x82401234.
    ZuzClassIDWord word{0x82000000u | uint32_t(c.type) << 16 | 0xC000u | 0x1234u};
    word.SetStringVariant(c.variant);
    EXPECT_EQ(word.GetStringVariant(), c.stored) << int(c.type) << " " << c.variant;
    EXPECT_EQ(word.GetType(), c.type);
    EXPECT_EQ(word.word & ~0xC000u, 0x82000000u | uint32_t(c.type) << 16 | 0x1234u);
  }
  // Variant 1 stands for the string mode of the current environment.
  CZuzEnvironment& environment = CZuzEnvironment::Get();
  const int32_t mode = environment.GetStringMode();
  environment.SetDefaultMode(3);
  ZuzClassIDWord word{0x82800000u};
  word.SetStringVariant(1);
  // The mode is restored before the word is read, so the 3 expected below has to be fixed at the
  // moment the variant is set, not looked up on each read.
  environment.SetDefaultMode(mode);
  EXPECT_EQ(word.GetStringVariant(), 3);
}

// The row names put the candidate first and the key second. The expected codes fix some choices
// that are easy to break: Long compares signed but LongLong compares as unsigned, so all ones
// ranks above 1. A NaN on either side counts as equal, and Boolean words keep their numeric order
// instead of being reduced to 0 and 1.
TEST_F(Keys, NumericComparisons) {
  struct Case {
    const char* what;
    // The key and the candidate are factories, so each row builds fresh objects on its turn and no
    // state passes from one row to the next.
    std::function<Key()> key;
    std::function<CValueCandidate()> candidate;
    int32_t raw;
  } cases[] = {
      {"ULong 0x80000000 above 1", [] { return Key(new CZuzULongKey(kValueTag, 1)); },
       [] { return CValueCandidate(kZuzULongType, uint32_t(0x80000000)); }, 4},
      {"Long 0x80000000 below 1", [] { return Key(new CZuzLongKey(kValueTag, 1)); },
       [] { return CValueCandidate(kZuzLongType, int32_t(0x80000000)); }, 1},
      {"Boolean words: 1 below 2", [] { return Key(new CZuzBooleanKey(kValueTag, 2)); },
       [] { return CValueCandidate(kZuzBooleanType, int32_t(1)); }, 1},
      {"Short -1 below 1", [] { return Key(new CZuzShortKey(kValueTag, 1)); },
       [] { return CValueCandidate(kZuzShortType, int16_t(-1)); }, 1},
      {"Float -0.0 equals 0.0", [] { return Key(new CZuzFloatKey(kValueTag, 0.0f)); },
       [] { return CValueCandidate(kZuzFloatType, -0.0f); }, 2},
      {"Float NaN key equals 5", [] { return Key(new CZuzFloatKey(kValueTag, std::nanf(""))); },
       [] { return CValueCandidate(kZuzFloatType, 5.0f); }, 2},
      {"Double NaN candidate equals 1", [] { return Key(new CZuzDoubleKey(kValueTag, 1.0)); },
       [] { return CValueCandidate(kZuzDoubleType, std::nan("")); }, 2},
      {"LongDouble 1.25 below 1.5", [] { return Key(new CZuzLongDoubleKey(kValueTag, 1.5)); },
       [] { return CValueCandidate(kZuzLongDoubleType, 1.25); }, 1},
      {"LongLong 2^31 below 2^32", [] { return Key(new CZuzLongLongKey(kValueTag, int64_t(1) << 32)); },
       [] { return CValueCandidate(kZuzLongLongType, int64_t(1) << 31); }, 1},
      {"LongLong 2^32 above 2^31", [] { return Key(new CZuzLongLongKey(kValueTag, int64_t(1) << 31)); },
       [] { return CValueCandidate(kZuzLongLongType, int64_t(1) << 32); }, 4},
      {"LongLong all ones above 1", [] { return Key(new CZuzLongLongKey(kValueTag, 1)); },
       [] { return CValueCandidate(kZuzLongLongType, int64_t(-1)); }, 4},
      {"candidate converted: Short 3 equals Long key 3", [] { return Key(new CZuzLongKey(kValueTag, 3)); },
       [] { return CValueCandidate(kZuzShortType, int16_t(3)); }, 2},
  };
  for (const Case& c : cases) {
    Key key = c.key();
    CValueCandidate candidate = c.candidate();
    EXPECT_EQ(Raw(*key, candidate), c.raw) << c.what;
  }
  // An empty key equals everything before the relation set applies.
  CZuzLongKey empty(kValueTag, 9);
  empty.SetEmpty(true);
  CValueCandidate one(kZuzLongType, int32_t(1));
  EXPECT_EQ(Raw(empty, one), 2);
  // Key 9 would put candidate 1 below it, but the empty key yields raw 2. Set 4 does not contain
  // 2, so the table in MatchRelationTable turns it into 1.
  empty.SetRelation(4);
  EXPECT_EQ(Raw(empty, one), 1);
}

TEST_F(Keys, Hashes) {
  // Integer hashes are the value, widened to 32 bits with its sign, XORed with K. For Short -1
  // that is 0xFFFFFFFF ^ K = 0x94A5325A.
  constexpr uint32_t K = 0x6B5ACDA5;
  EXPECT_EQ(CZuzShortKey(kValueTag, -1).GetHash(), 0x94A5325Au);
  // Two results are kept out of the hash range. A value equal to K would give 0 and becomes 1; on
  // the next line the complement of K would give 0xFFFFFFFF and becomes 0xFFFFFFFE.
  EXPECT_EQ(CZuzLongKey(kValueTag, int32_t(0x6B5ACDA5)).GetHash(), 1u);
  EXPECT_EQ(CZuzLongKey(kValueTag, int32_t(0x94A5325A)).GetHash(), 0xFFFFFFFEu);
  EXPECT_EQ(CZuzBooleanKey(kValueTag, 1).GetHash(), 1u ^ K);
  EXPECT_EQ(CZuzULongKey(kValueTag, 0xFFFFFFFF).GetHash(), ~K);
  // A LongLong hashes its high word alone when that is not zero: 3 counts here and the 9 is
  // ignored. With a zero high word, as on the next line, the low word is used.
  EXPECT_EQ(CZuzLongLongKey(kValueTag, int64_t(3) << 32 | 9).GetHash(), 3u ^ K);
  EXPECT_EQ(CZuzLongLongKey(kValueTag, 9).GetHash(), 9u ^ K);
  // Floating-point keys add the constant instead of XORing it. K is 1801112997, so Double 1.0
  // gives 1801112998. The Float result is 1801112960 + 1, where 1801112960 is K rounded to float
  // precision, whose steps are 128 at this size.
  EXPECT_EQ(CZuzFloatKey(kValueTag, 1.0f).GetHash(), 1801112961u);
  EXPECT_EQ(CZuzDoubleKey(kValueTag, 1.0).GetHash(), 1801112998u);
  EXPECT_EQ(CZuzLongDoubleKey(kValueTag, -1801112997.0).GetHash(), 1u) << "0 becomes 1";
  EXPECT_EQ(CZuzDoubleKey(kValueTag, std::nan("")).GetHash(), 1u);
  // A new value clears the cached hash.
  CZuzLongKey key(kValueTag, 0);
  // This first call fills the cache; without it the check after SetValue could not show that the
  // old hash was dropped.
  EXPECT_EQ(key.GetHash(), K);
  const int16_t two = 2;
  EXPECT_TRUE(key.SetValue(kZuzShortType, &two));
  EXPECT_EQ(key.GetHash(), 2u ^ K);
}

TEST_F(Keys, CompositeKeys) {
  CValueCandidate fifteen(kZuzLongType, int32_t(15));
  // AND: the leading sub-key orders, every sub-key must match.
  for (const int16_t leading : {int16_t(0), int16_t(1)}) {
    // Compare returns the match code and writes the order code separately. Candidate 15 equals the
    // first sub-key, giving order 2, but lies above the second, 10, giving match 4. Order counts 0
    // and 1 must behave alike.
    CZuzAndKeyATL both;
    both.SetOrderCount(leading);
    both.InsertSubKey(new CZuzLongKey(kValueTag, 15));
    both.InsertSubKey(new CZuzLongKey(kValueTag, 10));
    int32_t order = -1;
    EXPECT_EQ(both.Compare(&fifteen, -1, order), 4) << "the second sub-key does not match";
    EXPECT_EQ(order, 2) << "the first sub-key orders";
  }
  CZuzAndKeyATL empty;
  int32_t order = -1;
  EXPECT_EQ(empty.Compare(&fifteen, -1, order), 2);
  EXPECT_EQ(order, -1) << "no sub-key leaves the order code alone";

  // OR: the first sub-key orders, any sub-key matches.
  CZuzOrKeyATL either;
  either.InsertSubKey(new CZuzLongKey(kValueTag, 20));
  either.InsertSubKey(new CZuzLongKey(kValueTag, 15));
  EXPECT_EQ(either.Compare(&fifteen, -1, order), 2);
  EXPECT_EQ(order, 1);

  // Ranges are inclusive at both ends.
  CZuzRangeKey range(new CZuzLongKey(kValueTag, 10), new CZuzLongKey(kValueTag, 20));
  // A null bound leaves that side open.
  CZuzRangeKey from(new CZuzLongKey(kValueTag, 10), nullptr);
  CZuzRangeKey upTo(nullptr, new CZuzLongKey(kValueTag, 20));
  // The loop runs five values past each bound, so 9, 10, 20 and 21 are all tried and an exclusive
  // bound would show.
  for (int32_t value = 5; value <= 25; ++value) {
    CValueCandidate candidate(kZuzLongType, value);
    EXPECT_EQ(range.Compare(&candidate, -1, order) == 2, value >= 10 && value <= 20) << value;
    EXPECT_EQ(from.Compare(&candidate, -1, order) == 2, value >= 10) << value;
    EXPECT_EQ(upTo.Compare(&candidate, -1, order) == 2, value <= 20) << value;
  }
  CValueCandidate beyond(kZuzLongType, int32_t(21));
  // 21 satisfies the lower bound, which therefore orders with 2, while the upper bound reports 4
  // as the match code.
  EXPECT_EQ(range.Compare(&beyond, -1, order), 4) << "beyond the upper bound";
  EXPECT_EQ(order, 2) << "the lower bound orders";

  // Reverse: 1 and 4 change places.
  CZuzReverseKeyATL reverse(new CZuzLongKey(kValueTag, 20));
  EXPECT_EQ(reverse.Compare(&fifteen, -1, order), 4);
  EXPECT_EQ(order, 4);
  reverse.SetRelation(6);
  EXPECT_EQ(reverse.GetInnerKey()->GetRelation(), 6u);
  EXPECT_EQ(reverse.GetTag(), kValueTag);
  EXPECT_TRUE(reverse.IsReverse());
}

TEST_F(Keys, SubKeyChains) {
  // Walks the links from the first sub-key on. The cast is unchecked, so only chains made purely
  // of Long keys may be passed.
  auto values = [](const CZuzComplexKeyBase& key) {
    std::vector<int32_t> all;
    for (const CZuzKeyBase* sub = key.GetFirstSubKey(); sub; sub = sub->GetNext())
      all.push_back(static_cast<const CZuzLongKey*>(sub)->Get());
    return all;
  };
  CZuzAndKeyATL key;
  // Position -1 appends and 0 puts the key in front. Each of these three gets its own tag,
  // kValueTag plus its value, so that it can later be found and removed by tag.
  for (int32_t value : {1, 2, 3}) key.InsertSubKey(new CZuzLongKey(kValueTag + uint32_t(value), value), -1);
  key.InsertSubKey(new CZuzLongKey(kValueTag, 0), 0);
  key.InsertSubKey(new CZuzLongKey(kValueTag, 9), -1);
  EXPECT_EQ(values(key), (std::vector<int32_t>{0, 1, 2, 3, 9}));
  key.RemoveSubKeyAt(0);
  // Positions shift after a removal: the 9 stood at 4 and has moved to 3 now that the 0 is gone.
  key.RemoveSubKeyAt(3);
  EXPECT_EQ(values(key), (std::vector<int32_t>{1, 2, 3}));
  key.SwapSubKeysAt(0, 2);
  EXPECT_EQ(values(key), (std::vector<int32_t>{3, 2, 1}));
  EXPECT_EQ(key.GetSubKeyCount(), 3);
  EXPECT_EQ(static_cast<CZuzLongKey*>(key.FindSubKey(kValueTag + 2))->Get(), 2);
  key.RemoveSubKey(kValueTag + 2);
  EXPECT_EQ(values(key), (std::vector<int32_t>{3, 1}));
  key.InsertSubKey(new CZuzLongKey(kValueTag, 7), 1);
  EXPECT_EQ(values(key), (std::vector<int32_t>{3, 7, 1}));
  // A position past the end answers null.
  EXPECT_EQ(key.GetSubKeyAt(5), nullptr);
  CZuzTagList tags;
  key.AddTagsTo(tags);
  EXPECT_EQ(tags.GetCount(), 3);
  EXPECT_EQ(key.GetPrimaryKey(), key.GetFirstSubKey());
  // A clone holds clones.
  Key clone(key.Clone());
  EXPECT_EQ(values(static_cast<CZuzComplexKeyBase&>(*clone)), values(key));
  EXPECT_NE(static_cast<CZuzComplexKeyBase&>(*clone).GetFirstSubKey(), key.GetFirstSubKey());
}

// A sub-key that notes how deep the stack was when it went.
class CStackProbeKey : public CZuzLongKey {
 public:
  explicit CStackProbeKey(int32_t value) : CZuzLongKey(kValueTag, value) {}
  // The address of a local variable stands for the current stack depth. The distance between the
  // lowest and highest address seen shows how far the stack moved between destructions.
  ~CStackProbeKey() override {
    const char here = 0;
    const auto address = reinterpret_cast<uintptr_t>(&here);
    lowest = std::min(lowest, address);
    highest = std::max(highest, address);
    ++destroyed;
  }
  // These are shared by all probe keys. The start values are extremes, so the first destruction
  // sets both addresses; a test must reset all three before it relies on them.
  static inline uintptr_t lowest = UINTPTR_MAX;
  static inline uintptr_t highest = 0;
  static inline int32_t destroyed = 0;
};

TEST_F(Keys, AMillionSubKeysAreReleasedWithoutRecursion) {
  CStackProbeKey::destroyed = 0;
  CStackProbeKey::lowest = UINTPTR_MAX;
  CStackProbeKey::highest = 0;
  Key key(new CZuzAndKeyATL());
  // A plain reference that owns nothing: it must not be used after key.Clear() below.
  auto& chain = static_cast<CZuzAndKeyATL&>(*key);
  for (int32_t i = 0; i < 1000000; ++i) chain.InsertSubKey(new CStackProbeKey(i), -1);
  EXPECT_EQ(chain.GetSubKeyCount(), 1000000);
  key.Clear();
  EXPECT_EQ(CStackProbeKey::destroyed, 1000000);
  // If each sub-key released its successor from its own destructor, the calls would nest a million
  // deep. Even at 16 bytes a frame that is 16 MB, far over this limit, and could overflow the
  // stack.
  EXPECT_LT(CStackProbeKey::highest - CStackProbeKey::lowest, 4096u) << "every sub-key went at one depth";
  EXPECT_EQ(CZuzRefCntBase::GetPendingDestructs(), 0);
}

TEST_F(Keys, ObjectAndClassKeys) {
  TZuzSwizzler<CZuzTestObject> parent = CZuzTestObject::Make(1);
  TZuzSwizzler<CZuzPersistBase> made;
  ZuzCreateObject(made, kTestChildClassID, nullptr);
  // A borrowed pointer; `made` has to stay in scope as long as it is used.
  CZuzPersistBase* child = made.Get();

  int32_t order = -1;
  CZuzClassKey deep(kTestClassID, true);
  EXPECT_EQ(deep.Compare(child, -1, order), 2) << "a subclass matches a deep key";
  CZuzClassKey shallow(kTestClassID, false);
  // A shallow key accepts only the exact class. A mismatch gives 0 and not 1 or 4, since classes
  // have no order that could direct a search.
  EXPECT_EQ(shallow.Compare(child, -1, order), 0);
  EXPECT_EQ(order, 0) << "a class key never steers";
  CZuzClassKey other(kTestChildClassID, true);
  EXPECT_EQ(other.Compare(parent.Get(), -1, order), 0);
  EXPECT_EQ(shallow.Compare(parent.Get(), -1, order), 2);
  const int16_t classID = int16_t(kTestChildClassID);
  EXPECT_TRUE(other.SetValue(kZuzShortType, &classID));
  EXPECT_EQ(other.GetTargetClass(), kTestChildClassID);

  CZuzObjectKey same(parent.Get());
  EXPECT_EQ(same.Compare(parent.Get(), -1, order), 2);
  const int32_t direction = same.Compare(child, -1, order);
  // Object keys order by address, which changes from run to run, so the expected code is worked
  // out from the two pointers.
  EXPECT_EQ(direction, uintptr_t(child) < uintptr_t(parent.Get()) ? 1 : 4);
}

TEST_F(Keys, StoredForms) {
  // A Long key: class ID, relation, tag, the block count 0, "not empty",
  // the value.
  Key longKey(new CZuzLongKey(kValueTag, 0x01020304));
  const Bytes longBytes = Stored(longKey.Get());
  // Numbers are stored with the highest byte first. The parts take 4 + 4 + 4 + 2 + 1 + 4 = 19
  // bytes.
  EXPECT_EQ(longBytes, (Bytes{0x82, 0x5A, 0, 0, 0, 0, 0, 2, 0x5A, 0xC0, 0x6E, 0x6F, 0, 0, 0, 1, 2, 3, 4}));

  // An AND key of two sub-keys: class ID, 2, class ID, the count 2, the
  // two stored keys, the reorder Boolean.
  Key both(new CZuzAndKeyATL());
  auto& andKey = static_cast<CZuzAndKeyATL&>(*both);
  andKey.InsertSubKey(new CZuzLongKey(kValueTag, 5));
  andKey.InsertSubKey(new CZuzIDKey(7));
  const Bytes andBytes = Stored(both.Get());
  // The count takes two bytes, and the sub-keys follow in chain order, each in the full 19-byte
  // form it would have alone. The ID key brings a tag of its own, different from kValueTag. With
  // the final Boolean the total is 14 + 19 + 19 + 1 = 53 bytes.
  EXPECT_EQ(andBytes, (Bytes{0x82, 0x00, 0x21, 0x6E, 0, 0,    0,    2,    0x82, 0x00, 0x21, 0x6E, 0, 2,
                             0x82, 0x5A, 0,    0,    0, 0,    0,    2,    0x5A, 0xC0, 0x6E, 0x6F, 0, 0,
                             0,    0,    0,    0,    5, 0x82, 0x5A, 0x29, 0x64, 0,    0,    0,    2, 0x5A,
                             0xC1, 0,    0,    0,    0, 0,    0,    0,    0,    7,    0xFF}));

  // An empty key, and one of relation set 7, carry no body.
  Key empty(new CZuzLongKey(kValueTag, 5));
  empty->SetEmpty(true);
  // The last byte is now the "empty" flag, 0xFF, and the four value bytes are left out: 15 bytes
  // instead of 19.
  EXPECT_EQ(Stored(empty.Get()), (Bytes{0x82, 0x5A, 0, 0, 0, 0, 0, 2, 0x5A, 0xC0, 0x6E, 0x6F, 0, 0, 0xFF}));
  Key any(new CZuzLongKey(kValueTag, 5));
  any->SetRelation(7);
  EXPECT_EQ(Stored(any.Get()), (Bytes{0x82, 0x5A, 0, 0, 0, 0, 0, 7, 0x5A, 0xC0, 0x6E, 0x6F, 0, 0, 0xFF}));
  // The value 5 was never written, so it is lost on the way, and the key comes back marked empty.
  EXPECT_TRUE(ReadBack(Stored(any.Get()))->IsEmpty());
  // No key at all: the null tag.
  EXPECT_EQ(Stored(nullptr), (Bytes{0x00, 0xC0, 0x00, 0x00}));
  EXPECT_TRUE(ReadBack(Bytes{0x00, 0xC0, 0x00, 0x00}).IsNull());

  // Older formats store the old class number and read it back.
  Key shortKey(new CZuzShortKey(0x56C06C6E, 9));
  shortKey->SetRelation(3);
  // Only the class number differs from the newer layout; relation, tag, count, flag and the
  // two-byte value follow as before. The reader must be given the same format, and it returns a
  // key with the current class ID.
  const Bytes older = Stored(shortKey.Get(), &ZuzTestFormat(0x501));
  EXPECT_EQ(older, (Bytes{'s', 'h', 'o', 'r', 0, 0, 0, 3, 0x56, 0xC0, 0x6C, 0x6E, 0, 0, 0, 0, 9}));
  Key readOld = ReadBack(older, &ZuzTestFormat(0x501));
  EXPECT_EQ(readOld->GetClassID(), CZuzShortKey::kClassID);
  EXPECT_EQ(static_cast<CZuzShortKey&>(*readOld).Get(), 9);

  // A Boolean is stored as 0xFF; any non-zero byte reads as 1.
  const Bytes booleanBytes = Stored(Key(new CZuzBooleanKey(kValueTag, 1)).Get());
  EXPECT_EQ(booleanBytes.back(), 0xFF);
  for (const uint8_t stored : {uint8_t(0x01), uint8_t(0x80)}) {
    Bytes bytes = booleanBytes;
    // The value is the last thing a Boolean key writes, so replacing the final byte changes the
    // value and nothing else.
    bytes.back() = stored;
    EXPECT_EQ(static_cast<CZuzBooleanKey&>(*ReadBack(bytes)).Get(), 1);
  }
}

TEST_F(Keys, StoredSizesCoverWhatIsWrittenAndKeysReadBack) {
  // Makes a new key on every call. The link to the next sub-key lives in the key itself, so one
  // key cannot sit in two chains.
  auto sub = [] { return new CZuzLongKey(kValueTag, 3); };
  // Entries 7, 10 and 11 are used by position further down, so a new row belongs at the end.
  std::vector<std::pair<const char*, Key>> keys = {
      {"Boolean", Key(new CZuzBooleanKey(kValueTag, 1))},
      {"Short", Key(new CZuzShortKey(kValueTag, -2))},
      {"ULong", Key(new CZuzULongKey(kValueTag, 3))},
      {"Long", Key(new CZuzLongKey(kValueTag, -4))},
      {"LongLong", Key(new CZuzLongLongKey(kValueTag, int64_t(5) << 40))},
      {"Float", Key(new CZuzFloatKey(kValueTag, 1.5f))},
      {"Double", Key(new CZuzDoubleKey(kValueTag, 2.5))},
      {"LongDouble", Key(new CZuzLongDoubleKey(kValueTag, 1.0 / 3.0))},
      {"ID", Key(new CZuzIDKey(42))},
      {"empty ID", Key(new CZuzIDKey(0))},
      {"AND", Key(new CZuzAndKeyATL())},
      {"OR", Key(new CZuzOrKeyATL())},
      {"range", Key(new CZuzRangeKey(sub(), sub()))},
      {"reverse", Key(new CZuzReverseKeyATL(sub()))},
      {"reverse of nothing", Key(new CZuzReverseKeyATL())},
      {"object", Key(new CZuzObjectKey(CZuzTestObject::Make(1).Get()))},
      {"class", Key(new CZuzClassKey(kTestClassID, true))},
  };
  static_cast<CZuzAndKeyATL&>(*keys[10].second).InsertSubKey(sub());
  static_cast<CZuzAndKeyATL&>(*keys[10].second).InsertSubKey(new CZuzReverseKeyATL(sub()));
  static_cast<CZuzOrKeyATL&>(*keys[11].second).InsertSubKey(sub());
  CValueCandidate three(kZuzLongType, int32_t(3));
  for (auto& [what, key] : keys) {
    const Bytes bytes = Stored(key.Get());
    EXPECT_GE(key->GetStoredSize(nullptr), bytes.size()) << what;
    Key read = ReadBack(bytes);
    ASSERT_FALSE(read.IsNull()) << what;
    EXPECT_EQ(read->GetClassID(), key->GetClassID()) << what;
    // Comparing the rewritten bytes checks every stored part at once, including those no getter is
    // asked for here.
    EXPECT_EQ(Stored(read.Get()), bytes) << what << " writes back the same bytes";
    int32_t order = 0;
    int32_t readOrder = 0;
    // The object key is left out of this comparison because its order comes from object addresses,
    // not from a value.
    if (key->GetClassID() != CZuzObjectKey::kClassID) {
      EXPECT_EQ(read->Compare(&three, -1, readOrder), key->Compare(&three, -1, order)) << what;
    }
  }
  // Class ID, relation, tag, count and flag take 15 bytes, which leaves 10 for the value, more
  // than the 8 of a double.
  EXPECT_EQ(keys[7].second->GetStoredSize(nullptr), 25u) << "the LongDouble key writes 25 bytes";
  double third = 0;
  EXPECT_TRUE(ReadBack(Stored(keys[7].second.Get()))->GetValue(kZuzDoubleType, &third));
  // One third has no exact binary form and uses the full precision of a double, so exact equality
  // would expose bits lost in storing.
  EXPECT_EQ(third, 1.0 / 3.0);
}

TEST_F(Keys, DamagedStoredKeysFail) {
  // A class ID that names no key class cannot be read past.
  const Bytes unknown{0x82, 0x99, 0, 0, 0, 0, 0, 2, 0x5A, 0xC0, 0x6E, 0x6F, 0, 0, 0, 1, 2, 3, 4};
  const Bytes persistent{0x80, 0, 0, 0, 0, 0, 0, 2, 0x5A, 0xC0, 0x6E, 0x6F, 0, 0, 0, 1, 2, 3, 4};
  // An AND key that says it holds three sub-keys but holds one.
  const Bytes shortOfKeys{0x82, 0x00, 0x21, 0x6E, 0, 0, 0, 2, 0x82, 0x00, 0x21, 0x6E,
                          0,    3,    0x82, 0x5A, 0, 0, 0, 0, 0,    2,    0x5A, 0xC0,
                          0x6E, 0x6F, 0,    0,    0, 0, 0, 0, 5,    0xFF};
  // In the third case only the final 0xFF is left after the one sub-key, where the second of the
  // three promised keys should begin.
  for (const Bytes& bytes : {unknown, persistent, shortOfKeys}) {
    SKeyField field;
    EXPECT_THROW(ZuzReadStored(FieldMember(), &field, bytes), CZuzException);
  }
  // The read is repeated because EXPECT_THROW does not hand over the exception. The loop above
  // already demands the throw; this block only checks the error code.
  try {
    SKeyField field;
    ZuzReadStored(FieldMember(), &field, unknown);
  } catch (const CZuzException& error) {
    EXPECT_EQ(error.Code(), kZuzErrNotDatabase);
  }
}

}  // namespace
