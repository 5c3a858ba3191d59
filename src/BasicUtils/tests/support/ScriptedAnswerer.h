// A scripted answerer of the ask-the-user service for tests: it records
// every question it is asked and answers from a queue of prepared answers
// (the default answer once the queue is empty). Installed while it lives;
// the previous answerer comes back afterwards.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "AskUser.h"

class ScriptedAnswerer : public IAskUserAnswerer {
 public:
  struct Reply {
    Reply(bool accept = true, MString answer = MString(), bool useAnswer = false, bool applyToAll = false,
          std::vector<uint16_t> stories = {}, bool useStories = false)
        : accept(accept),
          answer(std::move(answer)),
          useAnswer(useAnswer),
          applyToAll(applyToAll),
          stories(std::move(stories)),
          useStories(useStories) {}
    bool accept;                    // OK, Yes or Finish
    MString answer;                 // the text typed or the item chosen
    bool useAnswer;                 // the answer replaces the question's
    bool applyToAll;                // "Apply to All" ticked
    std::vector<uint16_t> stories;  // the story numbers, when useStories
    bool useStories;
  };

  ScriptedAnswerer() : mPrevious(CAskUser::SetAnswerer(this)) {}
  ~ScriptedAnswerer() override { CAskUser::SetAnswerer(mPrevious); }
  ScriptedAnswerer(const ScriptedAnswerer&) = delete;
  ScriptedAnswerer& operator=(const ScriptedAnswerer&) = delete;

  void Accept() { Push({true, MString(), false, false}); }
  void Refuse() { Push({false, MString(), false, false}); }
  void Answer(const char16_t* text, bool accept = true) { Push({accept, MString(text), true, false}); }
  // Finishes a story selection with the numbers.
  void Stories(std::vector<uint16_t> numbers) {
    Push({true, MString(), false, false, std::move(numbers), true});
  }
  void Push(const Reply& reply) {
    std::lock_guard lock(mMutex);
    mReplies.push_back(reply);
  }

  bool Answer(SAskUserQuestion& question) override {
    std::lock_guard lock(mMutex);
    asked.push_back(question);
    if (mReplies.empty()) return CAskUser::DefaultAnswer(question);
    Reply reply = mReplies.front();
    mReplies.pop_front();
    if (reply.useAnswer) question.answer = reply.answer;
    question.applyToAll = reply.applyToAll;
    if (reply.useStories) question.stories = reply.stories;
    return reply.accept;
  }

  std::vector<SAskUserQuestion> asked;

 private:
  std::mutex mMutex;
  std::deque<Reply> mReplies;
  IAskUserAnswerer* mPrevious;
};
