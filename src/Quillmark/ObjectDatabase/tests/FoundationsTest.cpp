// Engine foundations: names of types and codes, the engine string, byte
// reversal, raising errors, the environment and the format manager.
#include "ZuzEnvironment.h"
#include "ZuzError.h"
#include "ZuzFormat.h"
#include "ZuzString.h"
#include "ZuzSwap.h"
#include "ZuzTypes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// Calls the engine's basic services directly and compares their answers with fixed values. The
// name, string and byte reversal tests depend only on their arguments. The error and environment
// tests also read state that outlives a single call: the last error stays readable after its
// exception is caught, and the current environment follows construction and destruction. Within
// those tests the order of statements and the inner scopes are therefore part of what is checked.
TEST(ZuzNames, TypeCodesAndDataTypes) {
  CZuzString name;
  EXPECT_STREQ(ZuzTypeCodeName(kZuzLongType, name), "kZuzLongType");
  EXPECT_STREQ(ZuzTypeCodeName(kZuzOddIDSwizzlerType, name), "kZuzOddIDSwizzlerType");
  EXPECT_STREQ(ZuzTypeCodeName(7, name), "kZuzUnknownType");
  EXPECT_STREQ(ZuzTypeShortName(kZuzMarkType, name), "Mark");
  EXPECT_STREQ(ZuzTypeShortName(7, name), "Unknown ");
  EXPECT_STREQ(ZuzDataTypeName(kZuzIDDataType, name), "kZuzIDDataType");
  EXPECT_STREQ(ZuzDataTypeName(0x5AC7, name), "kZuzUnknownDataType");
  EXPECT_STREQ(ZuzTypeTagName(0x5AC00000, name), "pZuzLongType");
  EXPECT_STREQ(ZuzTypeTagName(pZuzTagType, name), "pZuzTagType");
  EXPECT_STREQ(ZuzTypeTagName(pZuzPseudoSetType, name), "pZuzPseudoSetType");
  EXPECT_STREQ(ZuzTypeTagName(kZuzNullTag, name), "pZuzUnknownTag");
  EXPECT_STREQ(ZuzTypeTagName(0x54C0666C, name), "pZuzUnknownTag");
}

// The value is read from its highest byte down, so 0x64617461 gives "data". Trailing spaces are
// dropped (0x61622020 gives "ab"), and a leading space leaves the name empty whatever follows. A
// byte outside the printable range turns the whole value into unpadded lowercase hex: 0x7E still
// passes as a character, 0x7F does not.
TEST(ZuzNames, FourCharacterForms) {
  struct Case {
    uint32_t value;
    const char* name;
  } cases[] = {
      {0x64617461, "data"}, {0x20202020, ""},     {0x00000001, "0x1"},
      {0x61622020, "ab"},   {0x20616263, ""},     {0x1234, "0x1234"},
      {0x4C6D7445, "LmtE"}, {0x7E637073, "~cps"}, {0x7F414243, "0x7f414243"},
  };
  for (const Case& c : cases) {
    CZuzString name;
    EXPECT_STREQ(ZuzFourCharName(c.value, name), c.name) << std::hex << c.value;
  }
  EXPECT_EQ(ZuzFourCC("data"), 0x64617461u);
  // The code fills the low 16 bits and the data type the high ones.
  EXPECT_EQ(ZuzMakeTag(kZuzUShortDataType, 0x666C), 0x54C0666Cu);
}

TEST(ZuzString, KeepsAtMost254Characters) {
  const std::string long300(300, 'x');
  CZuzString text(long300.c_str());
  EXPECT_EQ(text.Length(), 254u);
  EXPECT_EQ(std::string(text), std::string(254, 'x'));

  CZuzString copy;
  copy = text;
  EXPECT_EQ(copy.Length(), 254u);

  CZuzString name("ZuzApp");
  name.Replace(3, "Database", 8);
  EXPECT_STREQ(name, "ZuzDatabase");
  // Three characters are kept, so only 251 of the 300 fit before the limit of 254.
  name.Replace(3, long300.c_str(), 300);
  EXPECT_EQ(name.Length(), 254u);
  EXPECT_EQ(std::strncmp(name, "Zuzxxx", 6), 0);
  name.Replace(100, "!", 1);  // beyond the text: appended at its end
  // The text held 254 characters before this call, so position 100 lies inside it: 100 are kept,
  // one is written and the old tail is dropped, giving 101.
  EXPECT_EQ(name.Length(), 101u);

  // A null source is accepted and empties the string.
  name.Assign(nullptr);
  EXPECT_TRUE(name.IsEmpty());
}

TEST(ZuzSwap, ReversesInPlaceAndApart) {
  uint8_t four[4] = {1, 2, 3, 4};
  // Source and target may be the same buffer, and the call returns that buffer's address.
  EXPECT_EQ(ZuzSwap4(four, four), static_cast<void*>(four));
  EXPECT_EQ(four[0], 4);
  EXPECT_EQ(four[3], 1);

  uint8_t eight[8] = {1, 2, 3, 4, 5, 6, 7, 8}, out8[8];
  ZuzSwap8(eight, out8);
  EXPECT_EQ(out8[0], 8);
  EXPECT_EQ(out8[7], 1);

  uint8_t ten[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  ZuzSwap10(ten, ten);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ten[i], 9 - i);

  uint8_t units[6] = {0x41, 0x00, 0x42, 0x00, 0x43, 0x00};
  // The size counts bytes, not units: 6 bytes are three units, each reversed on its own.
  ZuzSwap2Array(units, units, sizeof units);
  const uint8_t swapped[6] = {0x00, 0x41, 0x00, 0x42, 0x00, 0x43};
  EXPECT_EQ(std::memcmp(units, swapped, 6), 0);
}

TEST(ZuzError, RaisingRecordsTheLastError) {
  try {
    ZuzThrowError(kZuzErrLimit, "limit");
    FAIL() << "no exception";
  } catch (const CZuzException& error) {
    EXPECT_EQ(error.Code(), 0x4C6D7445);
    EXPECT_STREQ(error.Message(), "limit");
  }
  // errno is compared first, before another call can change it.
  EXPECT_EQ(errno, kZuzErrLimit);
  EXPECT_EQ(ZuzGetLastError(), kZuzErrLimit);
  EXPECT_STREQ(ZuzGetLastErrorMessage(), "limit");

  // Zero means no error, so nothing is raised.
  EXPECT_NO_THROW(ZuzFailError(0));
  int value = 0;
  EXPECT_NO_THROW(ZuzFailNil(&value));
  try {
    ZuzFailNil(nullptr);
    FAIL() << "no exception";
  } catch (const CZuzException& error) {
    EXPECT_EQ(error.Code(), 12);
    EXPECT_EQ(error.Message(), nullptr);
  }
  // A failure that left no error number is never raised as 0.
  try {
    ZuzThrowSystemError(0, kZuzMsgReadFailed);
  } catch (const CZuzException& error) {
    EXPECT_NE(error.Code(), 0);
    EXPECT_STREQ(error.Message(), "File read failed!");
  }
}

TEST(ZuzError, ThrowCarriesADetailWordUntilTheNextError) {
  try {
    ZuzThrow(kZuzErrNotFound, 42);
    FAIL() << "no exception";
  } catch (const CZuzException& error) {
    EXPECT_EQ(error.Code(), kZuzErrNotFound);
    EXPECT_EQ(error.Message(), nullptr);
  }
  EXPECT_EQ(ZuzGetLastError(), kZuzErrNotFound);
  EXPECT_EQ(ZuzGetLastErrorDetail(), 42);
  // With no message given, the stored one is null rather than text left from an earlier error.
  EXPECT_EQ(ZuzGetLastErrorMessage(), nullptr);
  // An error raised without a detail word leaves none behind.
  EXPECT_THROW(ZuzFailIfNull(nullptr), CZuzException);
  EXPECT_EQ(ZuzGetLastError(), kZuzErrOutOfMemory);
  EXPECT_EQ(ZuzGetLastErrorDetail(), 0);
  EXPECT_NO_THROW(ZuzFailIf(0));
  EXPECT_THROW(ZuzFailIf(kZuzErrLimit), CZuzException);
}

// Gives each argument its own decimal digit, so a swapped or lost one changes the sum: 1, 2, 3 and
// the word 4 make 1 + 20 + 300 + 4000 = 4321.
int32_t RecordCall(intptr_t a, intptr_t b, intptr_t c, intptr_t word) {
  return int32_t(a + 10 * b + 100 * c + 1000 * word);
}

TEST(ZuzEnvironment, DefaultsAndSettingsCarriedToASecondEnvironment) {
  {
    CZuzEnvironment first(5, 0);
    EXPECT_EQ(CZuzEnvironment::GetCurrent(), &first);
    EXPECT_STREQ(first.GetAppName(), "ZuzApp");
    EXPECT_EQ(first.GetBufferCount(), 16);
    EXPECT_EQ(first.GetDefaultMode(), 2);
    // Mode 1 resolves to the default mode, here 2, while 3 is kept as it is.
    EXPECT_EQ(first.ResolveMode(1), 2);
    EXPECT_EQ(first.ResolveMode(3), 3);
    // This is 2 to the power 32, which a float holds exactly.
    EXPECT_EQ(first.GetMaxFileLength(), 4294967296.0f);
    EXPECT_EQ(first.GetFirstWord(), 5);
    EXPECT_NE(first.GetPlatform(), 0);
    EXPECT_FALSE(first.HasCallback());
    EXPECT_EQ(first.Callback(1, 2, 3), 0);

    first.SetBufferCount(20);
    first.SetCallback(RecordCall, 4);
    EXPECT_EQ(first.GetBufferCount(), 20);
    EXPECT_EQ(first.Callback(1, 2, 3), 4321);
    {
      // Built while the first is current, it takes over the buffer count, the callback and the
      // callback's word.
      CZuzEnvironment second(0, 0);
      EXPECT_EQ(CZuzEnvironment::GetCurrent(), &second);
      EXPECT_EQ(second.GetPrevious(), &first);
      EXPECT_EQ(second.GetBufferCount(), 20);
      EXPECT_TRUE(second.HasCallback());
      EXPECT_EQ(second.Callback(1, 2, 3), 4321);
      second.SetBufferCount(16);
      EXPECT_EQ(second.GetBufferCount(), 16);
    }
    // Destroying the second leaves no current environment; the first does not become current
    // again, though it still exists.
    EXPECT_EQ(CZuzEnvironment::GetCurrent(), nullptr);
  }
  // With none left the engine makes its own again.
  CZuzEnvironment& made = CZuzEnvironment::Get();
  EXPECT_EQ(CZuzEnvironment::GetCurrent(), &made);
  // The count is the default 16, not the 20 set on the first environment.
  EXPECT_EQ(made.GetBufferCount(), 16);
}

TEST(ZuzFormatMgr, HandsOutTheKnownVersions) {
  CZuzFormatMgr manager(0, 4);
  EXPECT_EQ(manager.GetNewFileMark(nullptr), 4);
  CZuzFormat* v600 = manager.GetFormat(nullptr, false, 0x600, 4);
  ASSERT_NE(v600, nullptr);
  EXPECT_EQ(v600->GetBaseMark(), 4u);
  EXPECT_EQ(v600->GetMarkSize(), 4u);
  EXPECT_EQ(v600->GetNodeEntryCount(), 8);
  EXPECT_EQ(v600->GetHeaderSize(), 256u);
  // The same pointer comes back for the same version although the flag and the last argument
  // differ.
  EXPECT_EQ(manager.GetFormat(nullptr, true, 0x600, 0), v600);
  EXPECT_EQ(manager.GetFormat(nullptr, false, 0x400, 0)->GetNodeEntryCount(), 6);
  EXPECT_EQ(manager.GetFormat(nullptr, false, 0x501, 0)->GetVersion(), 0x501u);
  // An unknown version yields null, so a caller must test the result before using it.
  EXPECT_EQ(manager.GetFormat(nullptr, false, 0x300, 0), nullptr);
}

}  // namespace
