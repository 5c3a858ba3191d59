// String keys: comparisons of every kind (folding and case tables, the
// wild-card match against its recursive definition, the 32-character prefix
// of index entries), text ownership, hashes, stored forms; blob strings;
// the registrations of the string key classes.
#include "ZuzBlobValue.h"
#include "ZuzComplexKey.h"
#include "ZuzConvert.h"
#include "ZuzEngine.h"
#include "ZuzKeyMember.h"
#include "ZuzMetaClass.h"
#include "ZuzNodeHook.h"
#include "ZuzRecordMember.h"
#include "ZuzStringKey.h"
#include "ZuzTagList.h"
#include "ZuzFocus.h"
#include "ZuzTextCompare.h"
#include "ZuzTestObjects.h"
#include "ZuzTestRecords.h"
#include "ZuzTypeKey.h"
#include "ZuzTypedNode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Key = TZuzSwizzler<CZuzKeyBase>;

constexpr uint32_t kTextMemberTag = 0x95C07478;

class StringKeys : public ::testing::Test {
 protected:
  void SetUp() override { ZuzRegisterTestClasses(); }
};

// A candidate whose member kTextMemberTag holds an 8-bit, wide or native text, or
// nothing.
class CTextCandidate : public CZuzPersistATL {
 public:
  explicit CTextCandidate(const char* text) : m_has(text != nullptr), m_text(text ? text : "") {
    m_wide.assign(m_text.begin(), m_text.end());
  }
  bool GetValue(uint32_t tag, uint8_t type, void* out) override {
    if (tag != kTextMemberTag || !m_has) return false;
    switch (type) {
      case kZuzStringPtrType:
        *static_cast<const char**>(out) = m_text.c_str();
        return true;
      case kZuzUnicodePtrType:
        *static_cast<const char16_t**>(out) = m_wide.c_str();
        return true;
      case kZuzNativeStringType:
        *static_cast<CZuzString*>(out) = m_text.c_str();
        return true;
      case kZuzBlobStringType:
        static_cast<CZuzBlobString*>(out)->SetText(m_text.c_str());
        return true;
      default:
        return false;
    }
  }
  uint8_t GetMemberType(uint32_t) override { return kZuzStringType; }

 private:
  bool m_has;
  std::string m_text;
  std::u16string m_wide;
};

int32_t CompareText(CZuzKeyBase& key, const char* value) {
  TZuzSwizzler<CTextCandidate> candidate(new CTextCandidate(value));
  int32_t order = -1;
  const int32_t match = key.Compare(candidate.Get(), -1, order);
  EXPECT_EQ(order, match);
  return match;
}

// Keys of the default relation set (2) answer the raw comparison as both
// codes.
template <typename K, typename... A>
Key MakeTextKey(bool caseSensitive, A... args) {
  Key key(new K(kTextMemberTag, args...));
  key->SetCaseSensitive(caseSensitive);
  return key;
}

// The wild-card match as the recursion it is defined by.
int32_t WildReference(const char* s, const char* p, int32_t n, const int8_t* t) {
  auto sign = [](int32_t v) { return (v > 0) - (v < 0); };
  auto at = [t](char c) { return int32_t(t[uint8_t(c)]); };
  for (;;) {
    --n;
    if (n < 0 || *p == '\0' || *p == '*') break;
    if (*s == '\0') return -1;
    if (*p == '?' || *p == '%' || at(*p) == at(*s)) {
      ++s;
      ++p;
      continue;
    }
    return sign(at(*s) - at(*p));
  }
  if (*p == '*') {
    ++p;
    if (*p == '\0') return 0;
    for (; *s != '\0' && n >= 0; ++s)
      if (WildReference(s, p, n, t) == 0) return 0;
    return sign(at(*s) - at(*p));
  }
  return 0;
}

// A key field of a record, for the stored forms.
struct STextKeyField {
  TZuzSwizzler<CZuzKeyBase> key;
};

const CZuzKeyMember& TextKeyMember() {
  static const CZuzKeyMember member(int32_t(offsetof(STextKeyField, key)), kZuzKeyFieldTag, "Key");
  return member;
}

Bytes StoredTextKey(CZuzKeyBase* key) {
  STextKeyField field{key};
  return ZuzStoredBytes(TextKeyMember(), &field, nullptr);
}

Key ReadBackTextKey(const Bytes& bytes) {
  STextKeyField field;
  EXPECT_EQ(ZuzReadStored(TextKeyMember(), &field, bytes, nullptr), bytes.size());
  return field.key;
}

TEST_F(StringKeys, CaseBlindAndCaseSensitiveComparisons) {
  struct Case {
    const char* key;
    const char* value;
    bool caseSensitive;
    int32_t raw;
  };
  const Case cases[] = {
      {"abc", "ABC", false, 2},
      {"abc", "Abc", false, 2},
      {"abc", "abc", true, 2},
      {"abc", "ABC", true, 1},
      {"abc", "abd", false, 4},
      {"abc", "ab", false, 1},
      {"abc", "abcd", false, 4},
      {"", "", false, 2},
      {"", "x", false, 4},
      {"x", nullptr, false, 1},
      {"", nullptr, false, 2},
      {"Z", "a", false, 1},
      // 0xE9 is above every ASCII character in the pointer and native keys.
      {"z", "\xE9", false, 4},
      {"\xE9", "z", true, 1},
  };
  for (const Case& c : cases) {
    Key pointer = MakeTextKey<CZuzStringKey>(c.caseSensitive, c.key);
    EXPECT_EQ(CompareText(*pointer, c.value), c.raw) << c.key << " / " << (c.value ? c.value : "(none)");
    Key native = MakeTextKey<CZuzNativeStringKey>(c.caseSensitive, c.key);
    if (c.value) {
      EXPECT_EQ(CompareText(*native, c.value), c.raw) << "native " << c.key << " / " << c.value;
    }
    const std::u16string wideKey(c.key, c.key + std::strlen(c.key));
    Key wide(new CZuzUnicodeKey(kTextMemberTag, wideKey.c_str()));
    wide->SetCaseSensitive(c.caseSensitive);
    EXPECT_EQ(CompareText(*wide, c.value), c.raw) << "wide " << c.key;
    CZuzBlobString blob(c.key);
    Key blobKey(new CZuzBlobStringKey(kTextMemberTag, blob));
    blobKey->SetCaseSensitive(c.caseSensitive);
    EXPECT_EQ(CompareText(*blobKey, c.value), c.raw) << "blob " << c.key;
  }
  // A relation set turns the raw answer into match codes, and an empty
  // key matches everything.
  Key plain(new CZuzStringKey(kTextMemberTag, "abc"));
  plain->SetCaseSensitive(false);
  plain->SetRelation(kZuzRelationAbove);
  EXPECT_EQ(CompareText(*plain, "abd"), 2);
  EXPECT_EQ(CompareText(*plain, "ABC"), 1);
  plain->SetEmpty(true);
  EXPECT_EQ(CompareText(*plain, "abd"), 2);
}

TEST_F(StringKeys, ByteComparisonsAnswerAsAByteByByteReference) {
  // Texts sharing long prefixes (so that wide steps run before the
  // difference), over bytes around the folded range and above ASCII, at
  // limits short of, at and past the difference.
  auto reference = [](const std::string& a, const std::string& b, int32_t limit, bool caseSensitive) {
    auto fold = [&](char c) {
      const uint32_t u = uint8_t(c);
      return !caseSensitive && u >= 'A' && u <= 'Z' ? u + 0x20 : u;
    };
    for (int32_t k = 0; k < limit; ++k) {
      const char x = k < int32_t(a.size()) ? a[size_t(k)] : '\0';
      const char y = k < int32_t(b.size()) ? b[size_t(k)] : '\0';
      if (fold(x) != fold(y)) return fold(x) < fold(y) ? -1 : 1;
      if (x == '\0') return 0;
    }
    return 0;
  };
  const char alphabet[] = {'a', 'A', 'z', 'Z', '[', '_', '`', '@', '{', '\x80', '\xC1', '\xE1', '\xFF'};
  std::mt19937 random(77);
  for (int round = 0; round < 20000; ++round) {
    std::string a;
    const int length = int(random() % 70);
    for (int i = 0; i < length; ++i) a += alphabet[random() % sizeof alphabet];
    std::string b = a.substr(0, random() % (a.size() + 1));
    const int tail = int(random() % 4);
    for (int i = 0; i < tail; ++i) b += alphabet[random() % sizeof alphabet];
    if (random() % 2) std::swap(a, b);
    const int32_t limits[] = {0, 1, int32_t(random() % 72), kZuzPrefixLength, kZuzNoLimit};
    for (const int32_t limit : limits)
      for (const bool caseSensitive : {false, true})
        ASSERT_EQ(ZuzCompareBytes(a.c_str(), b.c_str(), limit, caseSensitive),
                  reference(a, b, limit, caseSensitive))
            << '"' << a << "\" \"" << b << "\" " << limit << (caseSensitive ? " exact" : " blind");
  }
}

TEST_F(StringKeys, FoldingTablesOfTheCaseAndWildKeys) {
  const int8_t* folding = ZuzFoldingTable();
  const int8_t* exact = ZuzCaseTable();
  for (int c = 0; c < 256; ++c) {
    int expectFold = c;
    if (c >= 'A' && c <= 'Z') expectFold = c + 0x20;
    if (c >= 0xC1 && c <= 0xDA) expectFold = c + 0x20;
    if (c == 0x80) expectFold = 0x8A;
    if (c == 0x85) expectFold = 0x9A;
    if (c == 0x86) expectFold = 0x9F;
    EXPECT_EQ(uint8_t(folding[c]), expectFold) << c;
    EXPECT_EQ(uint8_t(exact[c]), c >= 0xC1 && c <= 0xDA ? c + 0x20 : c) << c;
  }
  struct Case {
    const char* key;
    const char* value;
    int32_t raw;
  };
  const Case cases[] = {
      {"strasse", "STRASSE", 2}, {"a", "Z", 4}, {"z", "A", 1}, {"A", "\xE9", 1},  {"\xC1", "\xE1", 2},
      {"\x80", "\x8A", 2},       {"", "", 2},   {"", "x", 4},  {"x", nullptr, 1},
  };
  for (const Case& c : cases) {
    // The case key folds whatever its case flag says.
    for (const bool caseSensitive : {false, true}) {
      Key key = MakeTextKey<CZuzStringCaseKey>(caseSensitive, c.key);
      EXPECT_EQ(CompareText(*key, c.value), c.raw) << c.key << " / " << (c.value ? c.value : "(none)");
    }
  }
  // Bytes 0x80-0xFF sort below ASCII in the case and wild keys, above it
  // in the pointer key.
  EXPECT_EQ(CompareText(*MakeTextKey<CZuzStringCaseKey>(false, "a"), "\xF0"), 1);
  EXPECT_EQ(CompareText(*MakeTextKey<CZuzWildKey>(true, "a"), "\xF0"), 1);
  EXPECT_EQ(CompareText(*MakeTextKey<CZuzWildKey>(false, "a"), "\xF0"), 1);
  EXPECT_EQ(CompareText(*MakeTextKey<CZuzStringKey>(true, "a"), "\xF0"), 4);
  EXPECT_EQ(ZuzFoldCompare("abc", "ABD", 2), 0) << "the limit counts characters";
}

TEST_F(StringKeys, WildCardPatterns) {
  struct Case {
    const char* pattern;
    const char* value;
    bool matches;
  };
  const Case cases[] = {
      {"a?c", "abc", true}, {"a?c", "aXc", true},   {"a?c", "ac", false}, {"a*", "a", true},
      {"a*", "abc", true},  {"*c", "abc", true},    {"ab", "abc", true},  {"a%c", "abc", true},
      {"a%c", "ac", false}, {"*b*d", "abcd", true}, {"*x", "abc", false}, {"A?C", "abc", true},
  };
  for (const Case& c : cases) {
    Key key(new CZuzWildKey(kTextMemberTag, c.pattern));
    key->SetCaseSensitive(false);
    EXPECT_EQ(CompareText(*key, c.value) == 2, c.matches) << c.pattern << " / " << c.value;
  }
  // Only a pattern that starts with a literal can position a search.
  EXPECT_EQ(CZuzKeyBase::GetFlag7(CZuzWildKey(kTextMemberTag, "*c")), -1);
  EXPECT_EQ(CZuzKeyBase::GetFlag7(CZuzWildKey(kTextMemberTag, "?c")), -1);
  EXPECT_EQ(CZuzKeyBase::GetFlag7(CZuzWildKey(kTextMemberTag, "%c")), -1);
  CZuzWildKey literal(kTextMemberTag, "c*");
  EXPECT_EQ(CZuzKeyBase::GetFlag7(literal), 0);
  const char* star = "*";
  literal.SetValue(kZuzWildCardType, star);
  EXPECT_EQ(CZuzKeyBase::GetFlag7(literal), -1) << "0xF0 sets the pattern as text";
  // Case-sensitive patterns compare through the case table.
  Key exact(new CZuzWildKey(kTextMemberTag, "A?C"));
  exact->SetCaseSensitive(true);
  EXPECT_NE(CompareText(*exact, "abc"), 2);
}

TEST_F(StringKeys, WildCardMatchAnswersAsItsRecursiveDefinition) {
  // Every value and pattern of up to five characters over a small alphabet
  // (one of them folds, one sorts below ASCII), at every limit.
  const char alphabet[] = {'a', 'B', 'b', '\xC1', '*', '?', '%'};
  std::mt19937 random(1234);
  auto text = [&](bool pattern, int length) {
    std::string s;
    for (int i = 0; i < length; ++i) s += alphabet[random() % (pattern ? 7 : 4)];
    return s;
  };
  for (int round = 0; round < 40000; ++round) {
    const std::string value = text(false, int(random() % 6));
    const std::string pattern = text(true, int(random() % 6));
    const int32_t limit = int32_t(random() % 8);
    for (const int8_t* table : {ZuzFoldingTable(), ZuzCaseTable()}) {
      ASSERT_EQ(ZuzWildMatch(value.c_str(), pattern.c_str(), limit, table),
                WildReference(value.c_str(), pattern.c_str(), limit, table))
          << '"' << value << "\" \"" << pattern << "\" " << limit;
      ASSERT_EQ(ZuzWildMatch(value.c_str(), pattern.c_str(), kZuzNoLimit, table),
                WildReference(value.c_str(), pattern.c_str(), kZuzNoLimit, table))
          << '"' << value << "\" \"" << pattern << '"';
    }
  }
  // The 32-character limit of index entries.
  const std::string longValue = std::string(31, 'x') + "ab";
  for (const char* pattern :
       {"*b", "*a", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx*b", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx*a"})
    EXPECT_EQ(ZuzWildMatch(longValue.c_str(), pattern, kZuzPrefixLength, ZuzFoldingTable()),
              WildReference(longValue.c_str(), pattern, kZuzPrefixLength, ZuzFoldingTable()))
        << pattern;
}

TEST_F(StringKeys, ManyStarsAgainstALongTextAnswerAtOnce) {
  // Counted in steps, not time: a match retrying every star (a
  // recursion) would take more steps than the universe has seconds; the
  // bound is the value's length times the pattern's.
  const std::string value(10240, 'a');
  const struct {
    std::string pattern;
    bool matches;
  } cases[] = {
      {std::string(40, '*') + "z", false},
      {std::string(40, '*'), true},
      {"*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b", false},
      {"*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a", true},
  };
  for (const auto& c : cases) {
    int64_t steps = -1;
    EXPECT_EQ(ZuzWildMatch(value.c_str(), c.pattern.c_str(), kZuzNoLimit, ZuzFoldingTable(), &steps) == 0,
              c.matches)
        << c.pattern;
    EXPECT_GE(steps, 0) << c.pattern;
    EXPECT_LE(steps, int64_t(value.size() + 1) * int64_t(c.pattern.size() + 1)) << c.pattern;
  }
}

// A text leaf whose entries' objects are given by the test.
class CTextLeaf : public CZuzStringNode {
 public:
  void GetEntryObject(TZuzSwizzler<CZuzPersistBase>& out, int32_t index) override {
    ++objectRequests;
    out = index < int32_t(objects.size()) ? objects[size_t(index)] : TZuzSwizzler<CZuzPersistBase>();
  }
  std::vector<TZuzSwizzler<CZuzPersistBase>> objects;
  int32_t objectRequests = 0;
};

TEST_F(StringKeys, EntriesHeldByTheirPrefixAreDecidedByTheWholeValue) {
  const std::string forty = std::string(32, 'p') + "12345678";
  TZuzSwizzler<CTextLeaf> leaf(new CTextLeaf());
  leaf->SetLeaf(true);
  TZuzSwizzler<CZuzPersistBase> object(new CTextCandidate(forty.c_str()));
  object->CZuzRefCntID::SetID(5);
  TZuzSwizzler<CZuzPersistBase> shortOne(new CTextCandidate("pp"));
  shortOne->CZuzRefCntID::SetID(6);
  CZuzTagList tags;
  tags.AddTag(kTextMemberTag);
  const CZuzTagFocus focus(tags);
  CZuzStringNode::SetFromObject(leaf->EntryAt(0), object.Get());
  CZuzStringNode::SetFromObject(leaf->EntryAt(1), shortOne.Get());
  leaf->SetCountField(2);
  leaf->objects = {object, shortOne};

  // A key equal to the first 32 characters ties on the prefix; the
  // object's whole value lies above it.
  // (Keys made with a text borrow it: the texts outlive the keys.)
  const std::string prefix = forty.substr(0, 32);
  for (Key key :
       {MakeTextKey<CZuzStringKey>(true, prefix.c_str()), MakeTextKey<CZuzWildKey>(true, prefix.c_str())}) {
    int32_t order = 0;
    leaf->objectRequests = 0;
    if (key->GetClassID() == CZuzWildKey::kClassID) {
      // The wild key matches the longer value as a prefix.
      EXPECT_EQ(key->Compare(leaf.Get(), 0, order), 2);
    } else {
      EXPECT_EQ(key->Compare(leaf.Get(), 0, order), 4);
    }
    EXPECT_EQ(leaf->objectRequests, 1);
    // A short entry holds its whole value: no object is fetched.
    EXPECT_EQ(key->Compare(leaf.Get(), 1, order), 1);
    EXPECT_EQ(leaf->objectRequests, 1);
  }
  Key whole = MakeTextKey<CZuzStringKey>(true, forty.c_str());
  int32_t order = 0;
  EXPECT_EQ(whole->Compare(leaf.Get(), 0, order), 2);
  // A wild pattern that reaches the 33rd character ties on the prefix
  // and is decided by the whole value too.
  const std::string right = std::string(31, 'p') + "?1";
  const std::string wrongPattern = std::string(31, 'p') + "?2";
  Key wild = MakeTextKey<CZuzWildKey>(true, right.c_str());
  EXPECT_EQ(wild->Compare(leaf.Get(), 0, order), 2);
  Key wrong = MakeTextKey<CZuzWildKey>(true, wrongPattern.c_str());
  EXPECT_NE(wrong->Compare(leaf.Get(), 0, order), 2);

  // The leaf's hook makes the key of the entry from the whole value when
  // its object can be found, and orders by value, then ID.
  TZuzSwizzler<CZuzKeyBase> objectKey;
  ZuzStringIndexHook(&objectKey, kZuzReasonNewKey, object.Get(), kZuzStringType);
  ASSERT_TRUE(objectKey);
  auto* andKey = dynamic_cast<CZuzAndKeyATL*>(objectKey.Get());
  ASSERT_NE(andKey, nullptr);
  EXPECT_EQ(objectKey->Compare(leaf.Get(), 0, order), 2);
  EXPECT_NE(objectKey->Compare(leaf.Get(), 1, order), 2);
  TZuzSwizzler<CZuzKeyBase> entryKey;
  ZuzStringIndexHook(&entryKey, kZuzReasonEntryKey, &leaf->EntryAt(1), kZuzStringType);
  ASSERT_TRUE(entryKey);
  EXPECT_EQ(entryKey->Compare(leaf.Get(), 1, order), 2);
  EXPECT_NE(entryKey->Compare(leaf.Get(), 0, order), 2);
  TZuzSwizzler<CZuzKeyBase> none;
  TZuzSwizzler<CZuzPersistBase> without(new CTextCandidate(nullptr));
  ZuzStringIndexHook(&none, kZuzReasonNewKey, without.Get(), kZuzStringType);
  EXPECT_FALSE(none) << "an object without the member gives no key";
}

// A leaf that answers through a text leaf's generic entry routes only: its
// class ID differs from the text leaf's (the type byte stays), so the keys
// cannot read its entries directly.
template <typename Leaf>
class TRoutedLeaf : public CZuzNode {
 public:
  explicit TRoutedLeaf(Leaf* leaf) : m_leaf(leaf) {
    SetLeaf(true);
    SetCountField(leaf->GetCount());
  }
  uint32_t GetClassID() const override { return Leaf::kClassID + 1; }
  bool GetEntryValue(int32_t index, uint32_t tag, uint8_t type, void* out) override {
    return m_leaf->GetEntryValue(index, tag, type, out);
  }
  void GetEntryObject(TZuzSwizzler<CZuzPersistBase>& out, int32_t index) override {
    m_leaf->GetEntryObject(out, index);
  }
  void* GetEntryAddress(int32_t index) override { return m_leaf->GetEntryAddress(index); }
  void SetEntry(int32_t, void*) override {}
  CZuzCollection* NewEntryCopyNode() const override { return nullptr; }
  void InsertObject(CZuzIndex&, int32_t, CZuzPersistBase*) override {}

 private:
  TZuzSwizzler<Leaf> m_leaf;
};

// A text leaf of either width whose entries' objects are given by the test.
template <typename Node>
class TObjectLeaf : public Node {
 public:
  void GetEntryObject(TZuzSwizzler<CZuzPersistBase>& out, int32_t index) override {
    out = index < int32_t(objects.size()) ? objects[size_t(index)] : TZuzSwizzler<CZuzPersistBase>();
  }
  std::vector<TZuzSwizzler<CZuzPersistBase>> objects;
};

TEST_F(StringKeys, LeafEntriesCompareAsThroughTheGenericRoute) {
  const std::string p32(32, 'p');
  // Entry values: missing, empty, case variants, high bytes, texts held
  // whole and texts held by their first 32 characters that tie there.
  const std::vector<const char*> values = {nullptr, "", "a", "Alpha", "alpha", "ALPHA-1",
                                           "\xC1"
                                           "bc",
                                           "\x80x", "object-17", "object-170", "Z[@",
                                           // Case-only first differences.
                                           "Aby", "A\xC1", "A["};
  std::vector<std::string> longValues = {std::string(31, 'p'), p32,       p32 + "12345678",
                                         p32 + "1234567",      p32 + "2", std::string(32, 'P') + "12345678"};
  // Key texts and patterns: the values, prefix ties, and wild patterns.
  std::vector<std::string> keyTexts = {"a",
                                       "alpha",
                                       "ALPHA",
                                       "Alpha-0",
                                       "\xC1"
                                       "bb",
                                       "\xE1"
                                       "bc",
                                       "object-2",
                                       "z[`",
                                       "ALPHA-1",
                                       "acx",
                                       "a\xE1",
                                       "a{",
                                       "[",
                                       "@",
                                       "object-17",
                                       "?lpha",
                                       "*1",
                                       "p*8",
                                       "",
                                       p32 + "0",
                                       p32 + "12345678",
                                       p32 + "3"};
  keyTexts.insert(keyTexts.end(), longValues.begin(), longValues.end());

  auto fill = [&](auto& leaf) {
    int32_t id = 1;
    auto add = [&](const char* text) {
      TZuzSwizzler<CZuzPersistBase> object(new CTextCandidate(text));
      object->CZuzRefCntID::SetID(id++);
      const int32_t at = int32_t(leaf->objects.size());
      std::remove_reference_t<decltype(*leaf)>::SetFromObject(leaf->EntryAt(at), object.Get());
      leaf->objects.push_back(object);
    };
    for (const char* value : values) add(value);
    for (const std::string& value : longValues) add(value.c_str());
    leaf->SetCountField(int32_t(leaf->objects.size()));
  };
  TZuzSwizzler<TObjectLeaf<CZuzStringNode>> narrow(new TObjectLeaf<CZuzStringNode>());
  TZuzSwizzler<TObjectLeaf<CZuzUnicodeNode>> wide(new TObjectLeaf<CZuzUnicodeNode>());
  // The member's tag current, another tag current, no tag current.
  CZuzTagList member;
  member.AddTag(kTextMemberTag);
  CZuzTagList other;
  other.AddTag(0x95C07479);
  {
    // The entries take the member's texts.
    const CZuzTagFocus focus(member);
    fill(narrow);
    fill(wide);
  }
  ASSERT_STREQ(narrow->EntryAt(3).value, "Alpha");
  // Bytes after a NUL in a stored entry's field (a file another writer
  // padded differently) are no part of its text.
  for (int32_t i = 0; i < narrow->GetCount(); ++i) {
    char* field = narrow->EntryAt(i).value;
    for (size_t k = std::strlen(field) + 1; k < size_t(kZuzEntryTextLength); ++k)
      field[k] = char('A' + k % 26);
  }
  TZuzSwizzler<CZuzCollection> narrowRouted(new TRoutedLeaf<CZuzStringNode>(narrow.Get()));
  TZuzSwizzler<CZuzCollection> wideRouted(new TRoutedLeaf<CZuzUnicodeNode>(wide.Get()));

  std::vector<std::u16string> wideTexts;
  for (const std::string& text : keyTexts) wideTexts.emplace_back(text.begin(), text.end());
  int32_t compared = 0;
  for (const CZuzTagList& tags : {member, other, CZuzTagList()}) {
    const CZuzTagFocus focus(tags);
    for (size_t t = 0; t < keyTexts.size(); ++t) {
      const char* text = keyTexts[t].c_str();
      for (bool caseSensitive : {false, true})
        for (uint32_t relation :
             {kZuzRelationEqual, kZuzRelationBelow | kZuzRelationEqual, kZuzRelationAbove}) {
          // A key holding its own copy, as an index's keys do, first
          // compared under the other case flag.
          auto owning = [&](auto* made) {
            Key key(made);
            key->SetCaseSensitive(!caseSensitive);
            made->SetText(text, true);
            int32_t order = 0;
            key->Compare(narrow.Get(), 0, order);
            key->SetCaseSensitive(caseSensitive);
            return key;
          };
          std::vector<std::pair<Key, bool>> keys = {
              {MakeTextKey<CZuzStringKey>(caseSensitive, text), false},
              {owning(new CZuzStringKey(kTextMemberTag)), false},
              {owning(new CZuzStringCaseKey(kTextMemberTag)), false},
              {owning(new CZuzWildKey(kTextMemberTag)), false},
              {MakeTextKey<CZuzStringCaseKey>(caseSensitive, text), false},
              {MakeTextKey<CZuzWildKey>(caseSensitive, text), false},
              {MakeTextKey<CZuzUnicodeKey>(caseSensitive, wideTexts[t].c_str()), true}};
          // A value key and an ID key, both ordering.
          TZuzSwizzler<CZuzAndKeyATL> both(new CZuzAndKeyATL());
          both->InsertSubKey(owning(new CZuzStringKey(kTextMemberTag)).Get());
          both->InsertSubKey(new CZuzIDKey(int32_t(t % 4) + 1));
          both->SetOrderCount(2);
          keys.emplace_back(both.Get(), false);
          for (auto& [key, isWide] : keys) {
            key->SetRelation(relation);
            CZuzCollection* direct = isWide ? static_cast<CZuzCollection*>(wide.Get()) : narrow.Get();
            CZuzCollection* routed = isWide ? wideRouted.Get() : narrowRouted.Get();
            for (int32_t i = 0; i <= direct->GetCount(); ++i) {
              int32_t directOrder = -1;
              int32_t routedOrder = -1;
              const int32_t directMatch = key->Compare(direct, i, directOrder);
              EXPECT_EQ(directMatch, key->Compare(routed, i, routedOrder))
                  << "key class " << std::hex << key->GetClassID() << std::dec << " text '" << text
                  << "' entry " << i << " case " << caseSensitive << " relation " << relation << " tag "
                  << tags.GetTag(0);
              EXPECT_EQ(directOrder, routedOrder);
              ++compared;
            }
          }
        }
    }
  }
  EXPECT_GT(compared, 10000);
}

TEST_F(StringKeys, TextsAreBorrowedOrOwned) {
  char caller[] = "caller";
  CZuzStringKey borrowing(kTextMemberTag);
  borrowing.SetRefCounted(false);
  const char* pointer = caller;
  ASSERT_TRUE(borrowing.SetValue(kZuzStringPtrType, &pointer));
  EXPECT_EQ(borrowing.GetText(), caller);
  EXPECT_FALSE(borrowing.HoldsCopy());
  ASSERT_TRUE(borrowing.SetValue(kZuzStringType, caller));
  EXPECT_NE(borrowing.GetText(), caller);
  EXPECT_TRUE(borrowing.HoldsCopy());
  EXPECT_TRUE(borrowing.OwnsValue());
  // Once owning, a pointer value is copied too.
  ASSERT_TRUE(borrowing.SetValue(kZuzStringPtrType, &pointer));
  EXPECT_NE(borrowing.GetText(), caller);
  EXPECT_STREQ(borrowing.GetText(), "caller");
  EXPECT_FALSE(borrowing.SetValue(kZuzLongType, &pointer));
  const char* empty = "";
  ASSERT_TRUE(borrowing.SetValue(kZuzStringPtrType, &empty));
  EXPECT_EQ(borrowing.GetText(), nullptr) << "an empty text is no text";

  // Clones and keys made by their class never borrow: the caller's text
  // may go away.
  std::string transient = "short-lived";
  Key lender(new CZuzStringKey(kTextMemberTag, transient.c_str()));
  Key clone(lender->Clone());
  Key made;
  ASSERT_TRUE(CZuzKeyBase::MakeKey(made, 0x82950000, kTextMemberTag, &pointer));
  transient.assign(transient.size(), '#');
  const char* cloned = nullptr;
  ASSERT_TRUE(clone->GetValue(kZuzStringPtrType, &cloned));
  EXPECT_STREQ(cloned, "short-lived");
  const char* madeText = nullptr;
  ASSERT_TRUE(made->GetValue(kZuzStringPtrType, &madeText));
  EXPECT_NE(madeText, caller);
  EXPECT_STREQ(madeText, "caller");

  // Values the keys refuse, and the pointer type they answer.
  CZuzUnicodeKey wide(kTextMemberTag, u"w");
  wide.SetRefCounted(false);
  EXPECT_FALSE(wide.SetValue(kZuzStringType, "x"));
  EXPECT_FALSE(wide.GetValue(kZuzStringPtrType, &madeText));
  CZuzNativeStringKey native(kTextMemberTag, "n");
  native.SetRefCounted(false);
  const int32_t number = 42;
  EXPECT_TRUE(native.SetValue(kZuzLongType, &number));
  EXPECT_STREQ(native.GetText().Text(), "42");
}

TEST_F(StringKeys, CopiesOfEveryLengthOutliveTheirSources) {
  // Short copies are kept in the key, longer ones allocated: lengths
  // around the boundary, copied from a text that is overwritten at once,
  // cloned, set again from the key's own text, and replaced by texts of
  // the other kind.
  for (size_t length : {size_t(1), size_t(30), size_t(31), size_t(32), size_t(33), size_t(300)}) {
    std::string text(length, 'k');
    text.back() = 'z';
    const std::string expected = text;
    const std::u16string wideExpected(expected.begin(), expected.end());
    std::u16string wideText = wideExpected;
    CZuzStringKey narrow(kTextMemberTag);
    narrow.SetRefCounted(false);
    CZuzUnicodeKey wide(kTextMemberTag);
    wide.SetRefCounted(false);
    ASSERT_TRUE(narrow.SetValue(kZuzStringType, text.c_str()));
    ASSERT_TRUE(wide.SetValue(kZuzUnicodeType, wideText.c_str()));
    text.assign(length, '#');
    wideText.assign(length, u'#');
    EXPECT_TRUE(narrow.HoldsCopy());
    EXPECT_TRUE(wide.HoldsCopy());
    EXPECT_EQ(narrow.GetText(), expected) << length;
    EXPECT_EQ(std::u16string(wide.GetText()), wideExpected) << length;
    Key clone(narrow.Clone());
    Key cloneOfClone(clone->Clone());
    clone.Clear();
    const char* cloned = nullptr;
    ASSERT_TRUE(cloneOfClone->GetValue(kZuzStringPtrType, &cloned));
    EXPECT_EQ(std::string(cloned), expected) << length;
    // The key's own text as its new value.
    const char* own = narrow.GetText();
    ASSERT_TRUE(narrow.SetValue(kZuzStringPtrType, &own));
    EXPECT_EQ(narrow.GetText(), expected) << length;
    EXPECT_EQ(narrow.GetHash(), ZuzTextHash(expected.c_str()));
    // A text of the other kind replaces it, and the first comes back.
    const std::string other = length < 32 ? std::string(200, 'o') : "o";
    ASSERT_TRUE(narrow.SetValue(kZuzStringType, other.c_str()));
    EXPECT_EQ(narrow.GetText(), other);
    ASSERT_TRUE(narrow.SetValue(kZuzStringType, expected.c_str()));
    EXPECT_EQ(narrow.GetText(), expected);
    EXPECT_EQ(CompareText(narrow, expected.c_str()), 2);
  }
}

TEST_F(StringKeys, HashesFollowTheElfHash) {
  auto elf = [](const std::string& text) {
    uint32_t h = 0;
    for (unsigned char c : text) {
      h = (h << 4) + c;
      const uint32_t g = h & 0xF0000000;
      if (g) h ^= g >> 24;
      h &= ~g;
    }
    return h == 0 ? 1u : h;
  };
  const std::string texts[] = {"", "a", "abcdefghijklmnopqrstuvwxyz", "\xE9t\xE9"};
  for (const std::string& text : texts) {
    CZuzStringKey key(kTextMemberTag, text.c_str());
    key.SetRefCounted(false);
    EXPECT_EQ(key.GetHash(), elf(text)) << text;
    CZuzNativeStringKey native(kTextMemberTag, text.c_str());
    native.SetRefCounted(false);
    EXPECT_EQ(native.GetHash(), elf(text));
    const std::u16string wideText(text.begin(), text.end());
    std::u16string unsignedText;
    for (unsigned char c : text) unsignedText += char16_t(c);
    CZuzUnicodeKey wide(kTextMemberTag, unsignedText.c_str());
    wide.SetRefCounted(false);
    EXPECT_EQ(wide.GetHash(), elf(text));
  }
  CZuzBlobString blob("abc");
  CZuzBlobStringKey blobKey(kTextMemberTag, blob);
  blobKey.SetRefCounted(false);
  EXPECT_EQ(blobKey.GetHash(), 0u);
}

TEST_F(StringKeys, StoredFormsReadBackExactly) {
  // An empty 8-bit key: its Booleans and no text.
  Key empty(new CZuzStringKey(kTextMemberTag, "gone"));
  empty->SetEmpty(true);
  const Bytes emptyBytes = StoredTextKey(empty.Get());
  EXPECT_EQ(emptyBytes, (Bytes{0x82, 0x95, 0, 0, 0, 0, 0, 2, 0x95, 0xC0, 0x74, 0x78, 0, 0, 0xFF, 0, 0}));
  Key emptyBack = ReadBackTextKey(emptyBytes);
  EXPECT_TRUE(emptyBack->IsEmpty());
  EXPECT_EQ(static_cast<CZuzStringKey&>(*emptyBack).GetText(), nullptr);

  // The case key writes its text and a NUL, and reads exactly that back.
  Key caseKey(new CZuzStringCaseKey(kTextMemberTag, "Hi"));
  caseKey->SetCaseSensitive(true);
  const Bytes caseBytes = StoredTextKey(caseKey.Get());
  EXPECT_EQ(caseBytes, (Bytes{0x73, 0x74, 0x72, 0x63, 0, 0,    0, 2,   0x95, 0xC0,
                              0x74, 0x78, 0,    0,    0, 0xFF, 0, 'H', 'i',  0}));

  const std::string longText(300, 'L');
  std::u16string wideText = u"wide \u00E9";
  std::vector<std::pair<const char*, Key>> keys = {
      {"8-bit", Key(new CZuzStringKey(kTextMemberTag, "text"))},
      {"8-bit of 300", Key(new CZuzStringKey(kTextMemberTag, longText.c_str()))},
      {"wide", Key(new CZuzUnicodeKey(kTextMemberTag, wideText.c_str()))},
      {"native", Key(new CZuzNativeStringKey(kTextMemberTag, "native"))},
      {"case", Key(new CZuzStringCaseKey(kTextMemberTag, "Case"))},
      {"case of 300", Key(new CZuzStringCaseKey(kTextMemberTag, longText.c_str()))},
      {"wild", Key(new CZuzWildKey(kTextMemberTag, "*ild"))},
      {"no text", Key(new CZuzStringKey(kTextMemberTag))},
  };
  for (auto& [what, key] : keys) {
    SCOPED_TRACE(what);
    key->SetFlag2(true);
    const Bytes bytes = StoredTextKey(key.Get());
    EXPECT_GE(key->GetStoredSize(nullptr), bytes.size()) << what;
    // A field behind the key must still be read from its place.
    Bytes withTail = bytes;
    withTail.push_back(0x5A);
    STextKeyField field;
    EXPECT_EQ(ZuzReadStored(TextKeyMember(), &field, withTail, nullptr), bytes.size()) << what;
    Key read = field.key;
    ASSERT_TRUE(read) << what;
    EXPECT_EQ(read->GetClassID(), key->GetClassID()) << what;
    EXPECT_TRUE(read->GetFlag2()) << what;
    EXPECT_EQ(StoredTextKey(read.Get()), bytes) << what << " writes back the same bytes";
  }
  const char* text = nullptr;
  Key longBack = ReadBackTextKey(StoredTextKey(keys[1].second.Get()));
  ASSERT_TRUE(longBack->GetValue(kZuzStringPtrType, &text));
  EXPECT_EQ(std::string(text), longText.substr(0, 256)) << "the 8-bit key keeps 256 characters";
  const char16_t* wideRead = nullptr;
  Key wideBack = ReadBackTextKey(StoredTextKey(keys[2].second.Get()));
  ASSERT_TRUE(wideBack->GetValue(kZuzUnicodePtrType, &wideRead));
  EXPECT_EQ(std::u16string(wideRead), wideText);
  EXPECT_EQ(CZuzKeyBase::GetFlag7(*ReadBackTextKey(StoredTextKey(keys[6].second.Get()))), -1);

  // The blob string key is kept as an empty key of its class.
  CZuzBlobString blob("blob");
  Key blobKey(new CZuzBlobStringKey(kTextMemberTag, blob));
  const Bytes blobBytes = StoredTextKey(blobKey.Get());
  EXPECT_GE(blobKey->GetStoredSize(nullptr), blobBytes.size());
  Key blobBack = ReadBackTextKey(blobBytes);
  EXPECT_EQ(blobBack->GetClassID(), CZuzBlobStringKey::kClassID);
  EXPECT_TRUE(blobBack->IsEmpty());
}

TEST_F(StringKeys, BlobStrings) {
  CZuzBlobString none;
  CZuzBlobString alsoNone("");
  CZuzBlobString abc("abc");
  EXPECT_TRUE(none == alsoNone);
  EXPECT_TRUE(none < abc);
  EXPECT_EQ(abc.GetLength(), 4u);
  EXPECT_TRUE(abc.Equals("abc"));
  EXPECT_FALSE(abc.Equals("abcd"));
  EXPECT_FALSE(abc.Equals("ab"));
  EXPECT_TRUE(none.Equals(nullptr));
  EXPECT_TRUE(none.Equals(""));
  EXPECT_FALSE(none.Equals("a"));
  CZuzBlobString abd("abd");
  EXPECT_TRUE(abc != abd);
  EXPECT_TRUE(abc <= abd && abd >= abc && abd > abc);
  EXPECT_EQ(CZuzBlobString::Compare(nullptr, 0, nullptr, -3), 0);
  EXPECT_EQ(CZuzBlobString::Compare(nullptr, 0, "a", 2), -1);
  EXPECT_EQ(CZuzBlobString::Compare("a", 2, nullptr, 0), 1);

  int32_t length = -1;
  EXPECT_EQ(CZuzBlobString::Concat(nullptr, 0, "x", -2, length), nullptr);
  EXPECT_EQ(length, 0);
  auto joined = CZuzBlobString::Concat("ab", 2, "cd", 2, length);
  ASSERT_NE(joined, nullptr);
  EXPECT_STREQ(joined.get(), "abcd");
  EXPECT_EQ(length, 4);

  // As Booleans.
  for (const char* yes : {"TRUE", "true", "T", "t", "1"}) {
    CZuzBlobString value(yes);
    int32_t flag = 0;
    ASSERT_TRUE(ZuzConvertValue(kZuzBlobStringType, &value, kZuzBooleanType, &flag));
    EXPECT_EQ(flag, 1) << yes;
  }
  CZuzBlobString no("yes");
  int32_t flag = 1;
  ASSERT_TRUE(ZuzConvertValue(kZuzBlobStringType, &no, kZuzBooleanType, &flag));
  EXPECT_EQ(flag, 0);

  // A key on an object's blob text holds a copy of it.
  TZuzSwizzler<CZuzPersistBase> object(new CTextCandidate("blob text"));
  Key key(CZuzBlobStringKey::MakeForObject(object.Get(), kTextMemberTag));
  ASSERT_TRUE(key);
  EXPECT_STREQ(static_cast<CZuzBlobStringKey&>(*key).GetBlob().Text(), "blob text");
  TZuzSwizzler<CZuzPersistBase> without(new CTextCandidate(nullptr));
  EXPECT_EQ(CZuzBlobStringKey::MakeForObject(without.Get(), kTextMemberTag), nullptr);
  // Any value converts into the key's blob.
  const int32_t number = 12;
  ASSERT_TRUE(key->SetValue(kZuzLongType, &number));
  EXPECT_STREQ(static_cast<CZuzBlobStringKey&>(*key).GetBlob().Text(), "12");
}

TEST_F(StringKeys, ClassesAreRegisteredUntilShutDown) {
  struct Case {
    uint32_t classID;
    const char* name;
  };
  const Case cases[] = {
      {0x82940000, "CZuzStringKey"},       {0x82950000, "CZuzStringPtrKey"},
      {0x82B40000, "CZuzUnicodeKey"},      {0x82B50000, "CZuzUnicodePtrKey"},
      {0x829C0000, "CZuzNativeStringKey"}, {0x73747263, "CZuzStringCaseKey"},
      {0x82F00000, "CZuzWildKey"},         {0x82980000, "CZuzBlobStringKey"},
  };
  for (const Case& c : cases) {
    CZuzMetaClassBase* meta = CZuzMetaClassBase::FindByName(c.name);
    ASSERT_NE(meta, nullptr) << c.name;
    EXPECT_EQ(meta->GetClassID(), c.classID) << c.name;
    TZuzSwizzler<CZuzKeyBase> made;
    CZuzMetaClassBase::CreateObject(meta, made);
    ASSERT_TRUE(made) << c.name;
    EXPECT_EQ(made->GetTag(), kZuzNullTag) << c.name;
  }
  ZuzFreeEngineTables();
  for (const Case& c : cases) EXPECT_EQ(CZuzMetaClassBase::FindByID(c.classID), nullptr) << c.name;
  ZuzRegisterTestClasses();
  EXPECT_NE(CZuzMetaClassBase::FindByID(0x82F00000), nullptr);
}

}  // namespace
