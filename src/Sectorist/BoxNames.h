// BoxNames: how the layout's file boxes form disc names and recorded
// identifiers from a disc path: the ISO 9660 name (mode 0), the 8+3
// identifier with its duplicate number, the long identifier (mode 2), the
// Joliet identifier, and the 8+3 name check. The boxes call these; they
// hold no state.
#pragma once

#include <cstdint>

#include "MString.h"

namespace boxnames {

constexpr int32_t kMaxLongIdentifier = 30;
constexpr int32_t kMaxJolietName = 110;

// The mode-0 name of the last element of text (elements separated by
// "\"): upper case; the rightmost full stop kept (a directory keeps none,
// one in the first position becomes "~"); every other full stop and every
// character that is no d-character becomes "~"; a file name without a
// full stop gets "." appended. "." and ".." are kept.
MString ConvertIsoName(const MString& text, bool directory);

// The mode-0 identifier of a name with a duplicate number: "~" becomes
// "_", the base (before the first full stop) keeps at most 8 characters,
// the number is written in base 36 over the base's last characters (never
// its first), and a file gets "." and at most 3 characters of the
// extension. 0, or -1 with an Error naming discPath when the number does
// not fit (no Error when report is false: a try the caller answers itself).
int ConvertFileName(const MString& name, int32_t number, bool directory, const MString& discPath,
                    MString& identifier, bool report = true);

// The mode-2 identifier: the name itself; -1 with an Error when it has
// more than 30 characters.
int CheckLongIdentifier(const MString& name, bool directory, MString& identifier);

// The Joliet identifier: the Joliet name itself; -1 with an Error when it
// has more than 110 characters.
int CheckJolietName(const MString& jolietName, MString& identifier);

// The 8+3 check: 0; -1 for a second full stop, a full stop after more than
// 8 characters, an extension of more than 3 or a name of more than 8
// without extension; -2 for a character that is no d-character; -3 for a
// full stop in a directory's name.
int CheckName(const MString& text, bool directory);

}  // namespace boxnames
