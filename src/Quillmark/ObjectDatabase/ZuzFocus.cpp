// The engine-wide focus of index work.
#include "ZuzFocus.h"

namespace {

uint32_t gCurrentClass = 0;
CZuzTagList gCurrentTags;
CZuzDatabaseBase* gCurrentDatabase = nullptr;

}  // namespace

uint32_t ZuzGetCurrentClass() { return gCurrentClass; }

const CZuzTagList& ZuzGetCurrentTags() { return gCurrentTags; }

CZuzDatabaseBase* ZuzGetCurrentDatabase() { return gCurrentDatabase; }

uint32_t CZuzTagList::GetDefaultTag() { return gCurrentTags.GetTag(0); }

CZuzClassFocus::CZuzClassFocus(uint32_t classID) : m_previous(gCurrentClass) { gCurrentClass = classID; }

CZuzClassFocus::~CZuzClassFocus() { gCurrentClass = m_previous; }

CZuzTagFocus::CZuzTagFocus(const CZuzTagList& tags) : m_previous(gCurrentTags) { gCurrentTags = tags; }

CZuzTagFocus::~CZuzTagFocus() { gCurrentTags = m_previous; }

CZuzDatabaseFocus::CZuzDatabaseFocus(CZuzDatabaseBase* database) : m_previous(gCurrentDatabase) {
  gCurrentDatabase = database;
}

CZuzDatabaseFocus::~CZuzDatabaseFocus() { gCurrentDatabase = m_previous; }
