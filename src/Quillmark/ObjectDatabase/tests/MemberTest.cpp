// Member descriptors: making them by kind, class tables and their look-ups,
// the look-up cache, characters and marks, the comparison rules of typed
// members and the text members.
#include "ZuzConvert.h"
#include "ZuzEngine.h"
#include "ZuzError.h"
#include "ZuzFormat.h"
#include "ZuzKey.h"
#include "ZuzMember.h"
#include "ZuzOrderMember.h"
#include "ZuzRecordMember.h"
#include "ZuzRelated.h"
#include "ZuzRootMembers.h"
#include "ZuzStream.h"
#include "ZuzString.h"
#include "ZuzStringMember.h"
#include "ZuzTestRecords.h"
#include "ZuzTypeMember.h"
#include "ZuzTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A stream that is not a container stream: values in memory order, one
// after the other.
class PlainStream : public CZuzStream {
 public:
  Bytes bytes;
  // Reading and writing share this one position, so whoever wants to read back what was written
  // has to set the mark back first.
  uint32_t mark = 0;

  uint32_t GetClassID() override { return 0x87000099; }
  uint32_t GetMark() override { return mark; }
  void SetMark(uint32_t newMark) override { mark = newMark; }
  void ReadChunk(void* destination, uint32_t length) override {
    // The check comes before the copy, so a read past the end changes neither the destination nor
    // the mark.
    if (mark + length > bytes.size()) ZuzThrowError(EIO, kZuzMsgReadFailed);
    std::memcpy(destination, bytes.data() + mark, length);
    mark += length;
  }
  void WriteChunk(const void* source, uint32_t length) override {
    // The vector grows just far enough for the chunk and never shrinks: with 6 bytes held, writing
    // 4 at mark 4 makes it 8 long and overwrites the last two.
    if (mark + length > bytes.size()) bytes.resize(mark + length);
    std::memcpy(bytes.data() + mark, source, length);
    mark += length;
  }
};

// Returns the code of the engine exception that the action throws, or 0 if it throws nothing.
// Exceptions of other types pass through to the test framework.
int32_t ThrownCode(const std::function<void()>& action) {
  try {
    action();
  } catch (const CZuzException& error) {
    return error.Code();
  }
  return 0;
}

TEST(ZuzMember, CreateMakesTheDescriptorOfEachKind) {
  // The reported kind can differ from the requested one: 0x54C0 answers as 0x56C0, 0x5AC1 as
  // 0x5AC0, and 0xE4C0 as 0x9CC0. The tag is kept as it was given, so a member's kind must be
  // asked of the member and not read from its tag.
  struct Case {
    uint16_t kind;
    uint16_t reportedKind;
    uint32_t size;  // in the 0x600 format
  } cases[] = {
      {0x50C0, 0x50C0, 1},   {0x52C0, 0x52C0, 1},   {0x54C0, 0x56C0, 2},   {0x56C0, 0x56C0, 2},
      {0x58C0, 0x58C0, 4},   {0x5AC0, 0x5AC0, 4},   {0x5AC1, 0x5AC0, 4},   {0x5AC2, 0x5AC2, 4},
      {0x5EC0, 0x5EC0, 8},   {0x64C0, 0x64C0, 4},   {0x68C0, 0x68C0, 8},   {0x6CC0, 0x6CC0, 10},
      {0x94C0, 0x95C0, 255}, {0x9CC0, 0x9CC0, 255}, {0xE4C0, 0x9CC0, 255}, {0xB4C0, 0xB5C0, 510},
      {0xEAC0, 0xEAC0, 20},  {0xECC0, 0xECC0, 29},  {0xF2C0, 0xF2C0, 4},
  };
  CZuzFormat& format = ZuzTestFormat(0x600);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::unique_ptr<CZuzMember> member(CZuzMember::Create(c.kind, 0, uint32_t(c.kind) << 16 | 0x6162, "M"));
    EXPECT_EQ(member->GetKind(), c.reportedKind);
    // The data type is the upper byte of the reported kind, not of the requested one: a member
    // made as 0x94C0 reports 0x95C0 and so has type 0x95.
    EXPECT_EQ(member->GetDataType(), c.reportedKind >> 8);
    EXPECT_EQ(member->GetSize(nullptr, &format), c.size);
    EXPECT_EQ(member->GetTag(), uint32_t(c.kind) << 16 | 0x6162);
    EXPECT_STREQ(member->GetLabel(), "M");
  }
  // Kinds nobody makes, and kinds whose module has not registered them.
  for (uint16_t kind : {0x1234, 0x30C0, 0x58C1, 0x7AC0})
    EXPECT_EQ(ThrownCode([&] { delete CZuzMember::Create(kind, 0, 0, "X"); }), kZuzErrUnknownDataType);
  // This has to come after the loop above, which expects 0x7AC0 to be unknown. The cast gives the
  // lambda the return type CZuzMember*, since it would otherwise be deduced as a pointer to the
  // derived class.
  CZuzMember::RegisterKind(0x7AC0, [](uint16_t, int32_t offset, uint32_t tag, const char* label) {
    return static_cast<CZuzMember*>(new CZuzVoidMember(offset, tag, label));
  });
  std::unique_ptr<CZuzMember> registered(CZuzMember::Create(0x7AC0, 4, 0x7AC00001, "R"));
  EXPECT_EQ(registered->GetTag(), 0x7AC00001u);
  EXPECT_EQ(registered->GetOffset(), 4);
}

// Typed and text members make keys of their own value type, with the null
// tag; other kinds make none.
TEST(ZuzMember, NewKeyIsOfTheMembersValueType) {
  // The expected class ID is 0x82 followed by the data type that the member reports. So 0x5AC0
  // gives 0x825A0000, but 0x94C0 gives 0x82950000 because its member reports type 0x95.
  const struct {
    uint16_t kind;
    uint32_t keyClassID;  // 0 for no key
  } cases[] = {
      {0x50C0, 0x82500000}, {0x56C0, 0x82560000}, {0x58C0, 0x82580000}, {0x5AC0, 0x825A0000},
      {0x5EC0, 0x825E0000}, {0x64C0, 0x82640000}, {0x68C0, 0x82680000}, {0x6CC0, 0x826C0000},
      {0x94C0, 0x82950000}, {0xB4C0, 0x82B50000}, {0x9CC0, 0x829C0000}, {0xF2C0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    std::unique_ptr<CZuzMember> member(CZuzMember::Create(c.kind, 0, uint32_t(c.kind) << 16 | 0x6162, "M"));
    TZuzSwizzler<CZuzKeyBase> key(member->NewKey());
    if (c.keyClassID == 0) {
      EXPECT_EQ(key.Get(), nullptr);
      continue;
    }
    ASSERT_NE(key.Get(), nullptr);
    EXPECT_EQ(key->GetClassID(), c.keyClassID);
    EXPECT_EQ(key->GetTag(), kZuzNullTag);
  }
}

TEST(ZuzMember, NoOpAndTheSharedList) {
  CZuzMember& noOp = CZuzMember::NoOp();
  EXPECT_STREQ(noOp.GetLabel(), "NoOp");
  EXPECT_EQ(noOp.GetTag(), kZuzNullTag);
  EXPECT_EQ(noOp.GetOffset(), 0);
  int32_t value = 5;
  EXPECT_FALSE(noOp.GetValue(&value, kZuzLongType, &value));
  // Writing the no-op member adds no bytes at all, unlike a typed member without a field, which
  // still writes zeros for its size.
  EXPECT_EQ(ZuzStoredBytes(noOp, &value), Bytes{});

  CZuzMember::Share(new CZuzRecordMember(CZuzMember::Create(0x5AC0, 0, 0x5AC00001, "A")));
  CZuzMember::Share(new CZuzRecordMember);
  // The shared records go with the metaclass tables that name them: both
  // records and the member are destroyed (checked under ASan).
  ZuzFreeEngineTables();
  CZuzMember::FreeShared();
}

// A plain struct without bases or virtual functions, so that offsetof is well defined for each
// field. The levels exist only in the way the table below is put together.
struct SThreeLevels {
  int32_t a, b;  // root class
  int16_t c;     // middle class
  char d[8];     // derived class (maxLength 7)
  double e;
};

// Builds the table of a class of three levels as classes do: the most
// derived class first, each handing the record to its parent's builder.
CZuzRecordMember* ThreeLevelTable() {
  // The length 7 is one less than the array d[8], which leaves room for the terminator. Passing 8
  // here would let a full text end outside the array.
  CZuzMember* d = new CZuzStringMember(offsetof(SThreeLevels, d), 0x94C06464, "D", 7);
  d->SetNext(CZuzMember::Create(0x68C0, offsetof(SThreeLevels, e), 0x68C06565, "E"));
  CZuzRecordMember* record = CZuzRecordMember::AddMembers(d, nullptr);
  // Each call puts its chain in front of what the record already holds and hands the record back.
  // After D, E come C, D, E and finally A, B, C, D, E, so root members lead although they are
  // added last.
  record = CZuzRecordMember::AddMembers(
      CZuzMember::Create(0x56C0, offsetof(SThreeLevels, c), 0x56C06363, "C"), record);
  CZuzMember* a = CZuzMember::Create(0x5AC0, offsetof(SThreeLevels, a), 0x5AC06161, "A");
  a->SetNext(CZuzMember::Create(0x5AC0, offsetof(SThreeLevels, b), 0x5AC06262, "B"));
  return CZuzRecordMember::AddMembers(a, record);
}

TEST(ZuzRecordMember, ClassTablesListRootMembersFirst) {
  std::unique_ptr<CZuzRecordMember> table(ThreeLevelTable());
  const uint32_t expected[] = {0x5AC06161, 0x5AC06262, 0x56C06363, 0x94C06464, 0x68C06565};
  for (int32_t i = 0; i < 5; ++i) {
    // The call gets a copy, so the loop counter stays intact whatever happens to the argument.
    int32_t index = i;
    EXPECT_EQ(table->GetTagAt(index), expected[i]);
  }
  int32_t beyond = 5;
  EXPECT_EQ(table->GetTagAt(beyond), kZuzNullTag);
  EXPECT_EQ(table->GetKind(), kZuzNullDataType);

  // The answer comes from the member and not from the tag: the tag starts with 0x94C0, yet the
  // type is 0x95. An unknown tag is no error and gives the null kind, type 0 and a null label.
  EXPECT_EQ(table->GetMemberKind(0x94C06464), kZuzStringPtrDataType);
  EXPECT_EQ(table->GetMemberDataType(0x94C06464), 0x95);
  EXPECT_EQ(table->GetMemberKind(0x11223344), kZuzNullDataType);
  EXPECT_EQ(table->GetMemberDataType(0x11223344), 0);
  EXPECT_STREQ(table->GetMemberLabel(0x56C06363), "C");
  EXPECT_EQ(table->GetMemberLabel(0x11223344), nullptr);
  CZuzString label;
  EXPECT_TRUE(table->CopyMemberLabel(0x68C06565, label));
  EXPECT_STREQ(label, "E");
  EXPECT_FALSE(table->CopyMemberLabel(0x11223344, label));
  EXPECT_EQ(table->FindMemberByLabel("B")->GetTag(), 0x5AC06262u);
  EXPECT_EQ(table->FindMemberByLabel("Z"), nullptr);
  EXPECT_EQ(table->FindByOffset(offsetof(SThreeLevels, c))->GetTag(), 0x56C06363u);
  EXPECT_EQ(table->FindByOffset(1000), nullptr);

  // Writing walks the chain in the same order.
  SThreeLevels object{};
  table->Initialize(&object);
  object.a = 1;
  object.b = 2;
  object.c = 3;
  std::strcpy(object.d, "dd");
  object.e = 1.0;
  // Numbers are stored high byte first and without the padding of the struct: 4 bytes for a, 4 for
  // b, 2 for c, 7 for d and 8 for e make 25. The text takes its maximum length of 7, not the 8 of
  // the array, and is filled up with zeros; 1.0 begins with 3F F0.
  const Bytes expectedBytes = {0, 0, 0, 1, 0,    0,    0, 2, 0, 3, 'd', 'd', 0,
                               0, 0, 0, 0, 0x3F, 0xF0, 0, 0, 0, 0, 0,   0};
  EXPECT_EQ(ZuzStoredBytes(*table, &object), expectedBytes);
  EXPECT_EQ(table->GetSize(&object, &ZuzTestFormat(0x600)), expectedBytes.size());

  EXPECT_TRUE(table->RemoveMember(0x56C06363));
  EXPECT_FALSE(table->RemoveMember(0x56C06363));
  EXPECT_EQ(table->FindMember(0x56C06363), nullptr);

  CZuzRecordMember empty;
  EXPECT_EQ(empty.FindMember(0x5AC06161), nullptr);
  EXPECT_EQ(empty.GetMembers(), nullptr);
  int32_t index = 0;
  EXPECT_EQ(empty.GetTagAt(index), kZuzNullTag);
  // With an explicit tag whose upper half is 0 the record reports the pointer kind, while the
  // table above, built without a tag of its own, reports the null kind.
  CZuzRecordMember pointerKind(nullptr, 0, 0x000000C0);
  EXPECT_EQ(pointerKind.GetKind(), kZuzPointerDataType);
}

TEST(ZuzRecordMember, SetSubValueKeepsALookUpCache) {
  std::unique_ptr<CZuzRecordMember> table(ThreeLevelTable());
  SThreeLevels object{};
  CZuzMember* a = table->FindMember(0x5AC06161);
  CZuzMember* e = table->FindMember(0x68C06565);

  const int32_t seven = 7;
  // The value is converted on its way in: a Long 7 lands in the double field as 7.0. A successful
  // look-up also puts the member at the head of the cache.
  EXPECT_TRUE(table->SetSubValue(&object, 0x68C06565, kZuzLongType, &seven));
  EXPECT_EQ(object.e, 7.0);
  EXPECT_EQ(table->GetLastFound(), e);
  EXPECT_TRUE(table->SetSubValue(&object, 0x5AC06161, kZuzLongType, &seven));
  EXPECT_EQ(table->GetLastFound(), a);
  EXPECT_EQ(a->GetNextFound(), e);
  // A member found in the cache keeps its place.
  EXPECT_TRUE(table->SetSubValue(&object, 0x68C06565, kZuzLongType, &seven));
  // E was already cached behind A, and being found there does not move it to the front. The cache
  // is therefore ordered by first look-up, not by latest use.
  EXPECT_EQ(table->GetLastFound(), a);
  EXPECT_FALSE(table->SetSubValue(&object, 0x11223344, kZuzLongType, &seven));
  EXPECT_EQ(table->GetLastFound(), a);
  // Removing a cached member takes it out of the cache too.
  EXPECT_TRUE(table->RemoveMember(0x5AC06161));
  // If removal left A in the cache, the next look-up would start at a member that is no longer in
  // the table. With A unlinked, E moves up to the head.
  EXPECT_EQ(table->GetLastFound(), e);
  EXPECT_TRUE(table->SetSubValue(&object, 0x68C06565, kZuzLongType, &seven));
}

TEST(ZuzRecordMember, ComplexMembersAreChained) {
  struct SEntry {
    int32_t id;
  };
  struct SHolder {
    int16_t count;
    int32_t plain;
    SEntry entries[2];
    int32_t nested;
  };
  CZuzMember* count = CZuzMember::Create(0x56C0, offsetof(SHolder, count), 0x4E4E636E, "Entry Count");
  // The 2 is the number of places in the array. The record describes one entry, so its offsets
  // count from the start of that entry and not from the holder: the ID has offset 0 in every
  // entry.
  auto* list =
      new TZuzListMember<SEntry>(offsetof(SHolder, entries), 0x4E4E6574, "Entries", 2,
                                 new CZuzRecordMember(CZuzMember::Create(0x5AC1, 0, 0x5AC10000, "ID")));
  // The list takes its number of used entries from this member. The count stands before the list
  // in the chain, so its stored value also precedes the entries.
  list->SetCountMember(count);
  auto* nested = new CZuzRecordMember(CZuzMember::Create(0x5AC0, 0, 0x5AC06E6E, "N"),
                                      offsetof(SHolder, nested), 0xE0C00001, "Nested");
  count->SetNext(CZuzMember::Create(0x5AC0, offsetof(SHolder, plain), 0x5AC07070, "P"));
  count->GetNext()->SetNext(list);
  list->SetNext(nested);
  CZuzRecordMember table(count);
  // The second chain links only the complex members and skips the count and P, which stand before
  // the list in the full chain.
  EXPECT_EQ(table.GetFirstComplex(), list);
  EXPECT_EQ(list->GetNextComplex(), nested);
  EXPECT_EQ(nested->GetNextComplex(), nullptr);
  EXPECT_EQ(nested->GetKind(), 0xE0C0);

  // A list reads and writes only the entries in use.
  SHolder holder{};
  holder.count = 1;
  holder.entries[0].id = 9;
  holder.entries[1].id = 8;
  holder.nested = 5;
  // With a count of 1 the result is 14 bytes: 0 1 for the count, four zeros for plain, 0 0 0 9 for
  // the first entry and 0 0 0 5 for nested. The 8 in the second entry is left out.
  const Bytes stored = ZuzStoredBytes(table, &holder);
  EXPECT_EQ(stored, (Bytes{0, 1, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 5}));
  int32_t id = 0;
  // Access to an entry is limited by the size of the array, not by the count: index 1 works
  // although only one entry is in use, and index 2 is refused.
  EXPECT_TRUE(list->GetEntryValue(&holder, 1, 0x5AC10000, kZuzLongType, &id));
  EXPECT_EQ(id, 8);
  EXPECT_FALSE(list->GetEntryValue(&holder, 2, 0x5AC10000, kZuzLongType, &id));
  EXPECT_FALSE(list->GetEntryValue(&holder, 0, 0x5AC10001, kZuzLongType, &id));
  const int32_t three = 3;
  EXPECT_TRUE(list->SetEntryValue(&holder, 1, 0x5AC10000, kZuzLongType, &three));
  EXPECT_EQ(holder.entries[1].id, 3);
  const void* address = nullptr;
  // Asked for the list type, the member gives the address of the array inside the holder and
  // copies no entries. Other types are refused.
  EXPECT_TRUE(list->GetValue(&holder, kZuzListType, &address));
  EXPECT_EQ(address, &holder.entries);
  EXPECT_FALSE(list->GetValue(&holder, kZuzLongType, &address));
  // The size covers the whole array, 2 times 4 bytes, even though the count is 1 and writing
  // stored a single entry.
  EXPECT_EQ(list->GetSize(&holder, &ZuzTestFormat(0x600)), 8u);
}

// A complex member that notes every owner it is given, with the field.
class CNotingMember : public CZuzComplexMember {
 public:
  using Notes = std::vector<std::pair<const CZuzRelatedObject*, const void*>>;
  // The tag is made from the offset, so members in one table need different offsets to be told
  // apart: offset 48 gives 0x4E4F0030. The notes are held by reference and must outlive the
  // member.
  CNotingMember(int32_t offset, Notes& notes)
      : CZuzComplexMember(offset, 0x4E4F0000 + uint32_t(offset), "Noting"), m_notes(notes) {}
  // The value methods do nothing, so a call to SetOwner is the only thing that leaves a trace.
  bool GetDefault(uint8_t, void*) const override { return false; }
  const void* GetDefaultAddress() const override { return nullptr; }
  bool GetValue(const void*, uint8_t, void*) const override { return false; }
  bool SetValue(void*, uint8_t, const void*) const override { return false; }
  void CopyValue(void*, CZuzRelatedObject*, const void*) const override {}
  void SetOwner(void* object, CZuzRelatedObject* owner) const override {
    m_notes.emplace_back(owner, GetAddress(object));
  }

 private:
  Notes& m_notes;
};

// A record gives its owner to every complex member that can take it, in
// chain order: directly, through delegates and nested records; delegates
// of members that are not complex take nothing. Removing and adding
// members keeps the list in step.
TEST(ZuzRecordMember, OwnersReachEveryComplexMemberThatTakesThem) {
  // Declared before the table, the notes are destroyed after it, so the references held by the
  // members stay valid to the end.
  CNotingMember::Notes notes;
  auto* plain = CZuzMember::Create(0x5AC0, 0, 0x5AC07070, "P");
  auto* first = new CNotingMember(8, notes);
  auto* transientPlain = new CZuzTransientMember(CZuzMember::Create(0x5AC0, 4, 0x5AC07171, "Q"));
  auto* delegated = new CZuzDelegateMember(new CNotingMember(16, notes));
  auto* transientNoting = new CZuzTransientMember(new CNotingMember(24, notes));
  auto* nested = new CZuzRecordMember(new CNotingMember(4, notes), 32, 0xE0C00002, "Nested");
  auto* nestedPlain =
      new CZuzRecordMember(CZuzMember::Create(0x5AC0, 0, 0x5AC07272, "R"), 40, 0xE0C00003, "Flat");
  plain->SetNext(first);
  first->SetNext(transientPlain);
  transientPlain->SetNext(delegated);
  delegated->SetNext(transientNoting);
  transientNoting->SetNext(nested);
  nested->SetNext(nestedPlain);
  // The offset 100 of the table is added to the offset of each member, and a nested record adds
  // its own as well. The object below has 160 bytes, which is enough for the highest address
  // noted, 100 + 48.
  CZuzRecordMember table(plain, 100);
  EXPECT_FALSE(transientPlain->TakesOwner());
  EXPECT_TRUE(delegated->TakesOwner());
  EXPECT_TRUE(transientNoting->TakesOwner());

  // The owner is only passed on, never used.
  char ownerBytes[8];
  auto* const owner = reinterpret_cast<CZuzRelatedObject*>(ownerBytes);
  char object[160];
  // Each run starts with empty notes and returns the noted fields as distances from the start of
  // the object, in the order in which they were given the owner.
  const auto given = [&] {
    notes.clear();
    table.SetOwner(object, owner);
    std::vector<int32_t> offsets;
    for (const auto& [to, field] : notes) {
      EXPECT_EQ(to, owner);
      offsets.push_back(int32_t(static_cast<const char*>(field) - object));
    }
    return offsets;
  };
  // These are 100 + 8, 100 + 16, 100 + 24 and, through the nested record, 100 + 32 + 4. The plain
  // member, the transient around a plain one and the flat nested record add nothing.
  EXPECT_EQ(given(), (std::vector<int32_t>{108, 116, 124, 136}));
  EXPECT_TRUE(table.RemoveMember(first->GetTag()));
  EXPECT_EQ(given(), (std::vector<int32_t>{116, 124, 136}));
  // The new member goes to the front of the chain, so its field at 100 + 48 is the first to get
  // the owner. The returned record is not needed because the table itself was passed in.
  CZuzRecordMember::AddMembers(new CNotingMember(48, notes), &table);
  EXPECT_EQ(given(), (std::vector<int32_t>{148, 116, 124, 136}));
  EXPECT_TRUE(table.RemoveMember(delegated->GetTag()));
  EXPECT_TRUE(table.RemoveMember(transientNoting->GetTag()));
  EXPECT_TRUE(table.RemoveMember(nested->GetTag()));
  EXPECT_TRUE(table.RemoveMember(0x4E4F0000 + 48));
  EXPECT_EQ(given(), (std::vector<int32_t>{}));
  EXPECT_NE(table.GetFirstComplex(), nullptr) << "the members that take no owner stay complex";
}

TEST(ZuzCharMember, OnlyCharacters) {
  CZuzCharMember member(0, 0x52C06363, "Char");
  char field = 'A';
  int32_t out = -1;
  EXPECT_FALSE(member.GetValue(&field, kZuzLongType, &out));
  EXPECT_EQ(out, -1);
  // Only the default converts to a number; reading the field as a Long was refused just before and
  // left out at -1.
  EXPECT_TRUE(member.GetDefault(kZuzLongType, &out));
  EXPECT_EQ(out, 0);
  // 66 is the code of 'B', so a conversion would show up as a changed field.
  const int32_t number = 66;
  EXPECT_FALSE(member.SetValue(&field, kZuzLongType, &number));
  EXPECT_EQ(field, 'A');
  const char b = 'B';
  EXPECT_TRUE(member.SetValueIfChanged(&field, kZuzCharType, &b));
  EXPECT_FALSE(member.SetValueIfChanged(&field, kZuzCharType, &b));
  EXPECT_EQ(ZuzStoredBytes(member, &field), Bytes{'B'});
  char read = 0;
  EXPECT_EQ(ZuzReadStored(member, &read, {'Z'}), 1u);
  EXPECT_EQ(read, 'Z');
}

TEST(ZuzMarkMember, StoredOnlyOnContainerStreams) {
  CZuzMarkMember member(0, pZuzMarkType, "Database Mark");
  uint32_t field = 0x1000;
  EXPECT_EQ(ZuzStoredBytes(member, &field), (Bytes{0, 0, 0x10, 0}));
  // With 8-byte marks the four bytes of the value come first and four zeros follow, so the stored
  // form is not a 64-bit number with its high byte first.
  EXPECT_EQ(ZuzStoredBytes(member, &field, &ZuzTestFormat(0x600, 0, 8)), (Bytes{0, 0, 0x10, 0, 0, 0, 0, 0}));
  EXPECT_EQ(member.GetSize(&field, &ZuzTestFormat(0x600, 0, 8)), 8u);

  PlainStream plain;
  member.Write(&field, plain);
  EXPECT_TRUE(plain.bytes.empty());
  // The stream holds no bytes, so any attempt to read some would throw. The member instead sets
  // the field to 0 without touching the stream.
  member.Read(&field, plain, nullptr);
  EXPECT_EQ(field, 0u);

  // Mark, ULong and Long pass unchanged; other types are refused.
  field = 0xFFFFFFF0;
  int32_t asLong = 0;
  EXPECT_TRUE(member.GetValue(&field, kZuzLongType, &asLong));
  // The bits are passed on as they are: 0xFFFFFFF0 read as a signed 32-bit number is -16.
  EXPECT_EQ(asLong, -16);
  double asDouble = 3;
  EXPECT_FALSE(member.GetValue(&field, kZuzDoubleType, &asDouble));
  EXPECT_EQ(asDouble, 3);
  const uint32_t same = 0xFFFFFFF0;
  EXPECT_FALSE(member.SetValueIfChanged(&field, kZuzMarkType, &same));
}

TEST(ZuzMember, MembersWithoutAFieldLeaveTheObjectAlone) {
  // Every kind with a negative offset, in a record over a heap object whose
  // bytes before its start would be caught by the address sanitizer.
  const uint16_t kinds[] = {0x50C0, 0x52C0, 0x56C0, 0x58C0, 0x5AC0, 0x5AC2, 0x5EC0, 0x64C0,
                            0x68C0, 0x6CC0, 0x94C0, 0x9CC0, 0xB4C0, 0xEAC0, 0xECC0, 0xF2C0};
  CZuzMember* first = nullptr;
  CZuzMember* last = nullptr;
  for (uint16_t kind : kinds) {
    // An offset of -1 marks a member without a field. In the statement below both arms of the
    // conditional must have type void, hence the cast around the assignment that starts the chain.
    CZuzMember* member = CZuzMember::Create(kind, -1, uint32_t(kind) << 16 | 0x7878, "Gone");
    (last ? last->SetNext(member) : void(first = member));
    last = member;
  }
  CZuzRecordMember table(first);
  auto object = std::make_unique<int32_t>(0x12345678);
  auto copy = std::make_unique<int32_t>(0x12345678);
  table.Initialize(object.get());
  table.CopyValue(copy.get(), nullptr, object.get());
  // The buffer serves as destination for GetValue and as source for SetSubValue and Differs, so it
  // is zeroed and larger than the 510 bytes of the longest kind here.
  char out[600] = {};
  for (uint16_t kind : kinds) {
    const uint32_t tag = uint32_t(kind) << 16 | 0x7878;
    const CZuzMember* member = table.FindMember(tag);
    EXPECT_FALSE(member->GetValue(object.get(), member->GetDataType(), out)) << kind;
    EXPECT_FALSE(table.SetSubValue(object.get(), tag, member->GetDataType(), out)) << kind;
    // A missing field never counts as a difference: Differs answers false and Equal answers true,
    // whatever the objects hold.
    EXPECT_FALSE(member->Differs(object.get(), member->GetDataType(), out)) << kind;
    EXPECT_TRUE(member->Equal(object.get(), copy.get())) << kind;
  }
  EXPECT_EQ(*object, 0x12345678);
  EXPECT_EQ(*copy, 0x12345678);
}

// ---- typed members ------------------------------------------------------------

TEST(ZuzTypeMember, ComparisonRules) {
  TZuzTypeMember<PZuzBooleanType> boolean(0, pZuzBooleanType, "B");
  const int32_t one = 1, twoFiftyFive = 255;
  // Both values mean true, but the fields are compared as numbers, so 1 and 255 are different.
  EXPECT_FALSE(boolean.Equal(&one, &twoFiftyFive));
  EXPECT_TRUE(boolean.Differs(&one, kZuzBooleanType, &twoFiftyFive));

  TZuzTypeMember<PZuzDoubleType> real(0, pZuzDoubleType, "D");
  const double nan = std::numeric_limits<double>::quiet_NaN(), zero = 0.0, negativeZero = -0.0, two = 2.0;
  EXPECT_TRUE(real.Equal(&zero, &negativeZero));
  EXPECT_FALSE(real.Differs(&zero, kZuzDoubleType, &negativeZero));
  // Differs treats a NaN as no different from any number, in both directions, while
  // SetValueIfChanged below reports a change even from NaN to NaN. The two must not be swapped for
  // each other in code that may meet a NaN.
  EXPECT_FALSE(real.Differs(&nan, kZuzDoubleType, &two));
  EXPECT_FALSE(real.Differs(&two, kZuzDoubleType, &nan));
  EXPECT_TRUE(real.Differs(&zero, kZuzDoubleType, &two));
  double field = nan;
  EXPECT_TRUE(real.SetValueIfChanged(&field, kZuzDoubleType, &nan));  // a NaN always counts as a change
  field = 0.0;
  EXPECT_FALSE(real.SetValueIfChanged(&field, kZuzDoubleType, &negativeZero));

  TZuzTypeMember<PZuzFloatType> single(0, pZuzFloatType, "F");
  const float fz = 0.0f, fnz = -0.0f;
  EXPECT_TRUE(single.Equal(&fz, &fnz));

  TZuzTypeMember<PZuzLongLongType> big(0, pZuzLongLongType, "L");
  // The only set bit of 1 is in the lower half and that of 2^32 in the upper one, so a comparison
  // has to take in all 64 bits.
  const int64_t low = 1, high = int64_t(1) << 32;
  EXPECT_FALSE(big.Equal(&low, &high));
  EXPECT_TRUE(big.Differs(&low, kZuzLongLongType, &high));

  std::unique_ptr<CZuzMember> shortMember(CZuzMember::Create(0x54C0, 0, 0x54C0666C, "fl"));
  int16_t flags = 0x20;
  const int16_t same = 0x20;
  EXPECT_FALSE(shortMember->SetValueIfChanged(&flags, kZuzShortType, &same));
  EXPECT_EQ(flags, 0x20);
  const int32_t other = 0x21;
  EXPECT_TRUE(shortMember->SetValueIfChanged(&flags, kZuzLongType, &other));
  EXPECT_EQ(flags, 0x21);
}

TEST(ZuzTypeMember, StoredForms) {
  TZuzTypeMember<PZuzBooleanType> boolean(0, pZuzBooleanType, "B");
  // A boolean takes four bytes in memory but one in the file. True is stored as 0xFF, and any
  // stored byte other than 0 reads back as 1, so 0x80 becomes 1 and is written as 0xFF next time.
  int32_t flag = 1;
  EXPECT_EQ(ZuzStoredBytes(boolean, &flag), Bytes{0xFF});
  for (uint8_t stored : {0x01, 0x80, 0xFF}) {
    flag = 0;
    ZuzReadStored(boolean, &flag, {stored});
    EXPECT_EQ(flag, 1);
  }
  ZuzReadStored(boolean, &flag, {0});
  EXPECT_EQ(flag, 0);

  std::unique_ptr<CZuzMember> ushort(CZuzMember::Create(0x54C0, 0, 0x54C0666C, "fl"));
  uint16_t word = 0xC020;
  EXPECT_EQ(ZuzStoredBytes(*ushort, &word), (Bytes{0xC0, 0x20}));
  EXPECT_EQ(ZuzReadStored(*ushort, &word, {0x12, 0x34}), 2u);
  EXPECT_EQ(word, 0x1234);

  // Without a field the member writes zero and drops what it reads.
  TZuzTypeMember<PZuzLongType> noField(-1, 0x5AC06E66, "NoField");
  int32_t untouched = 77;
  EXPECT_EQ(ZuzStoredBytes(noField, &untouched), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(ZuzReadStored(noField, &untouched, {0, 0, 0, 9}), 4u);
  EXPECT_EQ(untouched, 77);

  // Conversions on the way out; unknown types answer false.
  TZuzTypeMember<PZuzLongType> number(0, pZuzLongType, "N");
  int32_t field = -3;
  double asDouble = 0;
  EXPECT_TRUE(number.GetValue(&field, kZuzDoubleType, &asDouble));
  EXPECT_EQ(asDouble, -3.0);
  int32_t out = 5;
  // A refused type leaves the destination as it was, so callers can preset a fallback value.
  EXPECT_FALSE(number.GetValue(&field, 7, &out));
  EXPECT_EQ(out, 5);
  char text[kZuzTextRoom];
  EXPECT_TRUE(number.GetValue(&field, kZuzStringType, text));
  EXPECT_STREQ(text, "-3");
  EXPECT_TRUE(number.SetValue(&field, kZuzStringType, "12"));
  EXPECT_EQ(field, 12);
}

TEST(ZuzTypeMember, LongDoublesComeBackExactly) {
  TZuzTypeMember<PZuzLongDoubleType> member(0, pZuzLongDoubleType, "X");
  std::mt19937_64 random(5);
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                -1.5,
                                1e-300,
                                1e300,
                                4.9e-324,
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::min()};
  for (int i = 0; i < 500; ++i) {
    // Random bits, not random numbers, are used so that the values spread over all exponents.
    // Infinities and NaNs are dropped, and the fixed seed gives the same values on every run.
    const uint64_t bits = random();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (std::isfinite(d)) values.push_back(d);
  }
  for (double value : values) {
    const Bytes stored = ZuzStoredBytes(member, &value);
    ASSERT_EQ(stored.size(), 10u);
    double back = 0;
    ZuzReadStored(member, &back, stored);
    // The bytes are compared because == would take -0.0 for 0.0 and miss a lost sign. The field is
    // a double although the stored form has 10 bytes.
    ASSERT_EQ(std::memcmp(&back, &value, sizeof back), 0) << value;
  }
}

// ---- text members -------------------------------------------------------------

TEST(ZuzStringMember, StoredForms) {
  std::unique_ptr<CZuzMember> unicode(CZuzMember::Create(0xB4C0, 0, 0xB4C015D6, "Name"));
  EXPECT_EQ(unicode->GetKind(), 0xB5C0);
  char16_t name[256];
  unicode->Initialize(name);
  EXPECT_TRUE(unicode->SetValue(name, kZuzUnicodeType, u"Ab"));
  const Bytes stored = ZuzStoredBytes(*unicode, name);
  ASSERT_EQ(stored.size(), 510u);
  // Unicode units are stored low byte first, unlike the numbers above: 'A' is 41 00. The 510 bytes
  // are 255 units of two bytes, and the array has one unit more for the terminator.
  EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 6), (Bytes{0x41, 0, 0x62, 0, 0, 0}));

  std::unique_ptr<CZuzMember> native(CZuzMember::Create(0x9CC0, 0, 0x9CC0706E, "Native"));
  CZuzString text(std::string(254, 'n').c_str());
  Bytes bytes = ZuzStoredBytes(*native, &text);
  ASSERT_EQ(bytes.size(), 255u);
  EXPECT_EQ(bytes[0], 254);
  // The maximum counts the length byte too: 10 leaves room for 9 characters. In the same way the
  // 254 characters above fill 255 bytes.
  native->SetMaxLength(10);
  bytes = ZuzStoredBytes(*native, &text);
  EXPECT_EQ(bytes, Bytes({9, 'n', 'n', 'n', 'n', 'n', 'n', 'n', 'n', 'n'}));
  // A maximum of 300 is beyond what the member takes and leaves the 10 in force, while 0 brings
  // back the full 255.
  native->SetMaxLength(300);
  EXPECT_EQ(static_cast<CZuzNativeStringMember&>(*native).GetMaxLength(), 10);
  native->SetMaxLength(0);
  EXPECT_EQ(static_cast<CZuzNativeStringMember&>(*native).GetMaxLength(), 255);

  Bytes twenty(21, 'r');
  twenty[0] = 20;
  EXPECT_EQ(ZuzReadStored(*native, &text, twenty), 21u);
  EXPECT_EQ(std::string(text.Text()), std::string(20, 'r'));
  // A length beyond the member's maximum keeps the next fields in place.
  native->SetMaxLength(5);
  // All 21 bytes are consumed although only 4 characters fit, 5 less the length byte. Stopping
  // after the fourth would make the next member start in the middle of this text.
  EXPECT_EQ(ZuzReadStored(*native, &text, twenty), 21u);
  EXPECT_STREQ(text, "rrrr");

  CZuzNativeStringMember noField(-1, 0x9CC0706F, "NoField");
  // Without a field a native string is stored as a single length byte of 0, not as a run of zeros.
  // Reading still follows the stored length: 3 characters and their length byte make 4.
  EXPECT_EQ(ZuzStoredBytes(noField, &text), Bytes{0});
  EXPECT_EQ(ZuzReadStored(noField, &text, {3, 'a', 'b', 'c'}), 4u);
  EXPECT_STREQ(text, "rrrr");
}

TEST(ZuzStringMember, FullLengthTextsStayTerminated) {
  // Files may hold a text of the full length without a terminator; the
  // field keeps one character more and always ends with one.
  CZuzStringMember member(0, 0x94C07878, "Text", 5);
  char field[6];
  // Filling the field with '#' makes a missing terminator visible, as the sixth character would
  // otherwise happen to be 0.
  std::memset(field, '#', sizeof field);
  EXPECT_EQ(ZuzReadStored(member, field, {'a', 'b', 'c', 'd', 'e'}), 5u);
  EXPECT_STREQ(field, "abcde");
  EXPECT_TRUE(member.SetValue(field, kZuzStringType, "vwxyz-more"));
  EXPECT_STREQ(field, "vwxyz");
  // A text of full length is stored without a terminator: five characters, five bytes. Reading
  // therefore has to add the terminator itself.
  EXPECT_EQ(ZuzStoredBytes(member, field), (Bytes{'v', 'w', 'x', 'y', 'z'}));
  char out[6];
  EXPECT_TRUE(member.GetValue(field, kZuzStringType, out));
  EXPECT_STREQ(out, "vwxyz");

  CZuzUnicodeMember wide(0, 0xB4C07878, "Wide", 3);
  char16_t units[4] = {u'#', u'#', u'#', u'#'};
  EXPECT_EQ(ZuzReadStored(wide, units, {'a', 0, 'b', 0, 'c', 0}), 6u);
  EXPECT_EQ(std::u16string(units), u"abc");

  // Without a field the fixed size is skipped and written as zeros.
  CZuzStringMember noField(-1, 0x94C07879, "NoField", 4);
  EXPECT_EQ(ZuzStoredBytes(noField, field), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(ZuzReadStored(noField, field, {'q', 'q', 'q', 'q'}), 4u);
  EXPECT_STREQ(field, "vwxyz");
  PlainStream plain;
  noField.Write(field, plain);
  // On a stream that is not a container the text member without a field writes nothing, while on
  // the container stream above it wrote its four zeros.
  EXPECT_TRUE(plain.bytes.empty());
}

TEST(ZuzStringMember, ChangesAndComparisons) {
  CZuzStringMember member(0, 0x94C07878, "Text");
  // With no length given the member takes up to 255 characters, so the field needs 256.
  char field[256];
  member.Initialize(field);
  EXPECT_STREQ(field, "");
  EXPECT_TRUE(member.SetValueIfChanged(field, kZuzStringType, "name"));
  EXPECT_FALSE(member.SetValueIfChanged(field, kZuzStringType, "name"));
  EXPECT_TRUE(member.Differs(field, kZuzStringType, "other"));
  EXPECT_FALSE(member.Differs(field, kZuzStringType, "name"));
  const int32_t number = 42;
  // Text members convert numbers both ways: 42 becomes "42", and the text is parsed again when a
  // Short is asked for.
  EXPECT_TRUE(member.SetValue(field, kZuzLongType, &number));
  EXPECT_STREQ(field, "42");
  int16_t back = 0;
  EXPECT_TRUE(member.GetValue(field, kZuzShortType, &back));
  EXPECT_EQ(back, 42);

  // The Unicode and native members tell changed texts from unchanged ones.
  CZuzUnicodeMember wide(0, 0xB4C07878, "Wide");
  char16_t units[256];
  wide.Initialize(units);
  EXPECT_TRUE(wide.SetValueIfChanged(units, kZuzUnicodeType, u"x"));
  EXPECT_FALSE(wide.SetValueIfChanged(units, kZuzUnicodeType, u"x"));
  EXPECT_TRUE(wide.Differs(units, kZuzUnicodeType, u"y"));
  EXPECT_FALSE(wide.Differs(units, kZuzUnicodeType, u"x"));
  // The byte E9 of the 8-bit text becomes the single unit U+00E9, so it is not taken as part of a
  // UTF-8 sequence.
  EXPECT_TRUE(wide.SetValue(units, kZuzStringType, "caf\xE9"));
  EXPECT_EQ(std::u16string(units), u"caf\u00E9");

  CZuzNativeStringMember native(0, 0x9CC07878, "Native");
  CZuzString text;
  EXPECT_TRUE(native.SetValueIfChanged(&text, kZuzStringType, "abc"));
  EXPECT_FALSE(native.SetValueIfChanged(&text, kZuzStringType, "abc"));
  // Native members compare the text that the string objects hold: "abd" differs from "abc" in its
  // last letter, and a copy held by another object counts as equal.
  const CZuzString other("abd");
  EXPECT_TRUE(native.Differs(&text, kZuzNativeStringType, &other));
  CZuzString copy;
  native.CopyValue(&copy, nullptr, &text);
  EXPECT_TRUE(native.Equal(&copy, &text));
}

}  // namespace
