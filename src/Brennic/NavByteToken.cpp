// C_NavByteToken: see NavByteToken.h.
#include "NavByteToken.h"

#include <cstring>

#include "UStringUtils.h"

namespace {

// Marks each character of a string in a map; the bounds come from the map's 8 words, so characters
// must stay below 128. For '=' (0x3D) this sets bit 13 of word 3. Listing a character twice does
// no harm, since bits are only ORed in.
constexpr void Mark(uint16_t* map, const char* chars) {
  for (; *chars; ++chars) {
    const unsigned c = static_cast<unsigned char>(*chars);
    map[c >> 4] = static_cast<uint16_t>(map[c >> 4] | (1u << (c & 15)));
  }
}

struct Maps {
  uint16_t token[8] = {};
  uint16_t op[8] = {};
  constexpr Maps() {
    Mark(token, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!&()-./:<=>_{}");
    Mark(op, "!&():<=>{}");
  }
};

// Built at compile time, so the two public maps below are constant-initialized and can already be
// used by initializers of other static objects.
constexpr Maps kNavMaps;

}  // namespace

const uint16_t C_NavByteToken::sNavTokenMap[8] = {kNavMaps.token[0], kNavMaps.token[1], kNavMaps.token[2],
                                                  kNavMaps.token[3], kNavMaps.token[4], kNavMaps.token[5],
                                                  kNavMaps.token[6], kNavMaps.token[7]};
const uint16_t C_NavByteToken::sNavOperatorMap[8] = {kNavMaps.op[0], kNavMaps.op[1], kNavMaps.op[2],
                                                     kNavMaps.op[3], kNavMaps.op[4], kNavMaps.op[5],
                                                     kNavMaps.op[6], kNavMaps.op[7]};

C_NavByteToken::C_NavByteToken(const uint16_t* tokenMap, const uint16_t* operatorMap) {
  for (int k = 0; k < 8; ++k) {
    // A null token map marks nothing, so no token is ever found; a null operator map puts all
    // token characters in one class.
    mTokenMap[k] = tokenMap ? tokenMap[k] : 0;
    mOperatorMap[k] = operatorMap ? operatorMap[k] : 0;
  }
}

C_NavByteToken::C_NavByteToken(const C_NavByteToken& other) : mTokenMap{}, mOperatorMap{} { *this = other; }

C_NavByteToken& C_NavByteToken::operator=(const C_NavByteToken& other) {
  if (this == &other) return *this;
  std::memcpy(mTokenMap, other.mTokenMap, sizeof mTokenMap);
  std::memcpy(mOperatorMap, other.mOperatorMap, sizeof mOperatorMap);
  mLength = other.mLength;
  mPosition = other.mPosition;
  mReserved = other.mReserved;
  // The text must be copied before the buffer pointer is chosen, because our own c_str() is taken
  // from the new copy. A caller's wide buffer is shared instead, so it must outlive both
  // tokenizers.
  mOwnText = other.mOwnText;
  // A buffer that is the other tokenizer's own copy becomes ours.
  mBuffer = other.mBuffer == other.mOwnText.c_str() ? mOwnText.c_str() : other.mBuffer;
  return *this;
}

C_NavByteToken::~C_NavByteToken() {
  mLength = 0;
  mPosition = 0;
  mReserved = 0;
}

void C_NavByteToken::SetBuf(const char16_t* buffer, int length) {
  mBuffer = buffer;
  mLength = buffer && length > 0 ? length : 0;
  mPosition = 0;
}

void C_NavByteToken::SetBuf(const char* buffer, int length) {
  // Cleared first, so null or empty input leaves no text from an earlier call behind.
  mOwnText = u"";
  if (buffer && length > 0) mOwnText.ImportASCII(buffer, length);
  // The length is that of the converted text, which in a multi-byte code page can differ from the
  // byte count passed in.
  SetBuf(mOwnText.c_str(), mOwnText.GetLength());
}

// Leaves mPosition alone, which lets the callers peek at a token or commit to it by storing next.
bool C_NavByteToken::Scan(int32_t* start, int32_t* length, int32_t* next) const {
  int32_t p = mPosition;
  while (p < mLength && !IsTokenChar(mBuffer[p])) ++p;
  if (p >= mLength) return false;
  if (mBuffer[p] == u'"') {
    // The quotes are left out of the token: for "a b"c with its quotes, start is 1, length 3 and
    // next 5. An unclosed quote runs to the end of the text, and an empty pair is a token of
    // length 0.
    int32_t e = ++p;
    while (e < mLength && mBuffer[e] != u'"') ++e;
    *start = p;
    *length = e - p;
    *next = e < mLength ? e + 1 : e;
    return true;
  }
  // The first character fixes the class for the whole run. Neighbouring operators therefore join:
  // "==(" is one token, not two.
  const bool op = IsOperatorChar(mBuffer[p]);
  int32_t e = p;
  while (e < mLength && IsTokenChar(mBuffer[e]) && IsOperatorChar(mBuffer[e]) == op) ++e;
  *start = p;
  *length = e - p;
  *next = e;
  return true;
}

int C_NavByteToken::GetNextToken(MString& out, int advance) {
  out = u"";
  int32_t start = 0, length = 0, next = 0;
  if (!mBuffer || !Scan(&start, &length, &next)) return -1;
  out = MString(std::u16string_view(mBuffer + start, static_cast<size_t>(length)));
  // Without advance the next call finds the same token again.
  if (advance) mPosition = next;
  return 0;
}

int C_NavByteToken::GetNextToken(std::string& out, int advance) {
  MString token;
  const int result = GetNextToken(token, advance);
  out = result == 0 ? UStringUtils::TtoA(token.c_str()) : std::string();
  return result;
}

int C_NavByteToken::FlushNextToken() {
  int32_t start = 0, length = 0, next = 0;
  // Same search as GetNextToken, but no string is built for the skipped token.
  if (!mBuffer || !Scan(&start, &length, &next)) return -1;
  mPosition = next;
  return 0;
}
