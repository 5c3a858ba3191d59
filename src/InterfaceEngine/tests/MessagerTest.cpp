// The data of selectors and prompters without windows: item numbers, the
// apply-to-all rule, and the questions they put to the ask-the-user
// service.
#include "Messager.h"

#include <gtest/gtest.h>

#include "ScriptedAnswerer.h"

namespace {

class ScriptedSelector : public CSelector {
 public:
  bool Execute() override { return true; }
};

TEST(Selector, ItemNumbersAreCaseExact) {
  ScriptedSelector selector;
  EXPECT_FALSE(selector.IsPopulated());
  selector.AddItem(u"Title 1");
  selector.AddItem(MString(u"Chapter"));
  selector.AddItem(u"Title 1");
  EXPECT_TRUE(selector.IsPopulated());
  EXPECT_EQ(selector.GetItemNumber(MString(u"Title 1")), 1);
  EXPECT_EQ(selector.GetItemNumber(MString(u"Chapter")), 2);
  EXPECT_EQ(selector.GetItemNumber(MString(u"chapter")), 0);
  EXPECT_EQ(selector.GetItemNumber(MString(u"")), 0);
  EXPECT_EQ(selector.GetItemList().size(), 3u);
}

TEST(Selector, ApplyToAllOnlyWhileAsked) {
  ScriptedSelector selector;
  selector.SetApplyToAll(true);
  EXPECT_FALSE(selector.IfApplyToAll());
  EXPECT_FALSE(selector.IfAskApplyToAll());
  selector.SetAskApplyToAll(true);
  EXPECT_TRUE(selector.IfApplyToAll());
  selector.SetApplyToAll(false);
  EXPECT_FALSE(selector.IfApplyToAll());
}

TEST(Prompter, DefaultsAndCopies) {
  class Scripted : public CPrompter {
   public:
    bool Execute() override { return true; }
  } prompter;
  EXPECT_TRUE(prompter.GetTitle() == MString(u"Quillmark"));
  EXPECT_TRUE(prompter.GetRespond() == MString(u""));
  prompter.SetPrompt(u"Name?");
  prompter.SetRespond(u"abc");
  Scripted copy(prompter);
  EXPECT_TRUE(copy.GetPrompt() == MString(u"Name?"));
  EXPECT_TRUE(copy.GetRespond() == MString(u"abc"));
}

// The bases and shortcuts put their questions to the ask-the-user service.
TEST(Messager, QuestionsGoThroughTheService) {
  ScriptedAnswerer answerer;
  CMessager::Message(MString(u"Something to know."));
  MString answer(u"kept");
  answerer.Answer(u"typed", false);
  EXPECT_FALSE(CPrompter::Prompt(MString(u"Name?"), answer));
  EXPECT_TRUE(answer == MString(u"kept"));
  answerer.Answer(u"typed");
  EXPECT_TRUE(CPrompter::Prompt(MString(u"Name?"), answer));
  EXPECT_TRUE(answer == MString(u"typed"));
  ASSERT_EQ(answerer.asked.size(), 3u);
  EXPECT_EQ(answerer.asked[0].kind, kAskMessage);
  EXPECT_TRUE(answerer.asked[0].text == MString(u"Something to know."));
  EXPECT_EQ(answerer.asked[1].kind, kAskPrompt);
  EXPECT_TRUE(answerer.asked[1].title == MString(u"Quillmark"));
  EXPECT_TRUE(answerer.asked[1].answer == MString(u"kept"));
}

TEST(Selector, ExecuteAsksUntilApplyToAll) {
  ScriptedAnswerer answerer;
  CSelector selector;
  selector.SetPrompt(u"Which one?");
  for (const char16_t* item : {u"Chapter", u"Title 1"}) selector.AddItem(item);
  selector.SetRespond(u"Tit");
  // Cancelled: nothing changes.
  answerer.Answer(u"Chapter", false);
  EXPECT_FALSE(selector.Execute());
  EXPECT_TRUE(selector.GetRespond() == MString(u"Tit"));
  // OK with the tick while it is asked for: later calls ask nothing.
  selector.SetAskApplyToAll(true);
  answerer.Push({true, MString(u"Title 1"), true, true});
  EXPECT_TRUE(selector.Execute());
  EXPECT_TRUE(selector.IfApplyToAll());
  EXPECT_TRUE(selector.Execute());
  EXPECT_TRUE(selector.GetRespond() == MString(u"Title 1"));
  ASSERT_EQ(answerer.asked.size(), 2u);
  EXPECT_EQ(answerer.asked[0].kind, kAskChoice);
  EXPECT_FALSE(answerer.asked[0].askApplyToAll);
  EXPECT_TRUE(answerer.asked[1].askApplyToAll);
  ASSERT_EQ(answerer.asked[1].items.size(), 2u);
  EXPECT_TRUE(answerer.asked[1].items[1] == MString(u"Title 1"));
  // OK without a selection answers true with an empty text.
  selector.SetAskApplyToAll(false);
  answerer.Answer(u"");
  EXPECT_TRUE(selector.Execute());
  EXPECT_TRUE(selector.GetRespond() == MString(u""));
}

TEST(Prompter, WithoutAnswererKeepsTheProposedText) {
  MString answer(u"kept");
  EXPECT_TRUE(CPrompter::Prompt(MString(u"Name?"), answer));
  EXPECT_TRUE(answer == MString(u"kept"));
}

}  // namespace
