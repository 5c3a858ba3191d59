// The premastering error messages, shared by the premastering sources.
#pragma once

#include "MString.h"
#include "MessageAction.h"

inline void PremasterError(const char16_t* text) { CMessageAction::Error(nullptr, text); }
inline void PremasterError(const void* sender, const MString& text) {
  CMessageAction::Error(sender, text.c_str());
}
