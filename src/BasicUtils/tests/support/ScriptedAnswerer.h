// A scripted answerer of the ask-the-user service for tests: it records
// every question it is asked and answers from a queue of prepared answers
// (the default answer once the queue is empty). Installed while it lives;
// the previous answerer comes back afterwards.
#pragma once

#include <deque>
#include <mutex>
#include <vector>

#include "AskUser.h"

class ScriptedAnswerer : public IAskUserAnswerer {
 public:
  struct Reply {
    bool accept = true;  // OK or Yes
    MString answer;      // the text typed or the item chosen
    bool useAnswer = false;
    bool applyToAll = false;
  };

  ScriptedAnswerer() : mPrevious(CAskUser::SetAnswerer(this)) {}
  ~ScriptedAnswerer() override { CAskUser::SetAnswerer(mPrevious); }
  ScriptedAnswerer(const ScriptedAnswerer&) = delete;
  ScriptedAnswerer& operator=(const ScriptedAnswerer&) = delete;

  void Accept() { Push({true, MString(), false, false}); }
  void Refuse() { Push({false, MString(), false, false}); }
  void Answer(const char16_t* text, bool accept = true) { Push({accept, MString(text), true, false}); }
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
    return reply.accept;
  }

  std::vector<SAskUserQuestion> asked;

 private:
  std::mutex mMutex;
  std::deque<Reply> mReplies;
  IAskUserAnswerer* mPrevious;
};
