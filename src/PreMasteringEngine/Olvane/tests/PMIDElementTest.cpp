// The MID descriptor records: each kind's line as one table (defaults,
// headings, values in the ANSI code page, index numbers, area and event
// lines), the list's ownership and lookup, and the list written to a file.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "File.h"
#include "FileTestSupport.h"
#include "PMIDElement.h"

namespace {

using filetest::ReadAll;
using filetest::TempFolder;

// Checks two rules while fetching the line: Print returns 0 even for a record that yields no text,
// and GetTextLength equals the number of bytes Print produced. A record kind whose length
// calculation drifts from its format therefore fails in whichever test uses it.
std::string Line(CPMIDElement& element) {
  std::string text;
  EXPECT_EQ(element.Print(text), 0);
  EXPECT_EQ(element.GetTextLength(), static_cast<int>(text.size()));
  return text;
}

// Line takes the records as CPMIDElement references, so the index, area and event formats must be
// reachable from the base type. A new record kind is covered by adding a row with its factory and
// its exact line, newline included.
TEST(PMIDElement, RecordLines) {
  struct Case {
    const char* name;
    // A factory rather than a ready record: the braced list below copies its cases into the
    // vector, and a struct holding a unique_ptr could not be copied.
    std::function<std::unique_ptr<CPMIDElement>()> make;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"version default", [] { return std::make_unique<CPMIDElement>(11); }, "   Version = 1.8\n"},
      {"heading", [] { return std::make_unique<CPMIDElement>(10); },
       "[ Mastering Information Descriptor ]\n"},
      {"end heading", [] { return std::make_unique<CPMIDElement>(50); }, "[ End of Description ]\n"},
      {"empty value keeps the default",
       [] {
         // Neither an empty string nor a null pointer counts as a value, so the default "Unknown"
         // has to survive both calls.
         auto e = std::make_unique<CPMIDElement>(22);
         e->SetValue("");
         e->SetValue(nullptr);
         return e;
       },
       "   AuthorName = Unknown\n"},
      {"value in the ANSI code page",
       [] {
         // The bytes E9 and 80 must come out exactly as they went in. Converting the line to UTF-8
         // would turn each into several bytes and break the comparison.
         auto e = std::make_unique<CPMIDElement>(24);
         e->SetValue("Caf\xe9 \x80");
         return e;
       },
       "   DiscName = Caf\xe9 \x80\n"},
      {"unnamed type prints nothing", [] { return std::make_unique<CPMIDElement>(99); }, ""},
      {"index kind 3, 2048",
       [] {
         // The printed number is not the first argument: it depends on the sector size too. Kind 3
         // gives 1H with 2048 here and 2H with 2054 in the next case, while kind 2 with 2054 gives
         // 3H.
         auto e = std::make_unique<CPMIDIndex>(28);
         e->SetIndex(3, 2048, 2048000);
         return e;
       },
       "   Index = MAINdata( 1H, 2048000bytes )\n"},
      {"index kind 3, 2054",
       [] {
         auto e = std::make_unique<CPMIDIndex>(28);
         e->SetIndex(3, 2054, 2054);
         return e;
       },
       "   Index = MAINdata( 2H, 2054bytes )\n"},
      {"index MID data, 64-bit size",
       [] {
         // 5000000000 does not fit in 32 bits; a size cut to that width would print as 705032704.
         auto e = std::make_unique<CPMIDIndex>(28);
         e->SetIndex(0, 2048, 5000000000LL);
         return e;
       },
       "   Index = MIDdata( 0H, 5000000000bytes )\n"},
      {"index control data",
       [] {
         // 32864 is 16 sectors of 2054 bytes.
         auto e = std::make_unique<CPMIDIndex>(28);
         e->SetIndex(1, 2054, 32864);
         return e;
       },
       "   Index = CONTROLdata( 1H, 32864bytes )\n"},
      {"index main data 2054",
       [] {
         auto e = std::make_unique<CPMIDIndex>(28);
         e->SetIndex(2, 2054, 1);
         return e;
       },
       "   Index = MAINdata( 3H, 1bytes )\n"},
      {"area",
       [] {
         // An address prints its low 24 bits in lower-case hex: 1230ABCDH loses its top byte 12
         // and becomes 30abcdH.
         auto e = std::make_unique<CPMIDArea>(36);
         e->SetArea(0x30000, 0x1230ABCDu);
         return e;
       },
       "   Area = MAINdata( 30000H, 30abcdH )\n"},
      {"event",
       [] {
         auto e = std::make_unique<CPMIDEvent>();
         e->SetEvent(u"CSS", 0xC5, 0x30064, 0x30095);
         return e;
       },
       "   Event = CSS( c5H, 30064H, 30095H )\n"},
      {"void event",
       [] {
         // An empty name set through SetEvent prints "void" without brackets. That differs from
         // the last case, where SetEvent was not called and no line appears.
         auto e = std::make_unique<CPMIDEvent>();
         e->SetEvent(u"", 0, 0, 0);
         return e;
       },
       "   Event = void\n"},
      {"event without values", [] { return std::make_unique<CPMIDEvent>(); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto element = c.make();
    EXPECT_EQ(Line(*element), c.line);
  }
}

// Type 36 has a name but no default, and type 13 has no name, so both lookups must be allowed to
// return null.
TEST(PMIDElement, TableAndClear) {
  EXPECT_STREQ(CPMIDElement::NameOf(42), "RegionCode");
  EXPECT_STREQ(CPMIDElement::DefaultOf(42), "c0H");
  EXPECT_EQ(CPMIDElement::DefaultOf(36), nullptr);
  EXPECT_EQ(CPMIDElement::NameOf(13), nullptr);
  CPMIDEvent event;
  EXPECT_EQ(event.GetType(), 43);
  CPMIDElement element(27);
  EXPECT_EQ(element.GetKind(), 0);
  // Clear resets the type as well as the values, so the record no longer matches a lookup for 27.
  element.Clear();
  EXPECT_EQ(element.GetType(), 0);
  EXPECT_EQ(element.GetValues().GetSize(), 0);
  // The plain record ignores the kinds' setters.
  CPMIDElement plain(36);
  // Without a stored value or a default the line is the bare name, with no equals sign.
  plain.SetArea(1, 2);
  EXPECT_EQ(Line(plain), "   Area\n");
}

TEST(PMIDList, OwnsFindsAndWrites) {
  TempFolder folder;
  const std::string path = folder.Path() + "/mid.txt";
  {
    SCOPED_TRACE("empty list");
    CPMIDList list;
    MFileUniv file;
    ASSERT_EQ(file.FOpen(MString::FromUtf8(path), MFile::kCreateBinary), 0);
    // WriteTo returns the number of bytes written, so 0 is success for an empty list.
    EXPECT_EQ(list.WriteTo(file), 0);
    file.FClose();
    EXPECT_EQ(ReadAll(path), "");
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.PrintAll(), 0);
  }
  CPMIDList list;
  // The test deletes none of these records: Append hands them to the list. The area pointer kept
  // below is valid only as long as the list is.
  list.Append(new CPMIDElement(10));
  list.Append(new CPMIDElement(11));
  auto* area = new CPMIDArea(36);
  area->SetArea(0x30000, 0x303E7);
  list.Append(area);
  list.Append(new CPMIDEvent());  // no values: no line
  list.Append(new CPMIDElement(50));
  EXPECT_EQ(list.FindByType(36), area);
  EXPECT_EQ(list.FindByType(12), nullptr);
  EXPECT_EQ(list.GetTail()->GetType(), 50);
  EXPECT_EQ(list.PrintAll(), 0);
  MFileUniv file;
  ASSERT_EQ(file.FOpen(MString::FromUtf8(path), MFile::kCreateBinary), 0);
  const std::string expected =
      "[ Mastering Information Descriptor ]\n"
      "   Version = 1.8\n"
      "   Area = MAINdata( 30000H, 303e7H )\n"
      "[ End of Description ]\n";
  // Five records give four lines, as the event has no values. The count returned must match the
  // bytes then read back from the closed file.
  EXPECT_EQ(list.WriteTo(file), static_cast<int>(expected.size()));
  file.FClose();
  EXPECT_EQ(ReadAll(path), expected);
}

}  // namespace
