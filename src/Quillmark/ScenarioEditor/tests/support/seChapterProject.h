// A project for the chapters editor's tests: the scenario editor's
// fixture project (one title set of two titles), the first title with the
// program chains "A" (programs a1, a2, a3) and "B" (b1), the second with
// "C" (c1); a1 and a2 are the first title's chapters, c1 the second's. A
// menu chain "M" (program m1) lies in the title set's menu language.
#pragma once

#include <string>

#include "OPGC.h"
#include "OProgram.h"
#include "OTitle.h"
#include "dmListReads.h"
#include "seProjectTest.h"

class seChapterTest : public seProjectTest {
 protected:
  void SetUp() override {
    seProjectTest::SetUp();
    first = dynamic_cast<OTitle*>(Title(0));
    second = dynamic_cast<OTitle*>(Title(1));
    ASSERT_TRUE(first && second);
    chainA = Chain(first, u"A", {u"a1", u"a2", u"a3"});
    chainB = Chain(first, u"B", {u"b1"});
    chainC = Chain(second, u"C", {u"c1"});
    chainM = Chain(dynamic_cast<ODomain*>(built.languages[1].Get()), u"M", {u"m1"});
    ASSERT_TRUE(first->AddPTT(Program(u"a1"), false));
    ASSERT_TRUE(first->AddPTT(Program(u"a2"), false));
    ASSERT_TRUE(second->AddPTT(Program(u"c1"), false));
  }

  // The program of that name in the fixture's chains.
  OProgram* Program(const std::u16string& name) {
    for (OPGC* chain : {chainA, chainB, chainC, chainM})
      for (int32_t i = 0; chain && i < chain->GetChildCount(); ++i)
        if (auto* program = dynamic_cast<OProgram*>(chain->GetChildAt(i));
            program && dmNameOf(program) == MString(name))
          return program;
    return nullptr;
  }
  // The title's chapters by name, in chapter order: "a1 a2".
  static std::string Chapters(OTitle* title) {
    std::string names;
    for (int32_t n = 1; n <= title->GetPTTCount(); ++n)
      names += (n > 1 ? " " : "") + dmNameOf(title->GetPTT(n)).ToUtf8();
    return names;
  }

  OTitle* first = nullptr;
  OTitle* second = nullptr;
  OPGC* chainA = nullptr;
  OPGC* chainB = nullptr;
  OPGC* chainC = nullptr;
  OPGC* chainM = nullptr;

 private:
  static OPGC* Chain(ODomain* domain, const std::u16string& name,
                     std::initializer_list<const char16_t*> programs) {
    OPGC* chain = dmAppendPGC(domain->GetPGCList(), name);
    for (const char16_t* program : programs) dmAppendProgram(chain, program);
    return chain;
  }
};
