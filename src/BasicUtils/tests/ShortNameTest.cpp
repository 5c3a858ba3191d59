// CShortName: names up to the buffer's limit are kept whole, longer ones are
// cut at the limit, and the buffer is always zero-terminated.
#include "ShortName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShortName, KeepsOrCutsAtTheLimit) {
  const std::u16string limit(255, u'a');
  struct Case {
    std::u16string text;
    size_t length;
  } cases[] = {
      {u"", 0},
      {u"x", 1},
      {u"Caf\u00E9 \u65E5\u672C.dvd", 11},
      {limit, 255},
      {limit + u"b", 255},  // not wrapped around to an empty name
      {std::u16string(300, u'c'), 255},
      {std::u16string(512, u'd'), 255},
  };
  for (const Case& c : cases) {
    const CShortName name(c.text);
    EXPECT_EQ(name.length(), c.length) << c.text.size();
    EXPECT_EQ(name.view(), std::u16string_view(c.text).substr(0, c.length));
    EXPECT_EQ(name.c_str()[name.length()], u'\0');
    EXPECT_EQ(std::u16string(name.c_str()).size(), c.length);
  }
}

}  // namespace
