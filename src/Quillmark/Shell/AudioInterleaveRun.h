// The "MPEG2 Audio Interleave" dialog's "Start" without the dialog: the
// paths are checked before the interleaver runs, so that a missing input
// or an output that is one of the inputs is refused with an error naming
// the file, and a failure of the interleaver is reported.
#pragma once

#include "MString.h"

// True when the interleaver made the output; otherwise false with an
// error reported (the interleaver reports its own failures).
bool RunMpeg2AudioInterleave(const MString& mainStream, const MString& extensionStream,
                             const MString& output);
