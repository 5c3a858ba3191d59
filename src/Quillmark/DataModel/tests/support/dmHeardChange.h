// What one change of an object told its listeners and the user: the
// change's answer, the messages the object notified in their order, and
// the user messages sent meanwhile (text and sender).
#pragma once

#include "dmTestProject.h"

#include <string>
#include <vector>

struct dmHeardChange {
  bool answer = false;
  std::vector<int32_t> sent;
  std::vector<std::string> texts;
  std::vector<const void*> senders;
};

// Runs change (answering bool) while listening to the object.
template <class Change>
dmHeardChange dmHearChange(LNotifier* object, Change change) {
  dmHeardChange heard;
  dmMessageCapture messages;
  {
    dmNotificationRecorder recorder(object);
    heard.answer = change();
    for (const auto& n : recorder.notifications) heard.sent.push_back(n.message);
  }
  for (const auto& m : messages.messages) {
    heard.texts.push_back(m.text);
    heard.senders.push_back(m.sender);
  }
  return heard;
}
