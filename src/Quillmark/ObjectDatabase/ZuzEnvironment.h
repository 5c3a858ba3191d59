// CZuzEnvironment: the one process-wide object that holds the engine's
// settings (application name, I/O buffer count, callback, default mode,
// maximum file length, platform), its format manager and the chore queue on
// which deferred destructions run. The application object derives from it;
// when none was made, the engine makes its own default one on first need.
// Destroying the current environment releases the metaclass table and the
// shared member records (ZuzEngine.h).
#pragma once

#include "ZuzChore.h"
#include "ZuzFormat.h"
#include "ZuzString.h"

#include <cstdint>

// An application function called with three arguments and the callback word.
using ZuzCallbackProc = int32_t (*)(intptr_t a, intptr_t b, intptr_t c, intptr_t word);

// The platform identifier answered on this operating system; 0 is answered
// when the system cannot be asked.
inline constexpr int32_t kZuzPlatformPosix = 3;

class CZuzEnvironment : public CZuzFormatMgr, public CZuzLaborer {
 public:
  // Callers may pass two further words; they are accepted and ignored.
  CZuzEnvironment(int32_t firstWord = 0, int32_t levelWord = 0, int32_t = 0, int32_t = 0);
  ~CZuzEnvironment() override;

  // The current environment, or null when none exists.
  static CZuzEnvironment* GetCurrent();
  // The current environment; the engine makes a default one when none exists.
  static CZuzEnvironment& Get();

  // Copies every setting of another environment; the first and level
  // words stay this environment's own.
  void CopySettings(const CZuzEnvironment& other);
  // Grows or shrinks the shared buffer pool to the count.
  void SetBufferCount(int32_t count);

  virtual int32_t GetPlatform() const { return m_platform; }
  virtual int32_t GetFirstWord() const { return m_firstWord; }
  virtual int32_t GetBufferCount() const { return m_bufferCount; }
  virtual intptr_t GetCallbackWord() const { return m_callbackWord; }
  virtual ZuzCallbackProc GetCallbackProc() const { return m_callback; }
  virtual bool HasCallback() const { return m_callback != nullptr; }
  // The installed function's answer for (a, b, c, callback word), else 0.
  virtual int32_t Callback(intptr_t a, intptr_t b, intptr_t c);

  void SetCallback(ZuzCallbackProc callback, intptr_t word);
  int32_t GetLevelWord() const { return m_levelWord; }
  CZuzEnvironment* GetPrevious() const { return m_previous; }
  const CZuzString& GetAppName() const { return m_appName; }
  void SetAppName(const char* name) { m_appName.Assign(name); }
  int32_t GetDefaultMode() const { return m_defaultMode; }
  // The string-comparison mode: the default mode (new string keys are
  // case-sensitive only in mode 3).
  int32_t GetStringMode() const { return m_defaultMode; }
  void SetDefaultMode(int32_t mode) { m_defaultMode = mode; }
  // Mode 1 means the default mode.
  int32_t ResolveMode(int32_t mode) const { return mode == 1 ? m_defaultMode : mode; }
  float GetMaxFileLength() const { return m_maxFileLength; }
  void SetMaxFileLength(float length) { m_maxFileLength = length; }

 private:
  CZuzString m_appName;
  int32_t m_firstWord;
  int32_t m_levelWord;
  CZuzEnvironment* m_previous = nullptr;
  bool m_ownsPrevious = false;
  bool m_engineOwned = false;
  int32_t m_bufferCount = 16;
  ZuzCallbackProc m_callback = nullptr;
  intptr_t m_callbackWord = 0;
  int32_t m_defaultMode = 2;
  float m_maxFileLength = 4294967296.0f;
  int32_t m_platform = 0;
};
