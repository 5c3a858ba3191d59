// The disc layout's messages: errors, notes and warnings of the layout
// code go to the default message target. Shared by the layout's sources
// so that each does not keep a copy under a name of its own.
#pragma once

#include <cstring>

#include "MString.h"
#include "MessageAction.h"

inline void LayoutError(const char16_t* text) { CMessageAction::Error(nullptr, text, kMessageTargetDefault); }
inline void LayoutError(const MString& text) { LayoutError(text.c_str()); }
inline void LayoutInform(const char16_t* text) {
  CMessageAction::Inform(nullptr, text, kMessageTargetDefault);
}
inline void LayoutInform(const MString& text) { LayoutInform(text.c_str()); }
inline void LayoutWarning(const char16_t* text) {
  CMessageAction::Warning(nullptr, text, kMessageTargetDefault);
}
// A file the layout could not open, write ... (action), with the system's
// text for the error number: "Could not <action> the file <path> (<text>)".
inline void LayoutFileError(const char16_t* action, const MString& path, int error) {
  MString text;
  text.Format(u"Could not %s the file %s (%s)", MString(action), path,
              MString::FromUtf8(std::strerror(error)));
  LayoutError(text);
}
