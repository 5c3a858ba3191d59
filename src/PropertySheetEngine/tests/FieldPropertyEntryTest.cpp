// Tests of the typed field entries: the text forms of every kind and their
// edge cases as one table, run under the C locale and under a German one
// (decimal comma) with identical results; integer kinds round-trip random
// values through text; refused values are reported only while importing.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <locale>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "FieldPropertyEntry.h"
#include "PropertyEntryMeta.h"
#include "TestObjects.h"

namespace {
constexpr uint32_t kId = 0x00010001;

class FieldPropertyEntryTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterEngineKinds(); }
};

// Switches the process locale for its lifetime and restores it.
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name) : mOld(std::setlocale(LC_ALL, nullptr)) {
    mOk = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~ScopedLocale() { std::setlocale(LC_ALL, mOld.c_str()); }
  bool ok() const { return mOk; }

 private:
  std::string mOld;
  bool mOk = false;
};

// An entry of the kind on an object holding one property of that kind.
struct Bench {
  explicit Bench(uint32_t kind) {
    object.properties = {{kId, kind, u"Value"}};
    object.choices = {{0, u"Off"}, {1, u"On"}};
    entry.reset(CPropertyEntryMetaList::GetMetaList().CreatePropertyEntry(kind));
    entry->SetTag(kId);
    entry->SetObject(&object);
  }
  // The stored bytes as hex, or the stored text.
  std::string Stored() {
    if (TestObject::IsText(entry->GetType())) return object.texts[kId].ToUtf8();
    if (entry->GetType() == K("time")) {
      const CTimecode& t = object.times[kId];
      return std::to_string(t.GetHour()) + "h" + std::to_string(t.GetFrame()) + "f@" +
             std::to_string(int(t.GetFrameRate()));
    }
    std::string hex;
    static const char digits[] = "0123456789abcdef";
    auto it = object.bytes.find(kId);
    if (it == object.bytes.end()) return "none";
    for (size_t i = it->second.size(); i-- > 0;) {
      hex += digits[it->second[i] >> 4];
      hex += digits[it->second[i] & 15];
    }
    return hex;
  }
  TestObject object;
  std::unique_ptr<CPropertyEntry> entry;
};

struct TextCase {
  uint32_t kind;
  const char16_t* text;  // read into the entry
  bool accepted;
  const char* stored;       // the object's value afterwards
  const char16_t* written;  // the entry's text afterwards
};

const TextCase kTextCases[] = {
    // Integers: cut to the width, written sign-extended.
    {K("ubyt"), u"300", true, "2c", u"44"},
    {K("ubyt"), u"255", true, "ff", u"255"},
    {K("ubyt"), u"-1", true, "ff", u"255"},
    {K("schr"), u"200", true, "c8", u"-56"},
    {K("schr"), u"-128", true, "80", u"-128"},
    {K("ssht"), u"40000", true, "9c40", u"-25536"},
    {K("usht"), u"65535", true, "ffff", u"65535"},
    {K("usht"), u"65536", true, "0000", u"0"},
    {K("slng"), u"  -42abc", true, "ffffffd6", u"-42"},
    {K("slng"), u"+7", true, "00000007", u"7"},
    {K("slng"), u"x12", true, "00000000", u"0"},
    {K("slng"), u"", true, "00000000", u"0"},
    {K("slng"), u"1,5", true, "00000001", u"1"},
    // Beyond 32 bits: the low 32 bits of the number written.
    {K("slng"), u"2147483648", true, "80000000", u"-2147483648"},
    {K("slng"), u"4294967295", true, "ffffffff", u"-1"},
    {K("slng"), u"99999999999", true, "4876e7ff", u"1215752191"},
    {K("slng"), u"123456789012345678901234567890", true, "4e3f0ad2", u"1312754386"},
    {K("ulng"), u"-1", true, "ffffffff", u"-1"},
    {K("ulng"), u"4294967295", true, "ffffffff", u"-1"},
    {K("ulng"), u"4294967296", true, "00000000", u"0"},
    {K("ulng"), u"2147483648", true, "80000000", u"-2147483648"},
    // Floating point: six decimals, read in the C locale.
    {K("flt "), u"0.1", true, "3dcccccd", u"0.100000"},
    {K("flt "), u"1.5", true, "3fc00000", u"1.500000"},
    {K("flt "), u"1,5", true, "3f800000", u"1.000000"},
    {K("flt "), u" -2.5e1xyz", true, "c1c80000", u"-25.000000"},
    {K("flt "), u".5", true, "3f000000", u"0.500000"},
    {K("flt "), u"abc", true, "00000000", u"0.000000"},
    {K("flt "), u"0x10", true, "00000000", u"0.000000"},
    {K("flt "), u"inf", true, "00000000", u"0.000000"},
    {K("flt "), u"2e", true, "40000000", u"2.000000"},
    {K("dble"), u"1e20", true, "4415af1d78b58c40", u"100000000000000000000.000000"},
    {K("dble"), u"-0.0000004", true, "be9ad7f29abcaf48", u"-0.000000"},
    {K("dble"), u"3.14159265", true, "400921fb53c8d4f1", u"3.141593"},
    // Yes and no.
    {K("bool"), u"Yes", true, "01", u"Yes"},
    {K("bool"), u"yes", true, "00", u"No"},
    {K("bool"), u"No", true, "00", u"No"},
    {K("bool"), u"", true, "00", u"No"},
    // Choices: exact text only.
    {K("enum"), u"On", true, "00000001", u"On"},
    {K("enum"), u"on", false, "none", u""},
    {K("enum"), u"Off", true, "00000000", u"Off"},
    // Texts unchanged.
    {K("text"), u"  Menu \u00e9 1 ", true, "  Menu \xc3\xa9 1 ", u"  Menu \u00e9 1 "},
    {K("font"), u"DejaVu Sans", true, "DejaVu Sans", u"DejaVu Sans"},
    {K("rtf "), u"{\\rtf1 x}", true, "{\\rtf1 x}", u"{\\rtf1 x}"},
    // Timecodes: ';' means 25 frames a second, else 30.
    {K("time"), u"01:00:00;05", true, "1h5f@25", u"01:00:00;05"},
    {K("time"), u"01:00:00:05", true, "1h5f@30", u"01:00:00:05"},
};

// One line per case: what was accepted, stored and written.
std::vector<std::string> RunTextCases() {
  std::vector<std::string> lines;
  for (const TextCase& c : kTextCases) {
    Bench bench(c.kind);
    if (c.kind == K("time")) {
      // Whatever rate the value held before.
      bench.object.times[kId] = CTimecode(0, 0, 0, 0, c.text[8] == u';' ? kFrameType30 : kFrameType25);
    }
    const bool accepted = bench.entry->SetValueString(c.text);
    lines.push_back(MString(c.text).ToUtf8() + " -> " + (accepted ? "ok " : "refused ") + bench.Stored() +
                    " \"" + bench.entry->GetValueString().ToUtf8() + "\"");
  }
  return lines;
}

std::vector<std::string> ExpectedTextLines() {
  std::vector<std::string> lines;
  for (const TextCase& c : kTextCases) {
    lines.push_back(MString(c.text).ToUtf8() + " -> " + (c.accepted ? "ok " : "refused ") + c.stored + " \"" +
                    MString(c.written).ToUtf8() + "\"");
  }
  return lines;
}

TEST_F(FieldPropertyEntryTest, TextFormsInEveryLocale) {
  const std::vector<std::string> expected = ExpectedTextLines();
  std::vector<std::string> inC;
  {
    ScopedLocale c("C");
    ASSERT_TRUE(c.ok());
    inC = RunTextCases();
  }
  EXPECT_EQ(inC, expected);
  std::vector<std::string> inGerman;
  {
    ScopedLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.ok()) << "the de_DE.UTF-8 locale is made by scripts/bootstrap";
    // The German locale writes 0,1 through printf: the entries must not.
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5");
    inGerman = RunTextCases();
  }
  EXPECT_EQ(inGerman, inC);
}

// Values given as buffers, written as text.
TEST_F(FieldPropertyEntryTest, ValuesWritten) {
  struct Case {
    uint32_t kind;
    std::vector<uint8_t> bytes;  // little-endian value
    const char16_t* written;
  };
  const Case cases[] = {
      {K("ulng"), {0xff, 0xff, 0xff, 0xff}, u"-1"},
      {K("ulng"), {0x00, 0x00, 0x00, 0x80}, u"-2147483648"},
      {K("enum"), {1, 0, 0, 0}, u"On"},
      {K("enum"), {2, 0, 0, 0}, u""},
      {K("bool"), {7}, u"Yes"},
      {K("schr"), {0x80}, u"-128"},
      {K("usht"), {0xff, 0xff}, u"65535"},
  };
  for (const Case& c : cases) {
    Bench bench(c.kind);
    bench.object.bytes[kId] = c.bytes;
    EXPECT_EQ(bench.entry->GetValueString(), c.written) << MString(c.written).ToUtf8();
  }
  // No value: empty text, null buffer.
  Bench empty(K("slng"));
  EXPECT_EQ(empty.entry->GetValue(), nullptr);
  EXPECT_TRUE(empty.entry->GetValueString().IsEmpty());
  // No object: nothing stored, false.
  CLongPropertyEntry alone;
  int32_t value = 5;
  EXPECT_FALSE(alone.SetValue(&value));
  EXPECT_FALSE(alone.SetValue(nullptr));
  EXPECT_EQ(alone.GetValue(), nullptr);
  float real = 0.1f;
  Bench floats(K("flt "));
  EXPECT_EQ(floats.entry->GetStringFromValue(&real), u"0.100000");
}

// Every integer kind round-trips a random sample of values through text.
TEST_F(FieldPropertyEntryTest, IntegersRoundTripThroughText) {
  std::mt19937 random(20261214);
  for (const auto& [kind, size] :
       {std::pair{K("schr"), 1}, std::pair{K("ubyt"), 1}, std::pair{K("ssht"), 2}, std::pair{K("usht"), 2},
        std::pair{K("slng"), 4}, std::pair{K("ulng"), 4}}) {
    for (int i = 0; i < 200; ++i) {
      uint32_t raw = random();
      if (i < 4) raw = std::vector<uint32_t>{0, 0xFFFFFFFF, 0x80000000, 0x7FFFFFFF}[i];
      std::vector<uint8_t> bytes(reinterpret_cast<uint8_t*>(&raw), reinterpret_cast<uint8_t*>(&raw) + size);
      Bench from(kind);
      from.object.bytes[kId] = bytes;
      MString text = from.entry->GetValueString();
      Bench to(kind);
      EXPECT_TRUE(to.entry->SetValueString(text));
      EXPECT_EQ(to.object.bytes[kId], bytes) << text.ToUtf8();
    }
  }
}

// A value the object does not keep as given is reported only while
// importing.
TEST_F(FieldPropertyEntryTest, AdjustedValueReportedOnlyWhileImporting) {
  struct Case {
    uint32_t kind;
    const char16_t* text;
    bool importing;
    bool reported;
  };
  const Case cases[] = {
      {K("text"), u"Menu  ", true, true},
      {K("text"), u"Menu  ", false, false},
      {K("text"), u"Menu", true, false},
  };
  for (const Case& c : cases) {
    Bench bench(c.kind);
    bench.object.trimTexts = true;
    bench.object.name = u"Menu";
    bench.entry->SetImporting(c.importing);
    MessageRecorder recorder;
    EXPECT_TRUE(bench.entry->SetValueString(c.text));
    EXPECT_EQ(bench.object.texts[kId], u"Menu");
    ASSERT_EQ(recorder.messages.size(), c.reported ? 1u : 0u);
    if (c.reported) {
      EXPECT_EQ(recorder.messages[0].text, u"Class(Menu)  Tag(Value, 65537) failed to paste");
    }
  }
  // A refusing object: false, and the unchanged value differs.
  Bench refusing(K("slng"));
  refusing.object.bytes[kId] = {1, 0, 0, 0};
  refusing.object.refuse = true;
  refusing.entry->SetImporting(true);
  MessageRecorder recorder;
  EXPECT_FALSE(refusing.entry->SetValueString(u"2"));
  EXPECT_EQ(recorder.messages.size(), 1u);
  // Not a number differs from nothing.
  Bench nan(K("dble"));
  nan.entry->SetImporting(true);
  nan.object.refuse = true;
  double notANumber = std::numeric_limits<double>::quiet_NaN();
  nan.object.bytes[kId] = std::vector<uint8_t>(8, 0);
  std::memcpy(nan.object.bytes[kId].data(), &notANumber, 8);
  MessageRecorder quiet;
  double one = 1.0;
  nan.entry->SetValue(&one);
  EXPECT_TRUE(quiet.messages.empty());
}

TEST_F(FieldPropertyEntryTest, Choices) {
  Bench bench(K("enum"));
  ASSERT_EQ(bench.entry->GetEnumTotal(), 2u);
  EXPECT_EQ(bench.entry->GetEnum(1)->GetText(), u"Off");
  EXPECT_EQ(bench.entry->GetEnum(2)->GetValue(), 1);
  EXPECT_EQ(bench.entry->GetEnum(0), nullptr);
  EXPECT_EQ(bench.entry->GetEnum(3), nullptr);
  // The object set again appends its choices again; the first match wins.
  bench.entry->SetObject(&bench.object);
  EXPECT_EQ(bench.entry->GetEnumTotal(), 4u);
  auto* choices = static_cast<CEnumPropertyEntry*>(bench.entry.get());
  EXPECT_EQ(choices->FindEnumByValue(1), bench.entry->GetEnum(2));
  MString on(u"On");
  EXPECT_EQ(choices->FindEnumByText(on), bench.entry->GetEnum(2));
  choices->ClearEnumList();
  EXPECT_EQ(bench.entry->GetEnumTotal(), 0u);
  EXPECT_EQ(bench.entry->GetType(), K("enum"));
}

}  // namespace
