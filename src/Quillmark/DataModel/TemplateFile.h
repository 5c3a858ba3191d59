// The template file (".tpl"): the copy text of one saved object, as a copy
// to the clipboard writes it (an object row, its properties one per line,
// sub-objects in braces, lines ending in CR LF), then one zero unit. The
// units are stored little-endian, two bytes each, without a byte-order
// mark or any header: a text of n units makes a file of 2 x (n + 1) bytes.
//
// Reading takes the text up to its first zero unit; a file without one,
// or of odd length (its last byte dropped), gives what it holds. Files
// larger than kTemplateFileLimit are refused, so a stray large file in the
// templates folder never fills the memory.
#pragma once

#include "MString.h"

#include <cstdint>
#include <string>

class CPropertyObject;

inline constexpr int64_t kTemplateFileLimit = int64_t(64) << 20;

// The object's copy text (without its closing zero).
std::u16string TemplateTextOf(CPropertyObject* object);

// Creates the file at path exclusively (an existing file is never touched)
// and writes the text and its zero. 0 on success; otherwise the system's
// error number (EEXIST when a file is there), and a file that was made
// but not written whole is removed again.
int WriteTemplateFile(const MString& path, const std::u16string& text);

// The text of the file at path. False when it cannot be opened or read,
// is not a regular file, or is larger than kTemplateFileLimit.
bool ReadTemplateFile(const MString& path, std::u16string& text);
