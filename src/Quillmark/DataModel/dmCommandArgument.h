// The text argument of a context command ("Add Language...", "Add
// PGC...", "Add Title..."): DoCommand takes a 32-bit argument, so the
// caller registers the text for as long as the command runs and passes the
// token it gets; 0 stands for no argument.
#pragma once

#include "MString.h"

#include <cstdint>

class dmCommandArgument {
 public:
  explicit dmCommandArgument(const MString& text);
  ~dmCommandArgument();
  dmCommandArgument(const dmCommandArgument&) = delete;
  dmCommandArgument& operator=(const dmCommandArgument&) = delete;

  int32_t Token() const { return mToken; }
  // The text registered under the token; null for 0 or a token no longer
  // registered.
  static const MString* Find(int32_t token);

 private:
  int32_t mToken;
  MString mText;
};
