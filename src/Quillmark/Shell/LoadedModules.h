// The module files the running program has loaded: its executable and
// every shared library, the program's own and the outside ones, as the
// about dialog lists them.
#pragma once

#include <vector>

#include "MString.h"

// The file names (without folders) of the loaded modules, the executable
// first, then the libraries in load order, each once.
std::vector<MString> ListLoadedModules();
