// The ask-the-user service: the installed answerer, or the default answers.
#include "AskUser.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace {
// Each helper packs its arguments into a question and passes it to Ask, which fills in missing
// buttons, then hands it to the installed answerer or settles it by the default rules. Output
// parameters are written only after Ask returned true. The pointer is shared by all threads, hence
// atomic, but it does not keep the answerer alive: whoever installs one must keep it until no Ask
// can still be using it.
std::atomic<IAskUserAnswerer*> gAnswerer{nullptr};

void FillButtons(SAskUserQuestion& question) {
  if (!question.buttons.empty()) return;
  switch (question.kind) {
    case kAskMessage:
      question.buttons = {MString(u"OK")};
      break;
    case kAskYesNo:
      question.buttons = {MString(u"Yes"), MString(u"No")};
      break;
    case kAskPrompt:
    case kAskChoice:
      question.buttons = {MString(u"OK"), MString(u"Cancel")};
      break;
    case kAskStorySelection:
      question.buttons = {MString(u"Finish"), MString(u"Cancel")};
      break;
  }
}
}  // namespace

IAskUserAnswerer::~IAskUserAnswerer() = default;

IAskUserAnswerer* CAskUser::SetAnswerer(IAskUserAnswerer* answerer) { return gAnswerer.exchange(answerer); }

IAskUserAnswerer* CAskUser::GetAnswerer() { return gAnswerer.load(); }

bool CAskUser::Ask(SAskUserQuestion& question) {
  FillButtons(question);
  // Loaded once, so the null test and the call see the same answerer even if SetAnswerer runs in
  // between.
  if (IAskUserAnswerer* answerer = gAnswerer.load()) return answerer->Answer(question);
  // A choice without a preset selects the first item, as the selector does.
  if (question.kind == kAskChoice && question.answer.IsEmpty() && !question.items.empty()) {
    // A preset is kept; with no items the answer stays empty and the result is still true.
    question.answer = question.items.front();
  }
  return DefaultAnswer(question);
}

bool CAskUser::DefaultAnswer(const SAskUserQuestion& question) {
  // The default button: the first one, which is OK or Yes except for a
  // yes/no question whose default is No (its buttons then start with "No").
  // An OK/Cancel confirmation asked as a yes/no question defaults to OK.
  if (question.kind == kAskStorySelection) return false;
  if (question.kind != kAskYesNo) return true;
  // The test is on the exact text: {"No", "Yes"} gives false, while {"OK", "Cancel"} or any other
  // first label gives true.
  return question.buttons.empty() || question.buttons.front().view() != std::u16string_view(u"No");
}

void CAskUser::Message(const MString& text, ask_icon_t icon) {
  SAskUserQuestion question;
  question.kind = kAskMessage;
  question.icon = icon;
  question.text = text;
  Ask(question);
}

bool CAskUser::YesNo(const MString& text, ask_icon_t icon, bool defaultYes) {
  SAskUserQuestion question;
  question.kind = kAskYesNo;
  question.icon = icon;
  question.text = text;
  if (defaultYes)
    question.buttons = {MString(u"Yes"), MString(u"No")};
  else
    question.buttons = {MString(u"No"), MString(u"Yes")};
  return Ask(question);
}

bool CAskUser::Prompt(const MString& title, const MString& prompt, MString& respond) {
  SAskUserQuestion question;
  question.kind = kAskPrompt;
  question.title = title;
  question.text = prompt;
  question.answer = respond;
  if (!Ask(question)) return false;
  respond = question.answer;
  return true;
}

bool CAskUser::Choose(const MString& prompt, const std::vector<MString>& items, MString& respond,
                      bool* applyToAll) {
  SAskUserQuestion question;
  question.kind = kAskChoice;
  question.text = prompt;
  question.items = items;
  question.answer = respond;
  question.askApplyToAll = applyToAll != nullptr;
  if (!Ask(question)) return false;
  respond = question.answer;
  if (applyToAll) *applyToAll = question.applyToAll;
  return true;
}

bool CAskUser::ChooseStories(const MString& trackName, int32_t sceneCount, std::vector<uint16_t>& stories,
                             std::any subject) {
  SAskUserQuestion question;
  question.kind = kAskStorySelection;
  question.subject = std::move(subject);
  question.text = trackName;
  question.sceneCount = sceneCount;
  // Every scene starts at 0. A negative count is clamped first, since converting it to size_t
  // would ask for a huge vector.
  question.stories.assign(size_t(std::max(sceneCount, 0)), 0);
  if (!Ask(question)) return false;
  // The answerer may have resized the vector: for three scenes {2} becomes {2, 0, 0} and {1, 0, 2,
  // 5} becomes {1, 0, 2}.
  question.stories.resize(size_t(std::max(sceneCount, 0)), 0);
  stories = std::move(question.stories);
  return true;
}
