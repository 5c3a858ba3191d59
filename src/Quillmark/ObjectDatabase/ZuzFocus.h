// The engine-wide focus of index work: the current class, the current
// member-tag list (which keys and index entries read their member through)
// and the current database (in which index entries look their objects up).
// Each is set for a scope by a guard that restores the previous value when
// the scope ends, also when an error passes. They belong to the engine's
// thread.
#pragma once

#include "ZuzTagList.h"

#include <cstdint>

class CZuzDatabaseBase;

// The focus itself; read and set only through the functions and guards
// below. The guards are inline: an index iterator sets all three for each
// step of a walk.
namespace ZuzFocusState {
inline uint32_t currentClass = 0;
inline CZuzTagList currentTags;
inline CZuzDatabaseBase* currentDatabase = nullptr;
}  // namespace ZuzFocusState

// The current class (0 when none is set).
inline uint32_t ZuzGetCurrentClass() { return ZuzFocusState::currentClass; }
// The current member-tag list (empty when none is set).
inline const CZuzTagList& ZuzGetCurrentTags() { return ZuzFocusState::currentTags; }
// The first tag of the current member-tag list (CZuzTagList::GetDefaultTag,
// inline for the key comparisons).
inline uint32_t ZuzGetDefaultTag() { return ZuzFocusState::currentTags.GetTag(0); }
// The current database (null when none is set).
inline CZuzDatabaseBase* ZuzGetCurrentDatabase() { return ZuzFocusState::currentDatabase; }

class CZuzClassFocus {
 public:
  explicit CZuzClassFocus(uint32_t classID) : m_previous(ZuzFocusState::currentClass) {
    ZuzFocusState::currentClass = classID;
  }
  ~CZuzClassFocus() { ZuzFocusState::currentClass = m_previous; }
  CZuzClassFocus(const CZuzClassFocus&) = delete;
  CZuzClassFocus& operator=(const CZuzClassFocus&) = delete;

 private:
  uint32_t m_previous;
};

class CZuzTagFocus {
 public:
  explicit CZuzTagFocus(const CZuzTagList& tags) : m_previous(ZuzFocusState::currentTags) {
    ZuzFocusState::currentTags = tags;
  }
  ~CZuzTagFocus() { ZuzFocusState::currentTags = m_previous; }
  CZuzTagFocus(const CZuzTagFocus&) = delete;
  CZuzTagFocus& operator=(const CZuzTagFocus&) = delete;

 private:
  CZuzTagList m_previous;
};

class CZuzDatabaseFocus {
 public:
  explicit CZuzDatabaseFocus(CZuzDatabaseBase* database) : m_previous(ZuzFocusState::currentDatabase) {
    ZuzFocusState::currentDatabase = database;
  }
  ~CZuzDatabaseFocus() { ZuzFocusState::currentDatabase = m_previous; }
  CZuzDatabaseFocus(const CZuzDatabaseFocus&) = delete;
  CZuzDatabaseFocus& operator=(const CZuzDatabaseFocus&) = delete;

 private:
  CZuzDatabaseBase* m_previous;
};
