// C_NavByteToken: a small tokenizer over wide text driven by two 128-bit
// character-class maps (bit c % 16 of the 16-bit word c / 16 marks character
// c; characters above 127 are never token characters). A token is a run of
// token characters of one class: the class is whether a character is in
// the operator map, so "GPRM1==5)" gives "GPRM1", "==", "5" and ")". Every
// other character separates tokens. A token map that holds the double quote
// also reads quoted tokens, which may hold any character.
//
// Each tokenizer keeps its own maps, so tokenizers with different maps may
// work at the same time on different threads.
#pragma once

#include <cstdint>
#include <string>

#include "MString.h"

class C_NavByteToken {
 public:
  // Copies both maps (eight 16-bit words each).
  C_NavByteToken(const uint16_t* tokenMap, const uint16_t* operatorMap);
  C_NavByteToken(const C_NavByteToken& other);
  C_NavByteToken& operator=(const C_NavByteToken& other);
  ~C_NavByteToken();

  // New text, position 0. The wide buffer is not copied and must outlive
  // the reading; 8-bit text (ANSI code page) is converted into a copy that
  // the tokenizer keeps.
  void SetBuf(const char16_t* buffer, int length);
  void SetBuf(const char* buffer, int length);

  // Copies the next token into out and returns 0, or returns -1 with out
  // empty when no token is left. With advance not 0 the position moves
  // past the token.
  int GetNextToken(MString& out, int advance);
  int GetNextToken(std::string& out, int advance);
  int ShowNextToken(MString& out) { return GetNextToken(out, 0); }
  // Moves past the next token; -1 when none is left.
  int FlushNextToken();
  // The text from the current position on.
  const char16_t* GetCurrentPtr() const { return mBuffer ? mBuffer + mPosition : nullptr; }

  // The maps of the navigation command text: token characters A-Z, a-z,
  // 0-9 and ! & ( ) - . / : < = > _ { }; operator characters ! & ( ) : < =
  // > { }.
  static const uint16_t sNavTokenMap[8];
  static const uint16_t sNavOperatorMap[8];

 private:
  bool InMap(const uint16_t* map, char16_t c) const { return c < 128 && ((map[c >> 4] >> (c & 15)) & 1); }
  bool IsTokenChar(char16_t c) const { return InMap(mTokenMap, c); }
  bool IsOperatorChar(char16_t c) const { return InMap(mOperatorMap, c); }
  // Finds the next token: its start and length, and where reading goes on.
  bool Scan(int32_t* start, int32_t* length, int32_t* next) const;

  uint16_t mTokenMap[8];
  uint16_t mOperatorMap[8];
  const char16_t* mBuffer = nullptr;
  int32_t mLength = 0;
  int32_t mPosition = 0;
  int32_t mReserved = 0;
  MString mOwnText;  // the converted copy of 8-bit text
};
