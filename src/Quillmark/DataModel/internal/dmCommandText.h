// The texts that describe lists of navigation commands in the scenario
// editor: numbered command lines, and "&" written as "&&&" for the views
// that show texts through menu labels.
#pragma once

#include "MString.h"

#include <cstdint>

class ooList;

// "#%2ld." (padded with a blank to two places) or "#%ld." of a 1-based
// number.
MString dmCommandNumber(int32_t number, bool padded);
// One line per entry of a list of command objects: the padded number, the
// command's quick description and a line feed; an entry without a command
// reads "No Command. " (no line feed).
MString dmCommandLines(ooList* commands);
// Every "&" of the text replaced by "&&&".
MString dmTripleAmpersands(const MString& text);
