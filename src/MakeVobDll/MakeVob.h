// MakeVob: the VOB maker's entry. One call turns the multiplexer lists of
// one track (an info list, or a single mux, cell and nav list) into one
// VOB and its out list, block by block through the multiplexer (dvd_mux)
// and, for interleaved blocks, the interleaver (dvd_ilv). Every failure
// ends the call through one termination step that removes the VOB and the
// out list, so a failed call leaves no partial VOB.
//
// The engines are reached through a process-wide table so that tests can
// put a recording stand-in in place of either; SetMakeVobEngines returns
// the previous table and a null member means the real engine.
#pragma once

#include "ArgBase.h"

using MakeVobMuxEngine = int (*)(MMuxArg*);
using MakeVobIlvEngine = int (*)(MIlvArg*);

struct MakeVobEngines {
  MakeVobMuxEngine mux = nullptr;
  MakeVobIlvEngine ilv = nullptr;
};

MakeVobEngines SetMakeVobEngines(MakeVobEngines engines);
// The engines in use (never null).
MakeVobEngines GetMakeVobEngines();

// 0 on success, otherwise a result code (1 to 44, the code of a cancelled
// engine run, or 3 for a null record). Sets m_started to 1.
extern "C" int MakeVob(MMakeVobArg* arg);
