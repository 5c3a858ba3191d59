// UStringUtils: C-string functions on wide (UTF-16) text, conversions
// between wide text and 8-bit ANSI text, and the path splitters.
//
// Paths split on "/" and also on "\" (paths read from files written on other
// systems). The wide path functions are plain functions; including <libgen.h>
// in the same file would turn "basename" into a macro, so do not.
#pragma once

#include <cstddef>
#include <string>

#include "MString.h"

class UStringUtils {
 public:
  // Wide text to 8-bit text in the ANSI code page (unmappable characters
  // become "?"), and back. The results are values: no call disturbs another.
  static std::string TtoA(const char16_t* text);
  static MString AtoT(const char* text);

  // The C library's functions of the same names, on wide text.
  static const char16_t* strchr(const char16_t* s, char16_t c);
  static char16_t* strchr(char16_t* s, char16_t c);
  static const char16_t* strrchr(const char16_t* s, char16_t c);
  static char16_t* strrchr(char16_t* s, char16_t c);
  static const char16_t* strstr(const char16_t* s, const char16_t* find);
  static char16_t* strstr(char16_t* s, const char16_t* find);
  static size_t strlen(const char16_t* s);
  static char16_t* strcpy(char16_t* to, const char16_t* from);
  // Copies at most n characters and pads the rest of the n with zeros.
  static char16_t* strncpy(char16_t* to, const char16_t* from, size_t n);
  static char16_t* strcat(char16_t* to, const char16_t* from);
  // Appends at most n characters and always terminates.
  static char16_t* strncat(char16_t* to, const char16_t* from, size_t n);
  // Orderings return -1, 0 or 1; code unit by code unit.
  static int strcmp(const char16_t* a, const char16_t* b);
  static int strncmp(const char16_t* a, const char16_t* b, size_t n);
  // Ignoring case by the Unicode simple case mapping (not the locale).
  static int stricmp(const char16_t* a, const char16_t* b);
  static int strnicmp(const char16_t* a, const char16_t* b, size_t n);
  // Leading blanks, an optional sign, digits; 0 when none (saturates).
  static int atoi(const char16_t* s);
  // The leading decimal number, read in the C locale; 0 when none.
  static double atof(const char16_t* s);
  // Splits at delimiters; a null s continues the calling thread's last text.
  static char16_t* strtok(char16_t* s, const char16_t* delimiters);

  // The 8-bit form of basename (below); the C library owns the bare name.
  static const char* basename(char* path);
};

// Case-blind comparisons that fold only a..z. strcasecmp orders by the low
// 8 bits of each folded character as a signed byte (characters whose low
// bytes agree are then ordered by their whole value); strncasecmp compares
// at most n characters as unsigned 16-bit values. Both return -1, 0 or 1.
int strcasecmp(const char16_t* a, const char16_t* b);
int strncasecmp(const char16_t* a, const char16_t* b, unsigned int n);

// "." for an empty path; otherwise the text before the last separator
// (DirName) or after it (BaseName); the whole path when it has none.
MString DirName(const MString& path);
MString BaseName(const MString& path);

// In place, in the caller's buffer: the folder part and the last component
// of a path (trailing separators ignored). Return the buffer or a constant
// text ("." or a lone separator).
const char16_t* dirname(char16_t* path);
const char16_t* basename(char16_t* path);
