// Where the multiplexer's working files of a project object lie: the
// layout's Multiplexer Directory, or the project's cache folder when that
// is empty; each named "<database>-<name><suffix><extension>" through the
// one helper that makes file names from user text, so that no name leaves
// the folder.
#pragma once

#include "MString.h"

class ooObj;

MString dmMultiplexPath(ooObj* object, const char16_t* name, const char16_t* suffix,
                        const char16_t* extension);
