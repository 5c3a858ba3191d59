// Command arguments: a table of the texts registered now, by token.
#include "dmCommandArgument.h"

#include <map>
#include <mutex>

namespace {

// Hands out 32-bit tokens that stand for texts while their dmCommandArgument objects live. The
// constructor registers a pointer to the object's own copy of the text, the destructor erases it
// and Find looks it up, each under the table's one mutex.
struct ArgumentTable {
  std::mutex lock;
  std::map<int32_t, const MString*> texts;
  int32_t next = 0;
};

ArgumentTable& Table() {
  static ArgumentTable table;
  return table;
}

}  // namespace

dmCommandArgument::dmCommandArgument(const MString& text) : mText(text) {
  ArgumentTable& table = Table();
  std::lock_guard<std::mutex> hold(table.lock);
  // Skips tokens still registered and goes from INT32_MAX back to 1, so 0 is never given out.
  do {
    table.next = table.next == INT32_MAX ? 1 : table.next + 1;
  } while (table.texts.count(table.next));
  mToken = table.next;
  table.texts[mToken] = &mText;
}

dmCommandArgument::~dmCommandArgument() {
  ArgumentTable& table = Table();
  std::lock_guard<std::mutex> hold(table.lock);
  table.texts.erase(mToken);
}

const MString* dmCommandArgument::Find(int32_t token) {
  ArgumentTable& table = Table();
  std::lock_guard<std::mutex> hold(table.lock);
  const auto found = table.texts.find(token);
  return found == table.texts.end() ? nullptr : found->second;
}
