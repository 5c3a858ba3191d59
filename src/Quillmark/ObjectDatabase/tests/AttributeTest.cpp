// Attributes: the registered classes, value conversion, flags, the factories
// and their automation entry points, stored forms, set attributes through
// their automation face, and the upkeep of an owner's indexes when the
// attribute of an indexed tag changes.
#include "ZuzAttribute.h"
#include "ZuzAttributeSet.h"
#include "ZuzAutomationObjects.h"
#include "ZuzCollection.h"
#include "ZuzConvert.h"
#include "ZuzEngine.h"
#include "ZuzError.h"
#include "ZuzIterator.h"
#include "ZuzKey.h"
#include "ZuzFocus.h"
#include "ZuzFormat.h"
#include "ZuzMetaClass.h"
#include "ZuzRecordMember.h"
#include "ZuzSet.h"
#include "ZuzTestCatalogue.h"
#include "ZuzTestRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The top byte of these tags equals a type code of the class table below: 0x5A is the Long
// attribute's, 0xEE the set's. The two Long tags differ only in their low 16 bits, so kLongTag
// sorts before kOtherTag.
constexpr uint32_t kLongTag = 0x5AC06C67;        // 'lg'
constexpr uint32_t kOtherTag = 0x5AC06F74;       // 'ot'
constexpr uint32_t kHolderClassID = 71;          // apart from the other tests' classes
constexpr uint32_t kAttributesTag = 0xEEC06174;  // 'at'

// The value of an attribute as text (the conversion into String).
std::string Text(CZuzAttributeBase& attribute) {
  // Zeroed first, so that a conversion that fails without writing still gives the empty text. The
  // failure is reported with EXPECT because ASSERT cannot be used in a function that returns a
  // value.
  char text[kZuzTextRoom + 1] = {};
  EXPECT_TRUE(attribute.GetAttributeValue(kZuzStringType, text));
  return text;
}

// The type alone picks the class: the default tag goes with any type. No value is passed, so the
// attribute keeps its empty value, and the result is empty when no attribute class has the type.
TZuzSwizzler<CZuzAttributeBase> Make(uint8_t type, uint32_t tag = kLongTag) {
  TZuzSwizzler<CZuzAttributeBase> made;
  CZuzAttributeBase::MakeAttribute(made, type, tag, nullptr);
  return made;
}

// Frees and registers the classes again for each case, because the first test shuts the engine
// tables down halfway and others add classes of their own. Upkeep builds on this SetUp.
class Attributes : public ::testing::Test {
 protected:
  void SetUp() override {
    ZuzFreeEngineTables();
    ZuzRegisterIndexedClasses();
  }
};

// An attribute's class ID is 0x84000000 with the type code in the second byte: type 0x5A gives
// 0x845A0000. The table checks that pairing for each class, then what the factory makes from the
// type alone.
TEST_F(Attributes, ClassesAreRegisteredAtStartUpAndGoneAfterShutDown) {
  const struct {
    const char* name;
    uint32_t classID;
    uint8_t type;
  } classes[] = {
      {"CZuzBooleanAttribute", 0x84500000, 0x50},      {"CZuzShortAttribute", 0x84560000, 0x56},
      {"CZuzULongAttribute", 0x84580000, 0x58},        {"CZuzLongAttribute", 0x845A0000, 0x5A},
      {"CZuzLongLongAttribute", 0x845E0000, 0x5E},     {"CZuzFloatAttribute", 0x84640000, 0x64},
      {"CZuzDoubleAttribute", 0x84680000, 0x68},       {"CZuzLongDoubleAttribute", 0x846C0000, 0x6C},
      {"CZuzStringAttribute", 0x84940000, 0x94},       {"CZuzBlobStringAttribute", 0x84980000, 0x98},
      {"CZuzNativeStringAttribute", 0x849C0000, 0x9C}, {"CZuzBlobUnicodeAttribute", 0x84B80000, 0xB8},
      {"CZuzBlobAttribute", 0x84E20000, 0xE2},         {"CZuzSetAttributeATL", 0x84EE0000, 0xEE},
  };
  for (const auto& c : classes) {
    SCOPED_TRACE(c.name);
    const CZuzMetaClassBase* meta = CZuzMetaClassBase::FindByName(c.name);
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->GetClassID(), c.classID);
    EXPECT_EQ(meta->GetParentID(0), 0u) << "attribute classes keep no parent";
    EXPECT_EQ(meta->GetIndexCount(), 0);
    const CZuzMember* value = meta->GetMembers()->FindMember(kZuzAttributeValueTag);
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value->GetLabel(), "Value");
    // The factory makes a new attribute: the tag as ID, flags clear, the
    // empty value.
    TZuzSwizzler<CZuzAttributeBase> made = Make(c.type, 0x56C07368);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetClassID(), c.classID);
    EXPECT_EQ(made->GetDataType(), c.type);
    EXPECT_EQ(made->GetTag(), 0x56C07368u);
    // The tag doubles as the object ID. That is what lets a set sorted by object ID find an
    // attribute by its tag, as the holder further down does.
    EXPECT_EQ(uint32_t(made->GetObjectID()), 0x56C07368u);
    EXPECT_FALSE(made->IsShared());
    EXPECT_FALSE(made->IsNotInherited());
    EXPECT_EQ(made->GetMembers(), meta->GetMembers());
    // Starts at -1 so that a 0 proves the read wrote something. Texts, blobs, sets and 64-bit
    // values are left out: as the conversion rows below show, text that is no number leaves the
    // target as it was, and a 64-bit value is refused for a Long.
    int32_t zero = -1;
    if (c.type != kZuzSetType && c.type != kZuzStringType && c.type != kZuzNativeStringType &&
        c.type != kZuzBlobStringType && c.type != kZuzBlobUnicodeType && c.type != kZuzLongLongType &&
        c.type != kZuzBlobType) {
      EXPECT_TRUE(made->GetAttributeValue(kZuzLongType, &zero));
      EXPECT_EQ(zero, 0);
    }
  }
  // The family root has no factory; nothing else stands for an attribute.
  const CZuzMetaClassBase* root = CZuzMetaClassBase::FindByName("CZuzAttribute");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetClassID(), 0x84000000u);
  TZuzSwizzler<CZuzAttributeBase> none;
  CZuzAttributeBase::MakeAttributeOfClass(none, 0x84000000, kLongTag);
  EXPECT_FALSE(none);
  CZuzAttributeBase::MakeAttributeOfClass(none, kTestClassID, kLongTag);
  EXPECT_FALSE(none) << "a test object is no attribute";
  CZuzAttributeBase::MakeAttribute(none, kZuzUnicodeType, kLongTag, u"x");
  EXPECT_FALSE(none) << "no attribute class for Unicode";

  ZuzFreeEngineTables();
  for (const auto& c : classes) EXPECT_EQ(CZuzMetaClassBase::FindByName(c.name), nullptr) << c.name;
  // The member table hangs on a static pointer of the class, so shutting down has to null it as
  // well as drop the metaclass. Registering afterwards must bring the class back in the same
  // process.
  EXPECT_EQ(CZuzLongAttribute::memberTable, nullptr);
  ZuzRegisterEngineClasses();
  EXPECT_NE(CZuzMetaClassBase::FindByName("CZuzLongAttribute"), nullptr);
}

// A row feeds one source value to a new attribute and checks two things apart: whether the
// conversion was accepted, and what the attribute holds afterwards. Accepted does not mean
// changed, as the row with "x" shows.
TEST_F(Attributes, ValuesConvertAndARefusedConversionAnswersFalse) {
  // A source value in the in-memory form of its type.
  struct SSource {
    // Says which of the fields below holds the value; the others stay zero or null, so a
    // conversion that read the wrong one would show up as 0 or an empty text.
    uint8_t type;
    int16_t s = 0;
    int32_t l = 0;
    int64_t ll = 0;
    float f = 0;
    double d = 0;
    const char* text = nullptr;
    const char16_t* wide = nullptr;
    // Numbers answer the address of the matching field, Boolean sharing the 32-bit one with Long.
    // Texts answer the characters themselves, while the pointer type answers the address of the
    // pointer. The numeric addresses point into this object, so it has to outlive the conversion;
    // the rows array does.
    const void* address() const {
      switch (type) {
        case kZuzShortType:
          return &s;
        case kZuzBooleanType:
        case kZuzLongType:
          return &l;
        case kZuzLongLongType:
          return &ll;
        case kZuzFloatType:
          return &f;
        case kZuzDoubleType:
          return &d;
        case kZuzStringType:
          return text;
        case kZuzUnicodeType:
          return wide;
        case kZuzPointerType:
          return &text;
        default:
          return nullptr;
      }
    }
  };
  // This and the helpers after it set the type and the one field that belongs to it, so that
  // address() cannot pick a field that was never filled.
  auto Long = [](int32_t v) {
    SSource s{kZuzLongType};
    s.l = v;
    return s;
  };
  auto Short = [](int16_t v) {
    SSource s{kZuzShortType};
    s.s = v;
    return s;
  };
  auto Double = [](double v) {
    SSource s{kZuzDoubleType};
    s.d = v;
    return s;
  };
  auto Float = [](float v) {
    SSource s{kZuzFloatType};
    s.f = v;
    return s;
  };
  auto LongLong = [](int64_t v) {
    SSource s{kZuzLongLongType};
    s.ll = v;
    return s;
  };
  auto String = [](const char* v) {
    SSource s{kZuzStringType};
    s.text = v;
    return s;
  };
  auto Wide = [](const char16_t* v) {
    SSource s{kZuzUnicodeType};
    s.wide = v;
    return s;
  };
  auto Pointer = [] {
    SSource s{kZuzPointerType};
    s.text = "p";
    return s;
  };

  // Doubles are cut towards zero for a Long (7.9 gives 7, -7.9 gives -7), yet 0.5 is a true
  // Boolean, so it is tested before any cutting. Short keeps the low 16 bits: 0x12345 becomes
  // 0x2345, which is 9029. Short -1 is sign-extended for ULong and gives 4294967295. A 64-bit
  // attribute takes text but neither Float nor Double, and a Long refuses a 64-bit source.
  const struct {
    uint8_t attribute;
    SSource source;
    bool accepted;
    const char* text;  // the value afterwards, as text
  } rows[] = {
      {kZuzLongType, Long(7), true, "7"},
      {kZuzLongType, Double(7.9), true, "7"},
      {kZuzLongType, Double(-7.9), true, "-7"},
      {kZuzLongType, String("42"), true, "42"},
      {kZuzLongType, String("x"), true, "0"},  // no number: left as it was
      {kZuzLongType, LongLong(5), false, "0"},
      {kZuzLongType, Pointer(), false, "0"},
      {kZuzShortType, Long(0x12345), true, "9029"},
      {kZuzULongType, Short(-1), true, "4294967295"},
      {kZuzBooleanType, String("T"), true, "TRUE"},
      {kZuzBooleanType, String("yes"), true, "FALSE"},
      {kZuzBooleanType, Double(0.5), true, "TRUE"},
      {kZuzLongLongType, String("9000000000"), true, "9000000000"},
      {kZuzLongLongType, Float(1), false, "0"},
      {kZuzLongLongType, Double(1), false, "0"},
      {kZuzFloatType, Double(1.5), true, "1.500000e+00"},
      {kZuzDoubleType, String("2.25"), true, "2.250000e+00"},
      {kZuzLongDoubleType, Long(-3), true, "-3.000000e+00"},
      {kZuzDoubleType, Pointer(), false, "0.000000e+00"},
      {kZuzStringType, Long(42), true, "42"},
      {kZuzStringType, Wide(u"h\u00E9"), true, "h\xE9"},
      {kZuzStringType, Pointer(), false, ""},
      {kZuzNativeStringType, Double(0.25), true, "2.500000e-01"},
      {kZuzBlobStringType, String("TRUE"), true, "TRUE"},
  };
  // A new attribute for each row means that the text expected after a refusal is the empty value
  // of its type: 0, 0.000000e+00 or the empty text, never the result of the row before.
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "attribute 0x" << std::hex << int(row.attribute) << " from 0x"
                                    << int(row.source.type) << " -> " << row.text);
    TZuzSwizzler<CZuzAttributeBase> attribute = Make(row.attribute);
    ASSERT_TRUE(attribute);
    EXPECT_EQ(attribute->SetAttributeValue(row.source.type, row.source.address()), row.accepted);
    EXPECT_EQ(Text(*attribute), row.text);
  }

  // Reading by another type: a Long 7 answers 7.0.
  TZuzSwizzler<CZuzAttributeBase> seven = Make(kZuzLongType);
  const int32_t value = 7;
  ASSERT_TRUE(seven->SetAttributeValue(kZuzLongType, &value));
  double asDouble = 0;
  EXPECT_TRUE(seven->GetAttributeValue(kZuzDoubleType, &asDouble));
  EXPECT_EQ(asDouble, 7.0);
  // A blob string "TRUE" reads as the Boolean true, "yes" as false.
  CZuzBlobStringAttribute yes(kLongTag, "yes");
  // Starts at -1, so the 0 below shows that false was really written for "yes".
  int32_t truth = -1;
  EXPECT_TRUE(yes.GetAttributeValue(kZuzBooleanType, &truth));
  EXPECT_EQ(truth, 0);
}

TEST_F(Attributes, FlagsAndTheAutomationFace) {
  TZuzSwizzler<CZuzAttributeBase> attribute = Make(kZuzShortType, 0x56C07368);
  attribute->SetNotInherited(true);
  // The mask keeps the two flag bits: 0x80 is not inherited, 0x40 is shared. The steps run 0x80,
  // then both bits, then 0x40 alone, which shows that clearing one flag leaves the other.
  EXPECT_EQ(attribute->GetFlags() & 0xC0, 0x80);
  attribute->SetShared(true);
  attribute->SetNotInherited(false);
  EXPECT_EQ(attribute->GetFlags() & 0xC0, 0x40);

  TZuzDispatchPtr<CZuzDispatch> face = ZuzAutomationFace(attribute.Get());
  ASSERT_TRUE(face);
  // Calls a method as a late-bound client does: the name is first turned into an ID, and the ID is
  // then invoked. Both result codes are checked here, so the callers look only at the returned
  // variant.
  auto call = [&](const char16_t* name, std::vector<CZuzVariant> arguments = {}) {
    int32_t id = 0;
    const std::u16string_view names[] = {name};
    EXPECT_EQ(face->GetIDsOfNames(names, &id), kZuzOK);
    CZuzVariant result;
    EXPECT_EQ(face->Invoke(id, kZuzDispatchMethod, arguments, &result), kZuzOK);
    return result;
  };
  // Only -1 is true.
  call(u"SetNotInherited", {CZuzVariant::RawBool(-1)});
  EXPECT_EQ(attribute->GetFlags() & 0x80, 0x80);
  // The bit is still set from the call before. Its fall from 0x80 to 0 shows that 1 is taken as
  // false and not simply ignored.
  call(u"SetNotInherited", {CZuzVariant::RawBool(1)});
  EXPECT_EQ(attribute->GetFlags() & 0x80, 0);
  EXPECT_EQ(call(u"IsShared"), CZuzVariant::Bool(true));
  EXPECT_EQ(call(u"GetType"), CZuzVariant::Byte(kZuzShortType));
  // Automation has only a signed Long here, so an ID with its top bit set, such as 0x84560000,
  // comes back negative. The cast gives the expected side the same form.
  EXPECT_EQ(call(u"GetClassID"), CZuzVariant::Long(int32_t(0x84560000)));
  EXPECT_EQ(call(u"GetTag"), CZuzVariant::Long(0x56C07368));

  // The factories' entry points.
  TZuzDispatchPtr<IZuzAttribute> made;
  EXPECT_EQ(ZuzMakeAttribute(kZuzStringType, int32_t(kLongTag), CZuzVariant::String(u"text"), &made), kZuzOK);
  ASSERT_TRUE(made);
  // A plain pointer to the object that `made` stands for. It is used up before the next factory
  // call puts another attribute into `made`.
  auto* text = dynamic_cast<CZuzStringAttribute*>(made->GetAttributeObject());
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text->value, "text");
  EXPECT_STREQ(CZuzMetaClassBase::FindByID(text->GetClassID())->GetName(), "CZuzStringAttribute");
  EXPECT_EQ(text->GetTag(), kLongTag);
  // Converted into the type code's value; a missing argument sets none.
  EXPECT_EQ(ZuzMakeAttribute(kZuzDoubleType, int32_t(kLongTag), CZuzVariant::Long(3), &made), kZuzOK);
  EXPECT_EQ(dynamic_cast<CZuzDoubleAttribute&>(*made->GetAttributeObject()).value, 3.0);
  // An error variant with this code is how automation passes an argument that was left out. The
  // attribute is still made and keeps 0.
  EXPECT_EQ(ZuzMakeAttribute(kZuzLongType, int32_t(kLongTag), CZuzVariant::Error(int32_t(0x80020004)), &made),
            kZuzOK);
  EXPECT_EQ(dynamic_cast<CZuzLongAttribute&>(*made->GetAttributeObject()).value, 0);
  // The Long 3 is no value for a set, but that does not stop the set from being made.
  EXPECT_EQ(ZuzMakeAttribute(kZuzSetType, int32_t(kLongTag), CZuzVariant::Long(3), &made), kZuzOK);
  EXPECT_EQ(made->GetAttributeObject()->GetClassID(), 0x84EE0000u);
  TZuzDispatchPtr<IZuzAttribute> nothing;
  // A type without an attribute class is no error: the call answers kZuzOK and leaves the face
  // empty. A caller has to test the face, not just the result code.
  EXPECT_EQ(ZuzMakeAttribute(kZuzUnicodeType, int32_t(kLongTag), CZuzVariant::Long(3), &nothing), kZuzOK);
  EXPECT_FALSE(nothing);
  EXPECT_EQ(ZuzMakeAttributeOfClass(int32_t(0x849C0000), int32_t(kLongTag), &made), kZuzOK);
  EXPECT_EQ(made->GetAttributeObject()->GetClassID(), 0x849C0000u);
  EXPECT_EQ(ZuzMakeAttributeOfClass(int32_t(kTestClassID), int32_t(kLongTag), &nothing), kZuzOK);
  EXPECT_FALSE(nothing);
}

// Records of different attribute types share the same head and differ only in the value at the
// end. The test measures that head once on a Long attribute, then compares the value bytes of the
// other types.
TEST_F(Attributes, StoredForms) {
  // The record after the persistent base's members (the version in these
  // formats), and the record read back into a fresh attribute.
  CZuzFormat& format = ZuzTestFormat(0x600);
  // The pointer is cast to the persistent base before it is handed on, and the reads at the end
  // use the same cast, so writing and reading count from the same address.
  auto stored = [&](CZuzAttributeBase& attribute) {
    return ZuzStoredBytes(*attribute.GetMembers(), static_cast<CZuzPersistBase*>(&attribute), &format);
  };
  CZuzLongAttribute plain(kLongTag);
  const Bytes base = stored(plain);
  // Guards the subtraction below: the size is unsigned, and a record under 4 bytes would wrap
  // round to a huge head.
  ASSERT_GE(base.size(), 4u);
  // A Long value fills the last 4 bytes, so everything before them is the shared head. It is
  // measured instead of written down, so a change in the base's members does not break the value
  // checks.
  const size_t head = base.size() - 4;
  // Checks that the head matches before cutting it off. Each attribute passed in carries kLongTag,
  // as `plain` does, so a difference in the head cannot come from the tag.
  auto tail = [&](CZuzAttributeBase& attribute) {
    Bytes bytes = stored(attribute);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + long(head)),
              Bytes(base.begin(), base.begin() + long(head)));
    return Bytes(bytes.begin() + long(head), bytes.end());
  };

  CZuzShortAttribute shortValue(kLongTag, 0x1234);
  // Numbers are stored with the high byte first: 0x1234 gives 12 34.
  EXPECT_EQ(tail(shortValue), (Bytes{0x12, 0x34}));
  CZuzBooleanAttribute boolean(kLongTag, 1);
  // A Boolean takes one byte, and the 1 in memory is stored as 0xFF.
  EXPECT_EQ(tail(boolean), (Bytes{0xFF}));
  CZuzLongAttribute longValue(kLongTag, -2);
  EXPECT_EQ(tail(longValue), (Bytes{0xFF, 0xFF, 0xFF, 0xFE}));
  CZuzDoubleAttribute doubleValue(kLongTag, 1.0);
  EXPECT_EQ(tail(doubleValue), (Bytes{0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
  CZuzLongDoubleAttribute extended(kLongTag, 1.0);
  // Ten bytes, the 80-bit extended form: sign and exponent 3FFF, then a mantissa whose leading 1
  // is stored, hence the 0x80. The double above leaves that bit out.
  EXPECT_EQ(tail(extended), (Bytes{0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}));
  CZuzNativeStringAttribute native(kLongTag, "ab");
  // A length byte and then the characters, without a closing zero. The plain string attribute
  // below instead fills 255 bytes whatever its length, padded with zeros.
  EXPECT_EQ(tail(native), (Bytes{2, 'a', 'b'}));
  CZuzStringAttribute text(kLongTag, "ab");
  Bytes fixed(255, 0);
  fixed[0] = 'a';
  fixed[1] = 'b';
  EXPECT_EQ(tail(text), fixed);
  // A blob text: its mark and its length (the NUL counted).
  CZuzBlobStringAttribute blob(kLongTag, "abc");
  EXPECT_EQ(blob.value.GetLength(), 4u);
  const Bytes blobTail = tail(blob);
  ASSERT_EQ(blobTail.size(), 8u);
  // Only the length half is compared. The first four bytes are the mark, which is not a value to
  // fix in a test.
  EXPECT_EQ(Bytes(blobTail.begin() + 4, blobTail.end()), (Bytes{0, 0, 0, 4}));
  // A set: its value's reserved size.
  CZuzSetAttributeATL set(kLongTag);
  // Only the size is asked for here; the set itself is not written.
  EXPECT_EQ(set.GetMembers()->FindMember(kZuzAttributeValueTag)->GetSize(&set, &format), 42u);

  // Read back.
  CZuzLongAttribute readLong;
  Bytes record = stored(longValue);
  ZuzReadStored(*readLong.GetMembers(), static_cast<CZuzPersistBase*>(&readLong), record, &format);
  EXPECT_EQ(readLong.value, -2);
  CZuzNativeStringAttribute readNative;
  record = stored(native);
  ZuzReadStored(*readNative.GetMembers(), static_cast<CZuzPersistBase*>(&readNative), record, &format);
  EXPECT_STREQ(readNative.value.Text(), "ab");
}

TEST_F(Attributes, BlobTextAttributes) {
  CZuzBlobStringAttribute abc(kLongTag, "abc");
  EXPECT_TRUE(abc.value.Equals("abc"));
  CZuzBlobStringAttribute copy(kOtherTag, abc.value);
  EXPECT_TRUE(copy.value.Equals("abc"));
  EXPECT_EQ(copy.GetTag(), kOtherTag);
  CZuzBlobStringAttribute empty(kLongTag, "");
  // The empty text keeps no closing zero: its length is 0, while "abc" counts 4.
  EXPECT_EQ(empty.value.GetLength(), 0u);

  CZuzBlobUnicodeAttribute wide(kLongTag, u"h\u00E9!");
  // Lengths are in bytes: three characters and the closing zero are 4 units of 2 bytes, so 8.
  EXPECT_EQ(wide.value.GetLength(), 8u);
  EXPECT_TRUE(CZuzBlobValue::UnicodeEqualsText(wide.value, u"h\u00E9!"));
  // Blob texts of UTF-16 are no text source of the conversion.
  char16_t text[kZuzTextRoom + 1] = {};
  EXPECT_FALSE(wide.GetAttributeValue(kZuzUnicodeType, text));
  // The refusal above holds for reading only. Writing converts the other way: the Long 12 becomes
  // the text "12", and a narrow string is widened.
  const int32_t twelve = 12;
  EXPECT_TRUE(wide.SetAttributeValue(kZuzLongType, &twelve));
  EXPECT_TRUE(CZuzBlobValue::UnicodeEqualsText(wide.value, u"12"));
  const char* set = "set";
  EXPECT_TRUE(wide.SetAttributeValue(kZuzStringType, set));
  EXPECT_TRUE(CZuzBlobValue::UnicodeEqualsText(wide.value, u"set"));
}

// ---- index upkeep -------------------------------------------------------------------------------------------------

const CZuzTagList& IDOrder() {
  static const CZuzTagList order = [] {
    CZuzTagList tags;
    tags.AddTag(kZuzIDTag);
    return tags;
  }();
  return order;
}

// An object that keeps attributes in a set and answers their values by tag
// after its own members, as a dynamic object does. The set's object-ID
// index holds the attributes themselves.
class CHolder : public CZuzPersistATL {
 public:
  // The set is given its holder as owner and is sorted by object ID. As an attribute's object ID
  // is its tag, looking one up by ID is looking it up by tag.
  CHolder() : attributes(this, CZuzAttributeBase::kClassID, 0x815A0097, &IDOrder(), false, false, true) {}
  uint32_t GetClassID() const override { return kHolderClassID; }
  // Answers a short-lived view over the holder's one set. What is added or removed through one
  // view is there for the next, so callers make a new one for each step.
  CZuzAttributeSet Attributes() { return CZuzAttributeSet(*this, attributes); }
  // The holder's own members come first, so a member hides an attribute of the same tag. The
  // answer is false only when neither side delivers a value.
  bool GetValue(uint32_t tag, uint8_t type, void* out) override {
    return CZuzPersistBase::GetValue(tag, type, out) || Attributes().GetValue(tag, type, out);
  }
  bool SetValue(uint32_t tag, uint8_t type, const void* value) override {
    return CZuzPersistBase::SetValue(tag, type, value) || Attributes().SetValue(tag, type, value);
  }

  CZuzSetValue attributes;
};

// RegisterHolder hands the address of this pointer to the metaclass. Static storage keeps that
// address valid from one case to the next.
CZuzRecordMember* gHolderTable = nullptr;
CZuzMetaClassHolder gHolderMeta;

// The order matters: the metaclass has to exist before its members are set and before FindByID can
// answer it for the index. The early return keeps a second call from registering the class twice
// while the tables stand.
void RegisterHolder() {
  if (CZuzMetaClassBase::IsRegistered(kHolderClassID)) return;
  gHolderMeta.Set(new CZuzMetaClassATL(
      kHolderClassID, kZuzPersistClassID, "Holder", &gHolderTable,
      [](CZuzSwizzlerBase& result) { result.AssignObject(new CHolder()); }, nullptr, nullptr, false));
  CZuzMember* member =
      CZuzMember::Create(0xEEC0, ZUZ_FIELD_OFFSET(CHolder, attributes), kAttributesTag, "Attributes");
  CZuzPersistBase::InitClass(CZuzRecordMember::AddMembers(member, nullptr), kHolderClassID);
  // The index sorts by a tag that is no member of CHolder. A value for it can only come from the
  // attribute with that tag, which is why changing the attribute has to move the owner's entry.
  CZuzTagList tags;
  tags.AddTag(kLongTag);
  CZuzMetaClassBase::FindByID(kHolderClassID)->AddIndex(new CZuzOrder(0x815A00A0, kHolderClassID, tags));
}

// Logs the index traffic by tag.
class CLoggingDatabase : public CZuzCatalogueDatabase {
 public:
  std::vector<std::string> log;

 protected:
  // Notes "+1" for kLongTag and "+2" for any other tag, then passes the call on. The log thus
  // keeps the order of the traffic while the real index is still maintained.
  void EnterIntoIndex(CZuzPersistBase& object, uint32_t tag) override {
    log.push_back("+" + std::to_string(tag == kLongTag ? 1 : 2));
    CZuzCatalogueDatabase::EnterIntoIndex(object, tag);
  }
  // The counterpart, with "-1" and "-2"; a move within the index shows as "-1" followed by "+1".
  void LeaveIndex(CZuzPersistBase& object, uint32_t tag) override {
    log.push_back("-" + std::to_string(tag == kLongTag ? 1 : 2));
    CZuzCatalogueDatabase::LeaveIndex(object, tag);
  }
};

class Upkeep : public Attributes {
 protected:
  // The base SetUp has to come first: it frees the engine tables and would take the holder class
  // with them if that were registered earlier.
  void SetUp() override {
    Attributes::SetUp();
    RegisterHolder();
    database = new CLoggingDatabase();
  }
  void TearDown() override { database.Clear(); }

  // Goes through the registered factory by class ID. The cast relies on that factory making a
  // CHolder, as RegisterHolder sets it up. The holder is stored at once, because the tests look at
  // index entries of stored owners.
  TZuzSwizzler<CHolder> AddHolder() {
    TZuzSwizzler<CZuzPersistBase> made;
    ZuzCreateObject(made, kHolderClassID, nullptr);
    TZuzSwizzler<CHolder> holder(static_cast<CHolder*>(made.Get()));
    database->AddObject(*holder, false, nullptr);
    return holder;
  }
  // The (object ID, value) pairs of the index on the attribute tag, in
  // index order.
  std::vector<std::pair<int32_t, int32_t>> Index() {
    std::vector<std::pair<int32_t, int32_t>> entries;
    // Without a root there is no first leaf, the loop does not run and the list stays empty.
    CZuzCollection* root = database->SlotRoot(kHolderClassID, 1);
    TZuzSwizzler<CZuzCollection> leaf;
    if (root) root->GetFirstLeaf(leaf);
    CZuzTagList tags;
    tags.AddTag(kLongTag);
    // Kept as a named object until the function returns, so that it covers each entry read in the
    // walk.
    const CZuzTagFocus focus(tags);
    while (leaf) {
      for (int32_t i = 0; i < leaf->GetCount(); ++i) {
        int32_t id = 0;
        int32_t value = 0;
        leaf->GetEntryValue(i, kZuzIDTag, kZuzLongType, &id);
        leaf->GetEntryValue(i, kLongTag, kZuzLongType, &value);
        entries.emplace_back(id, value);
      }
      // The next leaf goes into a reference of its own, so the current one is still held while it
      // is asked. After the last leaf `next` stays empty and ends the loop.
      TZuzSwizzler<CZuzCollection> next;
      leaf->GetNextLeaf(next);
      leaf = next;
    }
    return entries;
  }

  TZuzSwizzler<CLoggingDatabase> database;
};

// Follows the entries of two holders through adding, changing, refusing and removing an attribute.
// The index is walked again after these steps, because a changed value with a stale entry would
// look right from the attribute alone.
TEST_F(Upkeep, AnIndexedTagsAttributeKeepsTheOwnersEntriesInStep) {
  TZuzSwizzler<CHolder> a = AddHolder();
  TZuzSwizzler<CHolder> b = AddHolder();
  const int32_t idA = a->GetObjectID();
  const int32_t idB = b->GetObjectID();
  using Entries = std::vector<std::pair<int32_t, int32_t>>;
  EXPECT_EQ(Index(), Entries{}) << "without the attribute no entry";

  // Adding the attribute: the owner's entry takes its value.
  database->log.clear();
  // The test keeps its own reference, so the attribute can still be examined after it has been
  // removed from the set.
  const TZuzSwizzler<CZuzLongAttribute> five(new CZuzLongAttribute(kLongTag, 5));
  EXPECT_TRUE(a->Attributes().Add(*five));
  // The owner is taken out before the change and entered after it, even when, as here, it had no
  // entry yet. Leaving an index without an entry must therefore not be an error.
  EXPECT_EQ(database->log, (std::vector<std::string>{"-1", "+1"}));
  EXPECT_TRUE(five->IsStored()) << "the owner's set owns its attributes";
  EXPECT_EQ(Index(), (Entries{{idA, 5}}));
  const TZuzSwizzler<CZuzLongAttribute> again(new CZuzLongAttribute(kLongTag, 6));
  EXPECT_FALSE(a->Attributes().Add(*again)) << "one attribute per tag";
  // No reference is kept here: the owning set holds the attribute from now on. The next check also
  // shows that the refused 6 did not replace the 5 of the first holder.
  b->Attributes().Add(*new CZuzLongAttribute(kLongTag, 7));
  EXPECT_EQ(Index(), (Entries{{idA, 5}, {idB, 7}}));

  // Setting a value by tag moves the entry; the attribute changed too.
  const int32_t nine = 9;
  EXPECT_TRUE(a->SetValue(kLongTag, kZuzLongType, &nine));
  // The value of `a` went from 5 to 9 and so passed the 7 of `b`: the pairs change places, which
  // an entry altered where it stood would not do.
  EXPECT_EQ(Index(), (Entries{{idB, 7}, {idA, 9}}));
  EXPECT_EQ(five->value, 9);
  int32_t read = 0;
  EXPECT_TRUE(a->GetValue(kLongTag, kZuzLongType, &read));
  EXPECT_EQ(read, 9);
  // A refused conversion changes nothing, and the entry stays right.
  const int64_t wide = 1;
  // A 64-bit source is refused for a Long attribute. Its owner's entry must still be there
  // afterwards, with the old 9.
  EXPECT_FALSE(a->SetValue(kLongTag, kZuzLongLongType, &wide));
  EXPECT_EQ(five->value, 9);
  EXPECT_EQ(Index(), (Entries{{idB, 7}, {idA, 9}}));

  // A tag no index sorts by is set without index traffic.
  b->Attributes().Add(*new CZuzLongAttribute(kOtherTag, 1));
  // Cleared only after the attribute was added, so the log shows the traffic of the SetValue call
  // alone.
  database->log.clear();
  const int32_t two = 2;
  EXPECT_TRUE(b->SetValue(kOtherTag, kZuzLongType, &two));
  EXPECT_TRUE(database->log.empty());
  EXPECT_EQ(b->Attributes().GetCount(), 2);

  // Removing the attribute: the entry goes.
  EXPECT_TRUE(a->Attributes().Remove(kLongTag));
  // Removal ends the storing, not the object: the reference held in `five` keeps it alive for this
  // check. The second Remove finds nothing and answers false.
  EXPECT_FALSE(five->IsStored());
  EXPECT_FALSE(a->Attributes().Remove(kLongTag));
  EXPECT_EQ(Index(), (Entries{{idB, 7}}));
  EXPECT_FALSE(a->SetValue(kLongTag, kZuzLongType, &nine)) << "no attribute, no member";

  // Found by tag and by position.
  TZuzSwizzler<CZuzAttributeBase> found;
  b->Attributes().Find(kOtherTag, found);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->GetTag(), kOtherTag);
  // `found` still holds the attribute from the search before. A search that finds nothing has to
  // clear it, or the caller would go on with the wrong one.
  b->Attributes().Find(0x5AC0FFFF, found);
  EXPECT_FALSE(found);
  std::vector<uint32_t> tags;
  // Runs without a count: GetAt leaves `found` empty at the first position past the end, and that
  // ends the loop.
  for (int32_t i = 0;; ++i) {
    b->Attributes().GetAt(i, found);
    if (!found) break;
    tags.push_back(found->GetTag());
  }
  // Positions follow the object IDs, which are the tags: 0x5AC06C67 comes before 0x5AC06F74.
  EXPECT_EQ(tags, (std::vector<uint32_t>{kLongTag, kOtherTag}));
}

// The entry is out of the index while the upkeep object lives. An exception leaves the scope and
// destroys that object, which must enter the owner again with the unchanged 4.
TEST_F(Upkeep, AnErrorDuringTheChangePutsTheOwnerBack) {
  TZuzSwizzler<CHolder> a = AddHolder();
  a->Attributes().Add(*new CZuzLongAttribute(kLongTag, 4));
  const int32_t code = ZuzErrorOf([&] {
    // It needs a name: an unnamed temporary would be destroyed at the end of this line, before the
    // error is thrown.
    const CZuzIndexUpkeep upkeep(*a, kLongTag);
    ZuzThrowError(kZuzErrNotFound);
  });
  EXPECT_EQ(code, kZuzErrNotFound);
  EXPECT_EQ(Index(), (std::vector<std::pair<int32_t, int32_t>>{{a->GetObjectID(), 4}}));
}

// ---- set attributes ------------------------------------------------------------------------------------------

TEST_F(Upkeep, SetAttributesThroughTheirFace) {
  TZuzSwizzler<CZuzAttributeBase> made = Make(kZuzSetType, 0xEEC07374);
  auto* attribute = dynamic_cast<CZuzSetAttributeATL*>(made.Get());
  ASSERT_NE(attribute, nullptr);
  // A reference to the value inside the attribute, so changes made through the automation face
  // below can be checked directly on the set.
  CZuzSetValue& set = attribute->value;
  EXPECT_EQ(attribute->GetDataType(), 238);
  EXPECT_EQ(set.GetOrder().GetCount(), 1);
  EXPECT_EQ(set.GetOrder().GetTag(0), kZuzIDTag);
  EXPECT_EQ(set.GetIndexClass(), 0x815A008Bu);
  EXPECT_EQ(set.GetElementClass(), 0x80000000u);
  EXPECT_TRUE(set.OwnsElements());
  EXPECT_EQ(set.GetOwner(), attribute);

  // Made with an order: the count and every slot are copied.
  CZuzTagList order;
  order.AddTag(kTestNumberTag);
  order.AddTag(kTestFlagTag);
  CZuzSetAttributeATL ordered(0xEEC07374, kTestBaseClassID, kTestLongIndexClassID, &order);
  EXPECT_EQ(ordered.value.GetOrder().GetCount(), 2);
  EXPECT_EQ(ordered.value.GetOrder().GetTag(1), kTestFlagTag);
  EXPECT_EQ(ordered.value.GetIndexClass(), kTestLongIndexClassID);
  EXPECT_EQ(ordered.value.GetElementClass(), kTestBaseClassID);

  // Held by a stored object's attributes, as by a dynamic object.
  TZuzSwizzler<CHolder> holder = AddHolder();
  ASSERT_TRUE(holder->Attributes().Add(*attribute));
  TZuzDispatchPtr<CZuzDispatch> face = ZuzAutomationFace(attribute);
  ASSERT_TRUE(face);
  auto call = [&](const char16_t* name, std::vector<CZuzVariant> arguments = {}) {
    int32_t id = 0;
    const std::u16string_view names[] = {name};
    EXPECT_EQ(face->GetIDsOfNames(names, &id), kZuzOK) << std::u16string(name).size();
    CZuzVariant result;
    EXPECT_EQ(face->Invoke(id, kZuzDispatchMethod, arguments, &result), kZuzOK);
    return result;
  };
  // Holds references to the elements, so that they can still be named for the removals below. They
  // are added as 3, 1, 2, so objects[0] is the one with number 3.
  std::vector<TZuzSwizzler<CZuzTestObject>> objects;
  for (int32_t n : {3, 1, 2}) {
    objects.push_back(CZuzTestBase::Make(kTestBaseClassID, n));
    // The face is a temporary that lives until the call has returned.
    call(u"Add", {CZuzVariant::Object(ZuzAutomationFace(objects.back().Get()).Get())});
  }
  EXPECT_EQ(call(u"GetCount"), CZuzVariant::Long(3));
  EXPECT_TRUE(objects[0]->IsStored()) << "the set owns its elements";
  EXPECT_EQ(call(u"GetType"), CZuzVariant::Byte(238));
  EXPECT_EQ(call(u"GetElementClassID"), CZuzVariant::Long(int32_t(0x80000000)));
  EXPECT_EQ(call(u"GetSortTag"), CZuzVariant::Long(int32_t(kZuzIDTag)));
  EXPECT_EQ(call(u"GetFlag1"), CZuzVariant::Bool(false));
  // Flag 1 is the permission for duplicates, as the check on the set shows. Both flags are put
  // back to false, so the selection and the removals run on the set as it was.
  call(u"SetFlag1", {CZuzVariant::Bool(true)});
  EXPECT_TRUE(set.AllowsDuplicates());
  call(u"SetFlag2", {CZuzVariant::Bool(true)});
  EXPECT_EQ(call(u"GetFlag2"), CZuzVariant::Bool(true));
  call(u"SetFlag2", {CZuzVariant::Bool(false)});
  call(u"SetFlag1", {CZuzVariant::Bool(false)});

  // With a null object as the first argument the selection covers the whole set, so its count is
  // 3.
  CZuzVariant iterator =
      call(u"Select", {CZuzVariant::Object(nullptr), CZuzVariant::Bool(false), CZuzVariant::Long(0)});
  ASSERT_EQ(iterator.GetType(), kZuzVtDispatch);
  // The iterator is an automation object of its own. `call` is bound to the face of the set, so
  // the name is looked up and invoked by hand here.
  int32_t id = 0;
  const std::u16string_view count[] = {u"GetCount"};
  ASSERT_EQ(iterator.GetObject()->GetIDsOfNames(count, &id), kZuzOK);
  CZuzVariant counted;
  EXPECT_EQ(iterator.GetObject()->Invoke(id, kZuzDispatchMethod, {}, &counted), kZuzOK);
  EXPECT_EQ(counted, CZuzVariant::Long(3));

  // One element goes by its ID and the next by the object itself, so the count falls from 3 to 2
  // to 1. The last one stays, and the orders below are changed on a set that is not empty.
  call(u"RemoveByID", {CZuzVariant::Long(objects[0]->GetObjectID())});
  EXPECT_EQ(call(u"GetCount"), CZuzVariant::Long(2));
  call(u"Remove", {CZuzVariant::Object(ZuzAutomationFace(objects[1].Get()).Get())});
  EXPECT_EQ(call(u"GetCount"), CZuzVariant::Long(1));

  // Orders: the sort tag, and an order face in and out.
  call(u"SetSortTag", {CZuzVariant::Long(int32_t(kTestNumberTag))});
  EXPECT_EQ(call(u"GetSortTag"), CZuzVariant::Long(int32_t(kTestNumberTag)));
  // The variant keeps the order face alive while `tags` points to the list behind it.
  CZuzVariant orderFace = call(u"GetOrder");
  ASSERT_EQ(orderFace.GetType(), kZuzVtDispatch);
  const CZuzTagList* tags = ZuzOrderTagsOf(orderFace.GetObject());
  ASSERT_NE(tags, nullptr);
  EXPECT_EQ(tags->GetTag(0), kTestNumberTag);
  // The order goes from one tag to the two of the list made above.
  call(u"SetOrder", {CZuzVariant::Object(ZuzOrderFace(order).Get())});
  EXPECT_EQ(set.GetOrder().GetCount(), 2);
  call(u"RemoveAll");
  EXPECT_EQ(call(u"GetCount"), CZuzVariant::Long(0));
}

// A blob has to know its attribute, because a change of the bytes must mark the attribute as
// changed. The test follows that link from creation through storing and commit, and then into a
// copy.
TEST_F(Upkeep, ABlobAttributesBlobBelongsToTheAttribute) {
  TZuzSwizzler<CHolder> holder = AddHolder();
  const uint8_t bytes[] = {1, 2, 3};
  TZuzSwizzler<CZuzAttributeBase> made = Make(kZuzBlobType, 0xE2C06262);
  auto* blob = dynamic_cast<CZuzBlobAttribute*>(made.Get());
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(blob->value.GetOwner(), blob);
  // The bytes are set before the attribute is stored. The blob has to receive its mark when the
  // attribute joins the holder's set.
  blob->value.SetBytes(bytes, 3);
  ASSERT_TRUE(holder->Attributes().Add(*blob));
  EXPECT_TRUE(blob->IsStored());
  EXPECT_NE(blob->value.GetMark(), 0u) << "the blob's block has its place";
  ASSERT_TRUE(database->Commit());
  // The commit brings the state back to clean; without it the kZuzChanged below could be left over
  // from the adding.
  EXPECT_EQ(blob->GetChangeState(), kZuzClean);
  const uint8_t other[] = {4, 5, 6};
  blob->value.SetBytes(other, 3);
  EXPECT_EQ(blob->GetChangeState(), kZuzChanged);
  // A copy made from a blob holds its bytes and belongs to the copy.
  CZuzBlobAttribute copy(0xE2C06262, blob->value);
  // The owner is the copy and not the attribute copied from; otherwise changing the copy would
  // mark the wrong object. The bytes are those of the second SetBytes, so the first is 4.
  EXPECT_EQ(copy.value.GetOwner(), &copy);
  ASSERT_EQ(copy.value.GetLength(), 3u);
  EXPECT_EQ(copy.value.GetBytes()[0], 4);
}

}  // namespace
