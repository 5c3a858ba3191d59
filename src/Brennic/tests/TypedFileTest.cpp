// Tests of the media readers' common base: the stored text and numbers and
// the file object that takes a file name.
#include <gtest/gtest.h>

#include "FileSpec.h"
#include "TypedFile.h"

namespace {

class PlainReader : public CTypedFile {
 public:
  bool ExtractAttributes() override { return true; }
};

TEST(TypedFileTest, SetFileKeepsACopyAndRefusesNullOrEqualNumbers) {
  PlainReader reader;
  EXPECT_EQ(nullptr, reader.GetText());
  EXPECT_EQ(0u, reader.GetFirst());
  EXPECT_EQ(0u, reader.GetSecond());

  char text[] = "clip.ac3";
  ASSERT_EQ(0, reader.SetFile(text, 3, 7));
  text[0] = 'X';  // the reader holds its own copy
  EXPECT_STREQ("clip.ac3", reader.GetText());
  EXPECT_EQ(3u, reader.GetFirst());
  EXPECT_EQ(7u, reader.GetSecond());

  EXPECT_EQ(-1, reader.SetFile("other", 5, 5));
  EXPECT_EQ(-1, reader.SetFile(nullptr, 1, 2));
  EXPECT_STREQ("clip.ac3", reader.GetText());
  EXPECT_EQ(3u, reader.GetFirst());
  EXPECT_EQ(7u, reader.GetSecond());

  ASSERT_EQ(0, reader.SetFile("", 0, 1));
  EXPECT_STREQ("", reader.GetText());
}

TEST(TypedFileTest, TheFileObjectTakesTheFileName) {
  PlainReader reader;
  MFileSpecWin spec(u"/media/a.mp2");
  CTypedFile& base = reader;
  base.SetFileSpec(spec);
  EXPECT_EQ(MString(u"/media/a.mp2"), reader.GetFile().GetFileSpec().GetFilePath());
  EXPECT_TRUE(base.ExtractAttributes());
}

}  // namespace
