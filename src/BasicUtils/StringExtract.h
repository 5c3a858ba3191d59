// CStringExtract: cutting double-quoted fields out of the lines of list
// files. With the read position at the start of a line, SeekLeftDoubleQuat
// gives the offset just past the first opening quote; GetString from there
// copies the field up to its closing quote and returns the characters
// consumed including that quote; and so on for each field. A result of 0
// means the line holds no further quoted field.
#pragma once

class MString;

class CStringExtract {
 public:
  // Copies the characters before the first double quote into target and
  // returns their count plus one; 0 and an empty target when there is no
  // quote. The unbounded forms trust the caller's buffer; the bounded forms
  // copy at most targetSize - 1 characters (the field is cut) and still
  // return the characters consumed.
  static int GetString(const char16_t* source, char16_t* target);
  static int GetString(const char16_t* source, char16_t* target, int targetSize);
  static int GetString(const char16_t* source, MString& target);
  // The offset just past the first double quote; 0 when there is none.
  static int SeekLeftDoubleQuat(const char16_t* source);

  static int GetStringChar(const char* source, char* target);
  static int GetStringChar(const char* source, char* target, int targetSize);
  static int SeekLeftDoubleQuatChar(const char* source);
};
