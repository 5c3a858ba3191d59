// Tests of the tokenizer: token classes, quoting, peeking and the 8-bit
// buffer, and tokenizers with different maps working at once on two
// threads.
#include <gtest/gtest.h>

#include <cstring>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "NVCommand.h"
#include "NavByteToken.h"

namespace {

// A map with the given characters.
std::vector<uint16_t> Map(const char* chars) {
  // Each character is one bit: the high nibble of its code picks one of eight words and the low
  // nibble the bit in it. 'a' is 0x61, so it sets bit 1 of word 6. The characters must be below
  // 128, because a code of 0x80 or more would index past the eight words.
  std::vector<uint16_t> map(8, 0);
  for (; *chars; ++chars) {
    const unsigned c = static_cast<unsigned char>(*chars);
    map[c >> 4] = static_cast<uint16_t>(map[c >> 4] | (1u << (c & 15)));
  }
  return map;
}

// Drains the tokenizer from its current position. The 1 passed to GetNextToken consumes each
// token; with 0 the position would stay and the loop would not end. The call that ends the loop
// must also leave the token empty rather than holding the last one found.
std::vector<std::string> Tokens(C_NavByteToken& t) {
  std::vector<std::string> tokens;
  MString token;
  while (t.GetNextToken(token, 1) == 0) tokens.push_back(token.ToUtf8());
  EXPECT_TRUE(token.IsEmpty());
  return tokens;
}

std::vector<std::string> NavTokens(const char16_t* text) {
  C_NavByteToken t(C_NavByteToken::sNavTokenMap, C_NavByteToken::sNavOperatorMap);
  t.SetBuf(text, static_cast<int>(std::u16string_view(text).size()));
  return Tokens(t);
}

using Strings = std::vector<std::string>;

TEST(NavByteToken, TokensAreRunsOfOneClass) {
  EXPECT_EQ(NavTokens(u"if (GPRM1==5) GoTo 3"), (Strings{"if", "(", "GPRM1", "==", "5", ")", "GoTo", "3"}));
  // Neighbouring operator characters form one token, while "}LinkTopC" below splits because the
  // class changes there.
  EXPECT_EQ(NavTokens(u"){"), (Strings{"){"}));
  EXPECT_EQ(NavTokens(u"{ Mov GPRM3, 5 ; }LinkTopC, button=0"),
            (Strings{"{", "Mov", "GPRM3", "5", "}", "LinkTopC", "button", "=", "0"}));
  // Neither '@' nor the quote is in the navigation map, so both only separate and the quoted text
  // falls apart into x and y.
  EXPECT_EQ(NavTokens(u"ptt_2 @ vts_ttn_1 \"x y\" -5 a.b/c"),
            (Strings{"ptt_2", "vts_ttn_1", "x", "y", "-5", "a.b/c"}));
  EXPECT_EQ(NavTokens(u"caf\u00e9 ok"), (Strings{"caf", "ok"}));  // beyond 127: a separator
  EXPECT_EQ(NavTokens(u" ,; "), Strings{});
}

TEST(NavByteToken, PeekFlushAndPosition) {
  const char16_t* text = u"LinkPGCN 300 }";
  C_NavByteToken t(C_NavByteToken::sNavTokenMap, C_NavByteToken::sNavOperatorMap);
  MString token;
  EXPECT_EQ(-1, t.GetNextToken(token, 1));  // no buffer yet
  t.SetBuf(text, 14);
  EXPECT_EQ(0, t.ShowNextToken(token));
  EXPECT_EQ(u"LinkPGCN", token.view());
  // Peeking and reading with 0 both leave the position at the start of the text; only the flush
  // moves it, to the space right behind the token.
  EXPECT_EQ(0, t.GetNextToken(token, 0));
  EXPECT_EQ(text, t.GetCurrentPtr());
  EXPECT_EQ(0, t.FlushNextToken());
  EXPECT_EQ(std::u16string_view(u" 300 }"), t.GetCurrentPtr());
  std::string narrow;
  EXPECT_EQ(0, t.GetNextToken(narrow, 1));
  EXPECT_EQ("300", narrow);
  EXPECT_EQ(0, t.FlushNextToken());
  EXPECT_EQ(-1, t.FlushNextToken());
  EXPECT_EQ(-1, t.GetNextToken(narrow, 1));
  EXPECT_TRUE(narrow.empty());
  // The length given, not the terminator, ends the text.
  t.SetBuf(text, 4);
  EXPECT_EQ(Tokens(t), Strings{"Link"});
}

TEST(NavByteToken, QuotedTokensAndEightBitText) {
  const std::vector<uint16_t> tokens = Map("abcdefghijklmnopqrstuvwxyz0123456789\"=");
  const std::vector<uint16_t> operators = Map("=");
  C_NavByteToken t(tokens.data(), operators.data());
  // The space after \xE9 ends the hex escape, which would otherwise swallow the letter a. The byte
  // is e acute in Latin-1 and comes back as the two UTF-8 bytes C3 A9. The last quote is never
  // closed, so its token runs to the end of the text.
  const char* text = "name=\"Caf\xE9 au lait\" id=7 \"open";
  t.SetBuf(text, static_cast<int>(std::strlen(text)));
  C_NavByteToken copy(tokens.data(), operators.data());
  // Assigned before anything is read and checked after t has been drained: a shared position would
  // leave the copy with no token.
  copy = t;
  EXPECT_EQ(Tokens(t), (Strings{"name", "=", "Caf\xC3\xA9 au lait", "id", "=", "7", "open"}));
  // The copy keeps its own converted text and position.
  MString token;
  ASSERT_EQ(0, copy.GetNextToken(token, 1));
  EXPECT_EQ(u"name", token.view());
}

// Tokenizers with different maps, each on its own thread, at the same time:
// each must see only its own maps.
TEST(NavByteToken, TwoThreadsWithDifferentMapsAtOnce) {
  const char16_t* text = u"if (GPRM1==5) GoTo 3, \"quoted, text\" a-b;c";
  const std::vector<uint16_t> otherTokens = Map("abcdefghijklmnopqrstuvwxyzGMPRT0123456789,\"()=");
  const std::vector<uint16_t> otherOperators = Map(",=");
  auto tokenise = [&](const uint16_t* tokenMap, const uint16_t* operatorMap) {
    C_NavByteToken t(tokenMap, operatorMap);
    t.SetBuf(text, static_cast<int>(std::u16string_view(text).size()));
    return Tokens(t);
  };
  const Strings navExpected = tokenise(C_NavByteToken::sNavTokenMap, C_NavByteToken::sNavOperatorMap);
  const Strings otherExpected = tokenise(otherTokens.data(), otherOperators.data());
  // With equal results a mix-up of the maps between the threads would go unseen.
  ASSERT_NE(navExpected, otherExpected);
  ASSERT_EQ(otherExpected,
            (Strings{"if", "(GPRM1", "==", "5)", "GoTo", "3", ",", "quoted, text", "a", "b", "c"}));

  constexpr int kRounds = 3000;
  // Holds both threads until the second arrives, so that their loops overlap.
  std::latch start(2);
  // Plain integers are enough: each counter is changed by one thread and read after the joins.
  int navFaults = 0, otherFaults = 0, commandFaults = 0;
  std::thread nav([&] {
    start.arrive_and_wait();
    for (int k = 0; k < kRounds; ++k) {
      if (tokenise(C_NavByteToken::sNavTokenMap, C_NavByteToken::sNavOperatorMap) != navExpected) ++navFaults;
      // The text must come back from the command exactly as it went in, spaces included, while the
      // other thread tokenises with its own maps.
      C_NVCommand c;
      if (c.ConvertFromStr(u"if ( GPRM1 == GPRM5 ) { Mov GPRM3, 5 ; LinkTopC, button=1 }") != 0 ||
          c.ConvertToStr() != u"if ( GPRM1 == GPRM5 ) { Mov GPRM3, 5 ; LinkTopC, button=1 }") {
        ++commandFaults;
      }
    }
  });
  std::thread other([&] {
    start.arrive_and_wait();
    for (int k = 0; k < kRounds; ++k) {
      if (tokenise(otherTokens.data(), otherOperators.data()) != otherExpected) ++otherFaults;
    }
  });
  nav.join();
  other.join();
  EXPECT_EQ(0, navFaults);
  EXPECT_EQ(0, otherFaults);
  EXPECT_EQ(0, commandFaults);
}

}  // namespace
