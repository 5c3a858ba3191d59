// New elements of the program chains named after what they play: a
// program, cell or cell block made for a scene or wrapped around a cell
// takes the other element's Name in a pattern ("%s-pg", "%s-cell",
// "%s_cellB"), made unique.
#pragma once

#include <cstdint>

class ooObj;

// A new object of the class with its defaults (held for the calling
// thread) named by the pattern with the element's Name; null when the
// class makes no element.
ooObj* dmCreateNamedAfter(int32_t classId, ooObj* namer, const char16_t* pattern);
