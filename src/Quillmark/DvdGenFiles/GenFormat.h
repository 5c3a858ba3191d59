// Text helpers of the navigation file generator: printf-style formatting
// in the C locale (field widths and zero padding included, which the
// generator's file names, hexadecimal fields and log columns need), and
// the user messages of the generator built from such texts.
#pragma once

#include <string>

#include "MString.h"

// printf-style formatting in the C locale, whatever the process locale.
std::string GenFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Bytes as two-digit lowercase hexadecimal numbers separated by blanks
// ("00 ab 12"), as the table dumps show them.
std::string GenHexBytes(const unsigned char* bytes, int count);

// An 8-bit (UTF-8) text as a wide string.
MString GenWide(const std::string& text);

// Messages of the generator to the default page.
void GenError(const std::string& text);
void GenInform(const std::string& text);

// The whole file at path appended to text: 0, or a negative status when it
// cannot be opened or read. With acrossParts a part-list file is read as
// the stream of its parts; otherwise every file is read as it is.
int GenReadWhole(const std::string& path, std::string& text, bool acrossParts = false);
