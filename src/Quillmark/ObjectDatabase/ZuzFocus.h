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

// The current class (0 when none is set).
uint32_t ZuzGetCurrentClass();
// The current member-tag list (empty when none is set).
const CZuzTagList& ZuzGetCurrentTags();
// The current database (null when none is set).
CZuzDatabaseBase* ZuzGetCurrentDatabase();

class CZuzClassFocus {
 public:
  explicit CZuzClassFocus(uint32_t classID);
  ~CZuzClassFocus();
  CZuzClassFocus(const CZuzClassFocus&) = delete;
  CZuzClassFocus& operator=(const CZuzClassFocus&) = delete;

 private:
  uint32_t m_previous;
};

class CZuzTagFocus {
 public:
  explicit CZuzTagFocus(const CZuzTagList& tags);
  ~CZuzTagFocus();
  CZuzTagFocus(const CZuzTagFocus&) = delete;
  CZuzTagFocus& operator=(const CZuzTagFocus&) = delete;

 private:
  CZuzTagList m_previous;
};

class CZuzDatabaseFocus {
 public:
  explicit CZuzDatabaseFocus(CZuzDatabaseBase* database);
  ~CZuzDatabaseFocus();
  CZuzDatabaseFocus(const CZuzDatabaseFocus&) = delete;
  CZuzDatabaseFocus& operator=(const CZuzDatabaseFocus&) = delete;

 private:
  CZuzDatabaseBase* m_previous;
};
