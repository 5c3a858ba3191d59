// The common shape of the data model's plain setters: the new value is
// stored, listeners hear the member id (with 0, 0) and the member is marked
// dirty. The number setter stores only a changed value; the text setter
// stores even an equal text when asked to (some members notify on every
// set).
#pragma once

#include "dmText.h"

#include "ooObj.h"

#include <cstdint>
#include <string_view>

// True when the value changed and was stored.
template <class T>
bool dmSetNumber(ooObj* owner, T& field, T value, uint32_t memberId) {
  if (field == value) return false;
  field = value;
  owner->Notify(int32_t(memberId), 0, 0);
  owner->MakeDirty(memberId);
  return true;
}

// dmSetNumber with a hook that runs between storing and notifying.
template <class T, class Hook>
bool dmSetNumber(ooObj* owner, T& field, T value, uint32_t memberId, Hook changed) {
  if (field == value) return false;
  field = value;
  changed();
  owner->Notify(int32_t(memberId), 0, 0);
  owner->MakeDirty(memberId);
  return true;
}

// True when the text was stored: when it changed, or always with
// `evenWhenEqual`.
inline bool dmSetText(ooObj* owner, char16_t* field, std::u16string_view text, uint32_t memberId,
                      bool evenWhenEqual) {
  if (!dmStoreText(field, text) && !evenWhenEqual) return false;
  owner->Notify(int32_t(memberId), 0, 0);
  owner->MakeDirty(memberId);
  return true;
}
