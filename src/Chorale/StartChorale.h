// StartChorale: how the authoring program starts the encoder program: by
// its absolute path beside the running program, with no arguments and
// without waiting for it.
#pragma once

#include "MString.h"

// The program's path: "Chorale" in the folder of the given program (the
// running one when empty).
MString ChoralePath(const MString& besideProgram = MString());
// Starts it; false (and nothing started) when it cannot be run.
bool StartChorale(const MString& besideProgram = MString());
