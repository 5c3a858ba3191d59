// CIniFile: the settings file form. A section is a line with its name in
// square brackets; each setting below it is a line "key=value". Lines that
// are neither (comments starting with ";" or "#", blank lines, keys before
// the first section) are kept as they are, so a file edited by hand keeps
// its comments and order when a setting is written.
//
// Section and key names are compared ignoring case. Values are read with
// the blanks around them removed; a value that needs its outer blanks (or
// that is itself wrapped in double quotes) is written inside double quotes,
// and one pair of outer double quotes is removed on reading. The file is
// written as UTF-8 with LF line ends; reading accepts UTF-8 (with or
// without a byte-order mark) and falls back to the ANSI code page for bytes
// that are not UTF-8, and accepts CR LF.
//
// WriteFileReplacing is the safe way to save a file: the bytes go to a
// temporary file beside the target, which is then renamed over it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "MString.h"

class CIniFile {
 public:
  // Reads the file at path. A missing file gives empty settings and true;
  // a file that exists but cannot be read gives empty settings and false.
  bool Load(const MString& path);
  // Writes the settings to path (creating its missing folders).
  bool Save(const MString& path) const;

  void Parse(std::string_view bytes);
  std::string Format() const;
  void Clear() { mLines.clear(); }

  // The value of key in section; false when there is none.
  bool Find(const char16_t* section, const char16_t* key, MString& value) const;
  // Stores the value, replacing the first such key of the first such
  // section, or adding it at the end of the section (or a new section at
  // the end). Names and values that the file form cannot hold are refused:
  // empty or blank-edged names, line breaks, "]" in a section name, "=" in
  // a key or a key starting with "[", ";" or "#".
  bool Set(const char16_t* section, const char16_t* key, const char16_t* value);

 private:
  struct SLine {
    enum Kind { kOther, kSection, kKey } kind = kOther;
    std::u16string text;   // the line as read or written
    std::u16string name;   // section or key name
    std::u16string value;  // the value of a key, unquoted
  };
  static SLine ParseLine(std::u16string_view text);
  // The index of the section's header line, or -1.
  long FindSection(std::u16string_view section) const;
  long FindKey(long sectionLine, std::u16string_view key) const;

  std::vector<SLine> mLines;
};

// Saves bytes as the file at path: a temporary file in the same folder is
// written, flushed and renamed over the target. False when any step fails
// (the target is then unchanged and the temporary file removed).
bool WriteFileReplacing(const MString& path, std::string_view bytes);
// Makes the folder and its missing parents with the given mode; true when
// the folder exists afterwards.
bool MakeFolders(const MString& path, unsigned int mode = 0700);
