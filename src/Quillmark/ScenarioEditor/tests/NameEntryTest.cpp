// The name row during a paste: an element that cannot keep its pasted name
// takes a unique one, the rename map remembers the name asked for and the
// last name taken, and a link restored by name in the same paste finds
// that element; the map is empty once the paste's scope ends.
#include "seProjectTest.h"

#include "NamePropertyEntry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using NameEntry = seProjectTest;

std::u16string Replaced(std::u16string text, const std::u16string& from, const std::u16string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::u16string::npos) << MString(from.c_str()).ToUtf8();
  if (at != std::u16string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST_F(NameEntry, PastedElementsTakeUniqueNamesAndLinksFollowTheLastOne) {
  ODomain* into = Title(0);
  dmAppendPGC(into->GetPGCList(), u"Main");
  const std::u16string proto = dmScriptOf(dmAppendPGC(Title(1)->GetPGCList(), u"Proto"));
  const std::u16string named = Replaced(proto, u"Name=Proto\r\n", u"Name=Main\r\n");
  const std::u16string linker = Replaced(Replaced(proto, u"Name=Proto\r\n", u"Name=Linker\r\n"),
                                         u"Next PGC=\r\n", u"Next PGC=Main\r\n");
  MString renamed;
  PasteInto(into, named + named + linker, [&] {
    ASSERT_TRUE(CNamePropertyEntry::FindRename(u"Main", renamed));
    EXPECT_FALSE(CNamePropertyEntry::FindRename(u"Linker", renamed));
  });
  const std::vector<std::string> names = ChainNames(into);
  ASSERT_EQ(names.size(), 4u) << MString(proto.c_str()).ToUtf8();
  EXPECT_EQ(names[0], "Main");
  EXPECT_NE(names[1], "Main");
  EXPECT_NE(names[2], "Main");
  EXPECT_NE(names[1], names[2]);
  EXPECT_EQ(renamed.ToUtf8(), names[2]);
  auto* last = dynamic_cast<OPGC*>(into->GetPGCList()->GetObjectAt(2));
  auto* link = dynamic_cast<OPGC*>(into->GetPGCList()->GetObjectAt(3));
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(NameOf(link), "Linker");
  EXPECT_EQ(link->GetNextPGC(), last);
  // The scope's end emptied the map.
  EXPECT_FALSE(CNamePropertyEntry::FindRename(u"Main", renamed));
}

}  // namespace
