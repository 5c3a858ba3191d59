// dvd_ilv: the interleaver's entry. One call interleaves the per-angle VOBs
// of one block, named by the ilv list of an MIlvArg, into the output VOB
// and its out list.
#pragma once

#include "ArgBase.h"

// 3 for a null record or one that refuses itself; otherwise 0 or the
// interleaver's result code (1 to 46). Sets m_started on entry.
extern "C" int dvd_ilv(MIlvArg* arg);
