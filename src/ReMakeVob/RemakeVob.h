// ReMakeVob: the VOB remaker's entry. It rewrites a VOB kept from an
// earlier build in place for its new place on the disc (sector addresses,
// VOB_ID, APS trigger bits, adaptation id, PES scrambling control) and
// replaces its VOBU list by one with the new VOB_IDs. CRemakeVob is the
// work object of one call (its log, its checks and its VOBU loop); each
// call has its own, so calls may overlap on different VOBs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "ArgBase.h"
#include "RemakeIlvStream.h"

class CRemakeVob {
 public:
  CRemakeVob();
  CRemakeVob(const CRemakeVob&) = delete;
  CRemakeVob& operator=(const CRemakeVob&) = delete;
  ~CRemakeVob();

  // 23 when the log cannot be opened for appending.
  int SetLogFile(const char16_t* path);
  // Opens the VOB and its list: 40, 41, 37, 19 or 38.
  int Open(const char16_t* vobPath, const char16_t* listPath);
  void SetValues(const MRemakeVobArg& arg);
  // The checks, the log header and the VOBU loop; 0, -10000 or a code.
  int Run();

  CRemakeIlvStream& GetStream() { return m_stream; }

 private:
  int WriteLogHeader();

  CRemakeIlvStream m_stream;
  std::FILE* m_log = nullptr;
  MString m_logPath;
  MString m_vobName;  // without its folder
  int32_t m_vobId = 1;
  int32_t m_firstLbn = 0;
  int32_t m_aps = 0;
  int32_t m_scrambling = 0;
  int32_t m_adaptation = 0;
  std::atomic<bool>* m_stop = nullptr;
};

// 0 on success, -10000 when cancelled, otherwise a code (1, 3, 10, 13, 16,
// 18, 19, 23, 24, 37, 38, 40, 41). A null record gives 3.
int ReMakeVob(MRemakeVobArg* arg);
