// The ask-the-user service: each question reaches an installed answerer
// with its texts and buttons, and gets the default answer without one.
#include <gtest/gtest.h>

#include "AskUser.h"
#include "ScriptedAnswerer.h"

namespace {

// Copies each text in order into a standard string, so that a whole button or item list is
// compared at once and a missing, extra or swapped entry fails the check.
std::vector<std::u16string> Texts(const std::vector<MString>& list) {
  std::vector<std::u16string> out;
  for (const MString& s : list) out.emplace_back(s.view());
  return out;
}

TEST(AskUserTest, QuestionsReachTheAnswererWithTheirTextsAndButtons) {
  ScriptedAnswerer script;
  // The answers are queued before the questions and handed out in the same order: Message takes
  // the acceptance, YesNo the refusal, Prompt the typed line and Choose the pushed answer.
  script.Accept();
  script.Refuse();
  script.Answer(u"typed");
  script.Push({true, MString(u"Two"), true, true});
  CAskUser::Message(MString(u"Done."), kAskIconInformation);
  EXPECT_FALSE(CAskUser::YesNo(MString(u"Delete?"), kAskIconExclamation));
  // The line works in both directions: its content goes out as the proposal and is replaced by the
  // typed text when the prompt is accepted.
  MString line(u"proposal");
  EXPECT_TRUE(CAskUser::Prompt(MString(u"Title"), MString(u"Name:"), line));
  EXPECT_EQ(std::u16string(line.view()), u"typed");
  MString choice(u"One");
  bool all = false;
  EXPECT_TRUE(CAskUser::Choose(MString(u"Pick"), {MString(u"One"), MString(u"Two")}, choice, &all));
  EXPECT_EQ(std::u16string(choice.view()), u"Two");
  EXPECT_TRUE(all);

  // ASSERT rather than EXPECT, because the checks below index four entries and must not run on a
  // shorter list.
  ASSERT_EQ(script.asked.size(), 4u);
  const auto& q = script.asked;
  EXPECT_EQ(q[0].kind, kAskMessage);
  EXPECT_EQ(std::u16string(q[0].text.view()), u"Done.");
  EXPECT_EQ(q[0].icon, kAskIconInformation);
  EXPECT_EQ(Texts(q[0].buttons), (std::vector<std::u16string>{u"OK"}));
  EXPECT_EQ(q[1].kind, kAskYesNo);
  EXPECT_EQ(q[1].icon, kAskIconExclamation);
  EXPECT_EQ(Texts(q[1].buttons), (std::vector<std::u16string>{u"Yes", u"No"}));
  EXPECT_EQ(q[2].kind, kAskPrompt);
  EXPECT_EQ(std::u16string(q[2].title.view()), u"Title");
  EXPECT_EQ(std::u16string(q[2].text.view()), u"Name:");
  // The question keeps the value from before the answer, so it still says "proposal" although line
  // already holds "typed". The same goes for "One" in the choice below.
  EXPECT_EQ(std::u16string(q[2].answer.view()), u"proposal");
  EXPECT_EQ(Texts(q[2].buttons), (std::vector<std::u16string>{u"OK", u"Cancel"}));
  EXPECT_EQ(q[3].kind, kAskChoice);
  EXPECT_EQ(std::u16string(q[3].text.view()), u"Pick");
  EXPECT_EQ(std::u16string(q[3].answer.view()), u"One");
  EXPECT_TRUE(q[3].askApplyToAll);
  EXPECT_EQ(Texts(q[3].items), (std::vector<std::u16string>{u"One", u"Two"}));
}

TEST(AskUserTest, RefusedPromptAndChoiceChangeNothing) {
  ScriptedAnswerer script;
  // Both answers carry a text but are refused, so the checks show that the text of a refused
  // answer is dropped and not merely absent.
  script.Answer(u"ignored", false);
  script.Answer(u"Two", false);
  MString line(u"kept");
  EXPECT_FALSE(CAskUser::Prompt(MString(u"T"), MString(u"P"), line));
  EXPECT_EQ(std::u16string(line.view()), u"kept");
  MString choice(u"One");
  bool all = false;
  EXPECT_FALSE(CAskUser::Choose(MString(u"Pick"), {MString(u"One"), MString(u"Two")}, choice, &all));
  EXPECT_EQ(std::u16string(choice.view()), u"One");
  EXPECT_FALSE(all);
}

TEST(AskUserTest, WithoutAnAnswererEveryQuestionGetsItsDefaultAnswer) {
  // The answerer is shared by the whole program, so the one replaced here is put back at the end
  // for the tests that follow.
  IAskUserAnswerer* previous = CAskUser::SetAnswerer(nullptr);
  CAskUser::Message(MString(u"Nobody reads this."));
  EXPECT_TRUE(CAskUser::YesNo(MString(u"Go on?"), kAskIconQuestion));
  // The last argument is the default answer; the call above leaves it out and gets yes.
  EXPECT_FALSE(CAskUser::YesNo(MString(u"Go on?"), kAskIconQuestion, false));
  // A question built by hand goes straight to Ask, and other button texts do not change the
  // default answer of yes.
  SAskUserQuestion confirm;
  confirm.kind = kAskYesNo;
  confirm.buttons = {MString(u"OK"), MString(u"Cancel")};
  EXPECT_TRUE(CAskUser::Ask(confirm));
  MString line(u"proposal");
  EXPECT_TRUE(CAskUser::Prompt(MString(u"T"), MString(u"P"), line));
  EXPECT_EQ(std::u16string(line.view()), u"proposal");
  // A choice that already names an item is kept; the empty one below falls back to the first item.
  MString preset(u"Two");
  EXPECT_TRUE(CAskUser::Choose(MString(u"Pick"), {MString(u"One"), MString(u"Two")}, preset));
  EXPECT_EQ(std::u16string(preset.view()), u"Two");
  MString none;
  EXPECT_TRUE(CAskUser::Choose(MString(u"Pick"), {MString(u"One"), MString(u"Two")}, none));
  EXPECT_EQ(std::u16string(none.view()), u"One");
  CAskUser::SetAnswerer(previous);
}

// The story selection: the track's name and scene count reach the
// answerer; Finish hands back one number per scene, Cancel, an empty
// script and no answerer at all change nothing.
TEST(AskUserTest, StorySelectionFinishesWithOneNumberPerSceneOrCancels) {
  // 9 occurs in none of the scripted answers, so a result that still equals this list was not
  // written to.
  const std::vector<uint16_t> before = {9};
  {
    ScriptedAnswerer script;
    script.Stories({2, 0, 1});
    script.Stories({4});        // too short: padded with 0
    script.Stories({1, 2, 3});  // too long: cut
    // A refusal that nevertheless carries three fitting numbers: they must not reach the caller.
    script.Push({false, MString(), false, false, {1, 2, 3}, true});
    std::vector<uint16_t> stories = before;
    EXPECT_TRUE(CAskUser::ChooseStories(MString(u"Feature"), 3, stories));
    EXPECT_EQ(stories, (std::vector<uint16_t>{2, 0, 1}));
    EXPECT_TRUE(CAskUser::ChooseStories(MString(u"Feature"), 2, stories));
    EXPECT_EQ(stories, (std::vector<uint16_t>{4, 0}));
    stories = before;
    EXPECT_TRUE(CAskUser::ChooseStories(MString(u"Short"), 1, stories));
    EXPECT_EQ(stories, (std::vector<uint16_t>{1}));
    stories = before;
    EXPECT_FALSE(CAskUser::ChooseStories(MString(u"Feature"), 3, stories));
    // The question is recorded even though no answer is left for it, which is why five entries are
    // expected below.
    EXPECT_FALSE(CAskUser::ChooseStories(MString(u"Feature"), 3, stories));  // queue empty
    EXPECT_EQ(stories, before);

    ASSERT_EQ(script.asked.size(), 5u);
    const SAskUserQuestion& q = script.asked[0];
    EXPECT_EQ(q.kind, kAskStorySelection);
    EXPECT_EQ(std::u16string(q.text.view()), u"Feature");
    EXPECT_EQ(q.sceneCount, 3);
    // The proposal is one zero per scene and does not take over the 9 the caller passed in.
    EXPECT_EQ(q.stories, (std::vector<uint16_t>{0, 0, 0}));
    EXPECT_EQ(Texts(q.buttons), (std::vector<std::u16string>{u"Finish", u"Cancel"}));
  }
  IAskUserAnswerer* previous = CAskUser::SetAnswerer(nullptr);
  std::vector<uint16_t> stories = before;
  // Unlike the yes/no, prompt and choice questions, this one counts as cancelled when nobody can
  // answer.
  EXPECT_FALSE(CAskUser::ChooseStories(MString(u"Feature"), 3, stories));
  EXPECT_EQ(stories, before);
  CAskUser::SetAnswerer(previous);
}

}  // namespace
