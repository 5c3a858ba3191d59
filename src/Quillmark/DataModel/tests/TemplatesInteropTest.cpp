// Template files read by iconv: a saved file is the copy text in UTF-16LE
// followed by two zero bytes, without a byte-order mark.
#include "dmScriptText.h"
#include "dmTestProject.h"

#include "OTemplate.h"
#include "OVideoBreak.h"

#include "FileTestSupport.h"
#include "OutsideJudge.h"
#include "ScriptedAnswerer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class TemplatesInterop : public dmProjectTest {};

TEST_F(TemplatesInterop, IconvReadsTheSavedTextBack) {
  const char* iconv = "/usr/bin/iconv";
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(iconv), "iconv");
  const std::string root = folder.Path("Templates");
  std::filesystem::create_directories(root);
  TZuzSwizzler<OTemplateFolder> tree(OTemplateFolder::Create());
  tree->SetPath(MString::FromUtf8(root + "/"));
  // A text beyond Latin-1 and beyond the basic plane.
  TZuzSwizzler<OVideoBreak> mark(OVideoBreak::Create());
  mark->SetComment(MString(u"Caf\u00e9 \u2713 \U0001F3AC"));
  ScriptedAnswerer answers;
  answers.Answer(u"Title");
  ASSERT_TRUE(tree->SaveAsTemplate(mark.Get()));

  const std::string bytes = filetest::ReadAll(root + "/Title.tpl");
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string(2, '\0'));
  EXPECT_NE(bytes.substr(0, 2), "\xFF\xFE") << "no byte-order mark";
  filetest::WriteAll(folder.Path("text.utf16"), bytes.substr(0, bytes.size() - 2));
  int status = -1;
  const std::string utf8 =
      filetest::RunAndCapture({iconv, "-f", "UTF-16LE", "-t", "UTF-8", folder.Path("text.utf16")}, &status);
  EXPECT_EQ(status, 0);
  const std::string expected = MString(dmScriptOf(mark.Get()).c_str()).ToUtf8();
  EXPECT_NE(expected.find("Caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x8E\xAC"), std::string::npos) << expected;
  EXPECT_EQ(utf8, expected);
}

}  // namespace
