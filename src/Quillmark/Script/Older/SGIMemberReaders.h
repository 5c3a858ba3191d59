// Small readers shared by the block readers of the older workstation
// script: an enumerated word through its vocabulary, and a sub-block whose
// members a function reads.
#pragma once

#include <cstdint>
#include <functional>

#include "MString.h"

class CSGIScriptFile;
class CSGIVocabulary;

// Whether a member key is the keyword, ignoring case.
bool IsSGIKeyword(const MString& key, const char16_t* keyword);

// The number n of a key "<prefix><n>" (compared ignoring case) for n from
// first to last; 0 for any other key.
int32_t SGINumberedKey(const MString& key, const char16_t* prefix, int32_t first, int32_t last);
// The operation n of a user-operation key "UOP<n>" for n from 0 to last;
// -1 for any other key.
int32_t SGIUserOperationKey(const MString& key, int32_t last);

// A word of a vocabulary into value: 1, or 0 for a word outside it (value
// keeps what it held).
int32_t ReadSGIEnumWord(CSGIScriptFile& file, const CSGIVocabulary& vocabulary, int32_t& value);

// A quoted text that is a key: the line stays out of every report for
// as long as the value is being read, and of the block's report when the
// value is refused. 1, or 0.
int32_t ReadSGIKeyText(CSGIScriptFile& file, MString& text);

// The entry of a colour-conversion rule that a key names ("Background" 0,
// "Pattern" 1, "Emphasis1" 2, "Emphasis2" 3, ignoring case); -1 for any
// other key.
int32_t SGIConversionEntryOf(const MString& key);
// An entry's value: a name list of six items, three channel values and
// three words of the conversion-rule flag vocabulary. 1, or 0 for another
// count or word.
int32_t ReadSGIConversionEntry(CSGIScriptFile& file, int32_t (&values)[6]);

// Reads one member of a sub-block: 1 read, 0 malformed, -1 no keyword.
using SGIMemberReader = std::function<int32_t(const MString& key, CSGIScriptFile& file)>;

// A sub-block: its name and "{" when name is given (a missing name reports
// "syntax error"), else whatever blanks and "{" stand before the first
// key; then its members up to "}" with the block procedure's reports. 1,
// or 0 after a report.
int32_t ReadSGISubBlock(CSGIScriptFile& file, MString* name, const SGIMemberReader& member);
// The members of a sub-block whose header has been read, up to "}".
int32_t ReadSGISubBlockMembers(CSGIScriptFile& file, const SGIMemberReader& member);
