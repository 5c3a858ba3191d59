// Stored layouts of member records: a record of every kind of member as
// golden bytes in the current and in the older form, format members chosen
// by version and family, the translation of tags and class IDs below format
// 0x600, and damaged records.
#include "ZuzContainerStream.h"
#include "ZuzDelegateMember.h"
#include "ZuzError.h"
#include "ZuzFormat.h"
#include "ZuzIOState.h"
#include "ZuzMember.h"
#include "ZuzOrderMember.h"
#include "ZuzRecordMember.h"
#include "ZuzSelect.h"
#include "ZuzString.h"
#include "ZuzStringMember.h"
#include "ZuzTagList.h"
#include "ZuzTestDatabase.h"
#include "ZuzTestRecords.h"
#include "ZuzTypeMember.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct SEntry {
  int32_t id;
  int16_t value;
};

struct SNested {
  int32_t a;
  char b;
};

struct SRecord {
  int32_t flag;
  int16_t count;
  uint16_t word;
  uint32_t ulong;
  int32_t id;
  int32_t classID;
  uint32_t tag;
  int64_t big;
  float single;
  double real;
  double extended;
  char character;
  uint32_t mark;
  char text[6];
  char16_t name[4];
  CZuzString native;
  CZuzTagList order;
  CZuzSelect select;
  SNested nested;
  SEntry entries[3];
};

CZuzMember* Chain(std::initializer_list<CZuzMember*> members) {
  CZuzMember* previous = nullptr;
  for (CZuzMember* member : members) {
    if (previous) previous->SetNext(member);
    previous = member;
  }
  return *members.begin();
}

std::unique_ptr<CZuzRecordMember> RecordTable() {
  CZuzMember* count = CZuzMember::Create(0x56C0, offsetof(SRecord, count), 0x56C0636E, "Count");
  auto* entries = new TZuzListMember<SEntry>(
      offsetof(SRecord, entries), 0xD0C06C73, "Entries", 3,
      new CZuzRecordMember(
          Chain({CZuzMember::Create(0x5AC1, offsetof(SEntry, id), 0x5AC10000, "ID"),
                 CZuzMember::Create(0x56C0, offsetof(SEntry, value), 0x56C07675, "Value")})));
  entries->SetCountMember(count);
  auto* nested =
      new CZuzRecordMember(Chain({CZuzMember::Create(0x5AC0, offsetof(SNested, a), 0x5AC06161, "A"),
                                  CZuzMember::Create(0x52C0, offsetof(SNested, b), 0x52C06262, "B")}),
                           offsetof(SRecord, nested), 0xE0C06E73, "Nested");
  return std::make_unique<CZuzRecordMember>(Chain({
      CZuzMember::Create(0x50C0, offsetof(SRecord, flag), 0x50C0666C, "Flag"),
      count,
      CZuzMember::Create(0x54C0, offsetof(SRecord, word), 0x54C07573, "Word"),
      CZuzMember::Create(0x58C0, offsetof(SRecord, ulong), 0x58C0756C, "ULong"),
      CZuzMember::Create(0x5AC1, offsetof(SRecord, id), 0x5AC10000, "Identity"),
      CZuzMember::Create(0x5AC2, offsetof(SRecord, classID), 0x5AC26373, "Class"),
      new CZuzTagMember(offsetof(SRecord, tag), 0x58C17467, "Tag"),
      CZuzMember::Create(0x5EC0, offsetof(SRecord, big), 0x5EC06267, "Big"),
      CZuzMember::Create(0x64C0, offsetof(SRecord, single), 0x64C07367, "Single"),
      CZuzMember::Create(0x68C0, offsetof(SRecord, real), 0x68C06462, "Double"),
      CZuzMember::Create(0x6CC0, offsetof(SRecord, extended), 0x6CC06578, "Extended"),
      CZuzMember::Create(0x52C0, offsetof(SRecord, character), 0x52C06368, "Char"),
      CZuzMember::Create(0xF2C0, offsetof(SRecord, mark), 0xF2C06D6B, "Mark"),
      new CZuzStringMember(offsetof(SRecord, text), 0x94C07478, "Text", 5),
      new CZuzUnicodeMember(offsetof(SRecord, name), 0xB4C06E6D, "Name", 3),
      new CZuzNativeStringMember(offsetof(SRecord, native), 0x9CC06E74, "Native", 8),
      CZuzMember::Create(0xEAC0, offsetof(SRecord, order), 0xEAC06F72, "Order"),
      CZuzMember::Create(0xECC0, offsetof(SRecord, select), 0xECC0736C, "Select"),
      nested,
      entries,
  }));
}

void Fill(const CZuzRecordMember& table, SRecord& record) {
  table.Initialize(&record);
  record.flag = 1;
  record.count = 2;
  record.word = 0xBEEF;
  record.ulong = 0x01020304;
  record.id = -2;
  record.classID = int32_t(0x80000000);
  record.tag = 0x54C0666C;
  record.big = 0x0102030405060708;
  record.single = 1.0f;
  record.real = -2.0;
  record.extended = 1.0;
  record.character = 'Q';
  record.mark = 0x1000;
  table.SetSubValue(&record, 0x94C07478, kZuzStringType, "abcde");
  table.SetSubValue(&record, 0xB4C06E6D, kZuzUnicodeType, u"Hi");
  record.native = "native";
  record.order.AddTag(0x5AC10000);
  record.order.AddTag(0x54C0666C);
  record.select = CZuzSelect(55, false);
  record.select.GetTagList().AddTag(0x9CC0706E);
  record.nested = {7, 'z'};
  record.entries[0] = {1, 10};
  record.entries[1] = {2, -1};
  record.entries[2] = {3, 3};  // not in use: never written
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The fields before the order member, the same in both forms.
const Bytes kHead = {
    0xFF,                                                        // flag
    0x00, 0x02,                                                  // count
    0xBE, 0xEF,                                                  // word
    0x01, 0x02, 0x03, 0x04,                                      // ulong
    0xFF, 0xFF, 0xFF, 0xFE,                                      // id
    0x80, 0x00, 0x00, 0x00,                                      // class ID
    0x54, 0xC0, 0x66, 0x6C,                                      // tag
    0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,              // big
    0x3F, 0x80, 0x00, 0x00,                                      // single
    0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,              // real
    0x3F, 0xFF, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // extended
    0x51,                                                        // character
    0x00, 0x00, 0x10, 0x00,                                      // mark
    'a',  'b',  'c',  'd',  'e',                                 // text, full length, no terminator
    'H',  0x00, 'i',  0x00, 0x00, 0x00,                          // name, low byte first
    0x06, 'n',  'a',  't',  'i',  'v',  'e',                     // native
};
// The fields after the select record's tag list.
const Bytes kTail = {
    0x00, 0xC0, 0x00, 0x00,              // select: no key
    0x00, 0x00, 0x00, 0x07, 'z',         // nested record
    0x00, 0x00, 0x00, 0x01, 0x00, 0x0A,  // entry 0
    0x00, 0x00, 0x00, 0x02, 0xFF, 0xFF,  // entry 1
};

const Bytes kGolden600 = Join({
    kHead,
    {0x00, 0x02, 0x5A, 0xC1, 0x00, 0x00, 0x54, 0xC0, 0x66, 0x6C},        // order: count, tags
    {0x00, 0x00, 0x00, 0x00, 0x37, 0x00, 0x01, 0x9C, 0xC0, 0x70, 0x6E},  // select: flag, class, tags
    kTail,
});

const Bytes kGolden501 = Join({
    kHead,
    {0x5A, 0xC1, 0x00, 0x00},                                // order: its first tag
    {0x00, 0x00, 0x00, 0x00, 0x37, 0x9C, 0xC0, 0x70, 0x6E},  // select: flag, class, first tag
    kTail,
});

TEST(ZuzRecordLayout, GoldenBytesOfTheCurrentForm) {
  const auto table = RecordTable();
  SRecord record;
  Fill(*table, record);
  EXPECT_EQ(ZuzStoredBytes(*table, &record), kGolden600);
  // Fixed sizes count the whole fields: 8 for the native text, 20 for the
  // tag list, 29 for the select record, all three entries.
  EXPECT_EQ(table->GetSize(&record, &ZuzTestFormat(0x600)), 147u);
  EXPECT_EQ(table->GetSize(&record, &ZuzTestFormat(0x501)), 147u - 16 - 16);

  SRecord back;
  table->Initialize(&back);
  EXPECT_EQ(ZuzReadStored(*table, &back, kGolden600), kGolden600.size());
  EXPECT_EQ(ZuzStoredBytes(*table, &back), kGolden600);
  EXPECT_STREQ(back.text, "abcde");
  EXPECT_EQ(std::u16string(back.name), u"Hi");
  EXPECT_TRUE(back.order == record.order);
  EXPECT_TRUE(back.select == record.select);
  EXPECT_EQ(back.entries[1].value, -1);
}

TEST(ZuzRecordLayout, GoldenBytesOfTheOlderForm) {
  const auto table = RecordTable();
  SRecord record;
  Fill(*table, record);
  CZuzFormat& old = ZuzTestFormat(0x501);
  EXPECT_EQ(ZuzStoredBytes(*table, &record, &old), kGolden501);

  // An older file names the root class 1, the object ID 'ID  ', and an
  // order by nothing but the object ID with the null tag.
  Bytes file = kGolden501;
  const size_t classAt = 13, tagAt = 17, orderAt = kHead.size();
  const uint8_t oldClass[] = {0, 0, 0, 1}, oldTag[] = {'I', 'D', ' ', ' '}, nullTag[] = {0x00, 0xC0, 0, 0};
  std::memcpy(&file[classAt], oldClass, 4);
  std::memcpy(&file[tagAt], oldTag, 4);
  std::memcpy(&file[orderAt], nullTag, 4);
  std::memcpy(&file[orderAt + 9], "NdNA", 4);
  SRecord back;
  table->Initialize(&back);
  EXPECT_EQ(ZuzReadStored(*table, &back, file, &old), file.size());
  EXPECT_EQ(uint32_t(back.classID), 0x80000000u);
  EXPECT_EQ(back.tag, 0x5AC10000u);
  ASSERT_EQ(back.order.GetCount(), 1);
  EXPECT_EQ(back.order.GetTag(0), 0x5AC10000u);
  ASSERT_EQ(back.select.GetTagList().GetCount(), 1);
  EXPECT_EQ(back.select.GetTagList().GetTag(0), 0x9CC0706Eu);
  EXPECT_EQ(back.select.GetClassID(), 55u);
  // Written again, the record carries the new numbering.
  Bytes again = kGolden501;
  const uint8_t newTag[] = {0x5A, 0xC1, 0, 0};
  std::memcpy(&again[tagAt], newTag, 4);
  EXPECT_EQ(ZuzStoredBytes(*table, &back, &old), again);
}

// The ID member of an engine class: a tag member 'ID  ' up to version 0x501,
// a Long with the object-ID tag from 0x600 on; versions in between hold none.
std::unique_ptr<CZuzRecordMember> IdentityTable(int32_t offset) {
  auto* old = new CZuzFormatMember(new CZuzTagMember(offset, 0x49442020, "ID"), 0, 0xFFFFFFFF, 0, 0x501);
  auto* current = new CZuzFormatMember(CZuzMember::Create(0x5AC0, offset, 0x5AC10000, "ID"), 0, 0xFFFFFFFF,
                                       0x600, 0xFFFFFFFF, old);
  return std::make_unique<CZuzRecordMember>(current);
}

TEST(ZuzRecordLayout, FormatMembersFollowTheVersion) {
  const auto table = IdentityTable(0);
  const auto* member = static_cast<const CZuzFormatMember*>(table->GetMembers());
  EXPECT_EQ(member->GetTag(), 0x5AC10000u);
  EXPECT_EQ(member->GetNextFormat()->GetTag(), 0x49442020u);

  uint32_t field = 0x11223344;
  struct Case {
    uint32_t version;
    Bytes bytes;
  } cases[] = {
      {0x400, {0x11, 0x22, 0x33, 0x44}},
      {0x501, {0x11, 0x22, 0x33, 0x44}},
      {0x502, {}},
      {0x550, {}},
      {0x5FF, {}},
      {0x600, {0x11, 0x22, 0x33, 0x44}},
      {0xFFFFFFFF, {0x11, 0x22, 0x33, 0x44}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    CZuzFormat& format = ZuzTestFormat(c.version);
    EXPECT_EQ(ZuzStoredBytes(*table, &field, &format), c.bytes);
    EXPECT_EQ(table->GetSize(&field, &format), c.bytes.size());
    uint32_t read = 0xABABABAB;
    EXPECT_EQ(ZuzReadStored(*table, &read, {0, 0, 0, 9}, &format), c.bytes.size());
    EXPECT_EQ(read, c.bytes.empty() ? 0xABABABABu : 9u);
  }

  // The family (base mark) is a range of its own.
  CZuzMember* inFamily = CZuzMember::Create(0x5AC0, 0, 0x5AC06666, "F");
  CZuzFormatMember familyOnly(inFamily, 3, 4, 0, 0xFFFFFFFF);
  EXPECT_EQ(&familyOnly.Select(&ZuzTestFormat(0x600, 4)), inFamily);
  EXPECT_EQ(&familyOnly.Select(&ZuzTestFormat(0x600, 3)), inFamily);
  EXPECT_EQ(&familyOnly.Select(&ZuzTestFormat(0x600, 0)), &CZuzMember::NoOp());
  EXPECT_EQ(&familyOnly.Select(nullptr), &CZuzMember::NoOp());
}

TEST(ZuzRecordLayout, TagsAndClassIDsOfOlderFiles) {
  CZuzTagMember tag(0, 0x58C17467, "Tag");
  uint32_t value = 0;
  ZuzReadStored(tag, &value, {'I', 'D', ' ', ' '}, &ZuzTestFormat(0x501));
  EXPECT_EQ(value, 0x5AC10000u);
  ZuzReadStored(tag, &value, {'I', 'D', ' ', ' '}, &ZuzTestFormat(0x600));
  EXPECT_EQ(value, 0x49442020u);
  ZuzReadStored(tag, &value, {0x12, 0x34, 0x56, 0x78}, &ZuzTestFormat(0x400));
  EXPECT_EQ(value, 0x12345678u);
  EXPECT_EQ(tag.GetDefaultValue(), kZuzNullTag);
  EXPECT_EQ(tag.GetKind(), kZuzTagDataType);

  CZuzClassIDMember classID(0, 0x5AC26373, "Class");
  int32_t id = 0;
  ZuzReadStored(classID, &id, {0xFF, 0xFF, 0xFF, 0xE6}, &ZuzTestFormat(0x5FF));  // old -26
  EXPECT_EQ(uint32_t(id), 0x84000000u);
  ZuzReadStored(classID, &id, {0x00, 0x00, 0x00, 0x07}, &ZuzTestFormat(0x5FF));
  EXPECT_EQ(uint32_t(id), 0x815A0097u);
  ZuzReadStored(classID, &id, {0x00, 0x00, 0x00, 0x07}, &ZuzTestFormat(0x600));
  EXPECT_EQ(id, 7);
  id = int32_t(0x84000000);
  EXPECT_EQ(ZuzStoredBytes(classID, &id, &ZuzTestFormat(0x501)), (Bytes{0x84, 0, 0, 0}));
}

int32_t ReadError(const CZuzMember& member, void* object, const Bytes& bytes, CZuzFormat* format = nullptr) {
  try {
    ZuzReadStored(member, object, bytes, format);
  } catch (const CZuzException& error) {
    return error.Code();
  }
  return 0;
}

TEST(ZuzRecordLayout, DamagedRecordsAreRefused) {
  const auto table = RecordTable();
  SRecord record;
  Fill(*table, record);
  const size_t countAt = 1;
  // A count above the three entries the array holds, and a negative one.
  for (uint8_t low : {4, 0xFF}) {
    Bytes file = kGolden600;
    file[countAt] = low == 0xFF ? 0xFF : 0;
    file[countAt + 1] = low;
    file.resize(file.size() + 6 * 8, 0x77);
    SRecord back;
    table->Initialize(&back);
    EXPECT_EQ(ReadError(*table, &back, file), kZuzErrNotDatabase) << int(low);
  }
  // Writing a count beyond the array is refused as well.
  record.count = 4;
  EXPECT_THROW(ZuzStoredBytes(*table, &record), CZuzException);
  record.count = 2;

  // A tag list holding more than four tags, or a negative count.
  CZuzOrderMember order(0, 0xEAC06F72, "Order");
  CZuzTagList tags;
  EXPECT_EQ(ReadError(order, &tags, {0x00, 0x05, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5}),
            kZuzErrNotDatabase);
  EXPECT_EQ(ReadError(order, &tags, {0xFF, 0xFE}), kZuzErrNotDatabase);
  EXPECT_EQ(tags.GetCount(), 0);
  EXPECT_EQ(ReadError(order, &tags, {0x00, 0x04, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4}), 0);
  EXPECT_EQ(tags.GetCount(), 4);

  // A select record whose key is cut off is refused and leaves the value
  // as it was.
  CZuzSelectMember select(0, 0xECC0736C, "Select");
  CZuzSelect value;
  EXPECT_NE(ReadError(select, &value, {0xFF, 0, 0, 0, 1, 0, 0, 0x5A, 0xC1, 0, 0}), 0);
  EXPECT_EQ(value.GetClassID(), 0x80000000u);
}

TEST(ZuzRecordLayout, ListsNestedTooDeeplyAreRefused) {
  CZuzTestDatabase database;
  CZuzMemoryStream& stream = database.Stream();
  const uint32_t mark = database.AllocateMark(64);
  {
    CZuzIOFocus focus(stream, mark, kZuzIOWrite);
    for (int i = 0; i < 11; ++i) stream.WriteShort(1, kZuzNullTag);
  }
  CZuzIOFocus focus(stream, mark, kZuzIORead);
  for (int level = 0; level < CZuzContainerStream::kMaxListLevels; ++level) stream.BeginList(pZuzListType);
  try {
    stream.BeginList(pZuzListType);
    FAIL() << "an eleventh level was read";
  } catch (const CZuzException& error) {
    EXPECT_EQ(error.Code(), kZuzErrNotDatabase);
  }
  // The refused level was not opened: ten levels close again.
  for (int level = 0; level < CZuzContainerStream::kMaxListLevels; ++level) {
    EXPECT_EQ(stream.GetListCount(), level == 0 ? 1 : 2);
    stream.EndList();
  }
  EXPECT_EQ(stream.GetListCount(), 0);
}

}  // namespace
