// The engine's process-wide environment.
#include "ZuzEnvironment.h"

#include "ZuzBuffer.h"
#include "ZuzDatabase.h"
#include "ZuzEngine.h"
#include "ZuzStreamServices.h"

#include <sys/utsname.h>

namespace {
// Keeps track of which environment is current and hands that role over as environments are made
// and destroyed. A new one copies the settings of the one before it, becomes current, and then
// either keeps its predecessor or lets it go. Only the destruction of the current environment
// closes databases and frees the engine tables.
CZuzEnvironment* gCurrent = nullptr;
CZuzEnvironment* gFirst = nullptr;

int32_t ReadPlatform() {
  utsname name;
  return uname(&name) == 0 ? kZuzPlatformPosix : 0;
}

// The environment as the stream layer sees it, installed when this file is
// linked in.
class CStreamEnvironment final : public IZuzStreamEnvironment {
 public:
  void Ensure() override { CZuzEnvironment::Get(); }
  float GetMaxFileLength() override { return CZuzEnvironment::Get().GetMaxFileLength(); }
};

// Never destroyed: releases may still run while statics are destroyed.
[[maybe_unused]] const bool gStreamEnvironmentInstalled =
    (ZuzSetStreamEnvironment(new CStreamEnvironment), true);
}  // namespace

CZuzEnvironment::CZuzEnvironment(int32_t firstWord, int32_t levelWord, int32_t, int32_t)
    : CZuzFormatMgr(levelWord, 0),
      m_appName("ZuzApp"),
      m_firstWord(firstWord),
      m_levelWord(levelWord),
      m_platform(ReadPlatform()) {
  CZuzEnvironment* existing = gCurrent;
  if (existing) {
    CopySettings(*existing);
    if (gFirst == existing) gFirst = this;
  } else {
    gFirst = this;
  }
  // Must come before the delete below: the old environment's destructor then sees that it is no
  // longer current and leaves databases and engine tables alone.
  gCurrent = this;
  if (existing) {
    // An older environment of at least this level is kept; a lower one
    // is given up, and destroyed when the engine made it.
    if (existing->GetLevel() >= levelWord) {
      // With levels 0 and 0 the older one is kept; with an old level of 0 and a new one of 1 it is
      // not linked, and is deleted only if Get made it.
      m_previous = existing;
      m_ownsPrevious = existing->m_engineOwned;
    } else if (existing->m_engineOwned) {
      delete existing;
    }
  }
  CZuzBufferPool& pool = CZuzBufferPool::Instance();
  // Only ever grows the pool here: with a count of 16 and 10 buffers present, 6 are added.
  if (pool.Size() < m_bufferCount) pool.Grow(m_bufferCount - pool.Size());
}

CZuzEnvironment::~CZuzEnvironment() {
  const bool wasCurrent = gCurrent == this;
  if (wasCurrent) {
    gCurrent = nullptr;
  } else if (gCurrent && gCurrent->m_previous == this) {
    // A kept predecessor that dies first is unlinked, so the current environment will not delete
    // it a second time.
    gCurrent->m_previous = nullptr;
    gCurrent->m_ownsPrevious = false;
  }
  if (gFirst == this) gFirst = nullptr;
  if (m_ownsPrevious) delete m_previous;
  m_previous = nullptr;
  if (wasCurrent) {
    // The databases still alive end with the environment.
    CZuzDatabaseBase::CloseAllDatabases();
    // Runs after the databases are closed, so their shutdown still finds the class tables.
    ZuzFreeEngineTables();
    CZuzBufferPool::Instance().Release();
  }
}

CZuzEnvironment* CZuzEnvironment::GetCurrent() { return gCurrent; }

CZuzEnvironment& CZuzEnvironment::Get() {
  if (!gCurrent) {
    // The constructor sets gCurrent itself; the pointer is needed only to mark the object as
    // engine-made, which lets a later environment take it over or delete it.
    auto* made = new CZuzEnvironment(0, 0);
    made->m_engineOwned = true;
  }
  return *gCurrent;
}

void CZuzEnvironment::CopySettings(const CZuzEnvironment& other) {
  if (&other == this) return;
  CopyFormatSettings(other);
  m_appName = other.m_appName;
  m_bufferCount = other.m_bufferCount;
  m_callback = other.m_callback;
  m_callbackWord = other.m_callbackWord;
  m_defaultMode = other.m_defaultMode;
  m_maxFileLength = other.m_maxFileLength;
  m_platform = other.m_platform;
}

// The count moves by what the pool reports, not by what was asked: going from 16 to 20 requests 4,
// and an answer of 3 leaves 19. Negative counts are treated as 0.
void CZuzEnvironment::SetBufferCount(int32_t count) {
  if (count < 0) count = 0;
  CZuzBufferPool& pool = CZuzBufferPool::Instance();
  if (count > m_bufferCount)
    m_bufferCount += pool.Grow(count - m_bufferCount);
  else if (count < m_bufferCount)
    m_bufferCount -= pool.Shrink(m_bufferCount - count);
}

int32_t CZuzEnvironment::Callback(intptr_t a, intptr_t b, intptr_t c) {
  return m_callback ? m_callback(a, b, c, m_callbackWord) : 0;
}

void CZuzEnvironment::SetCallback(ZuzCallbackProc callback, intptr_t word) {
  m_callback = callback;
  m_callbackWord = word;
}
