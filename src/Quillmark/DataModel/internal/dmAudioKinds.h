// What the audio kinds share in their sources: the setter of a member with
// its hook, choices of an enumerated row from a table, and the messages
// that name a file or two assets.
#pragma once

#include "MString.h"
#include "MessageAction.h"
#include "PropertyEntry.h"
#include "ooObj.h"

#include <cstddef>
#include <cstdint>

// The audio members' setter: a validated value that differs from the
// stored one is stored, the hook runs, listeners hear the member id (with
// 0, 0) and the member is marked dirty. True when it changed.
template <class Owner, class T>
bool dmSetAudioMember(Owner* owner, T& field, T value, void (Owner::*hook)(), uint32_t memberId) {
  if (field == value) return false;
  field = value;
  (owner->*hook)();
  owner->Notify(int32_t(memberId), 0, 0);
  owner->MakeDirty(memberId);
  return true;
}

struct dmEnumText {
  int32_t value;
  const char16_t* text;
};

template <size_t N>
void dmAddEnumTexts(CPropertyEntry* entry, const dmEnumText (&texts)[N]) {
  for (const dmEnumText& choice : texts) entry->AddEnum(choice.value, choice.text);
}

// The choices 0 to highest, each shown as its number.
void dmAddEnumNumbers(CPropertyEntry* entry, int32_t highest);

// Channels 1 to 8, each shown as its number.
extern const dmEnumText kAudioChannelTexts[8];

// The text of the table entry for the value, or fallback.
template <size_t N>
const char16_t* dmEnumTextOf(const dmEnumText (&texts)[N], int32_t value, const char16_t* fallback) {
  for (const dmEnumText& choice : texts)
    if (choice.value == value) return choice.text;
  return fallback;
}

// A verification message about the file: the format filled with the path,
// no sender, to the page.
inline void dmReportFile(bool error, const char16_t* format, const MString& path, message_action_t target) {
  MString text;
  text.Format(format, path);
  if (error)
    CMessageAction::Error(nullptr, text, target);
  else
    CMessageAction::Warning(nullptr, text, target);
}
