// The scenario editor's test fixture: a project of one title set with two
// titles (each a domain of program chains), the application's entry kinds
// registered and the program's paste root and rename map as services
// while a test runs; with
// helpers that paste a text the way the clipboard does (the object to
// receive selected, inside one link-restoring scope) and that read a
// chain list's names.
#pragma once

#include "ApplicationEntryKinds.h"
#include "LattimerServices.h"
#include "NamePropertyEntry.h"
#include "ObjectLayerServices.h"
#include "PastePropertyEntry.h"

#include "PgcBuilders.h"
#include "dmScriptText.h"
#include "dmTestProject.h"

#include "OElement.h"
#include "OPGC.h"
#include "StReferenceBuffer.h"
#include "ooList.h"
#include "ooObjectSelect.h"

#include "MString.h"
#include "PasteRoot.h"
#include "PropertyEntry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class seProjectTest : public dmProjectTest {
 protected:
  void SetUp() override {
    dmProjectTest::SetUp();
    RegisterApplicationEntryKinds();
    LattimerServices().makePasteRoot = &CPastePropertyEntry::Make;
    ObjectLayerServices().elementRenameMap = &CNamePropertyEntry::GetRenameMap();
    database = NewFile();
    built = dmBuildProject(*database, 1, 2);
    ooObj::DeselectAll();
  }
  void TearDown() override {
    ooObj::DeselectAll();
    CNamePropertyEntry::ClearRenames();
    UnregisterApplicationEntryKinds();
    CPropertyEntry::sValidPaste = true;
    if (database) {
      EXPECT_EQ(CloseFile(database), 0);
    }
    dmProjectTest::TearDown();
  }

  ODomain* Title(int32_t n) { return dynamic_cast<ODomain*>(built.titles[size_t(n)].Get()); }

  // Pastes the text into the selected object (none when null) through the
  // installed paste root, in one link-restoring scope; `during` runs
  // before the scope ends.
  void PasteInto(ooObj* selected, std::u16string text, const std::function<void()>& during = {}) {
    ooObj::DeselectAll();
    if (selected) selected->Select();
    {
      StReferenceBuffer scope(true, kMessageTargetDefault);
      std::unique_ptr<CPasteRootEntry> root(CPasteRootEntry::MakePasteRoot(nullptr, false));
      ASSERT_NE(root, nullptr);
      root->PasteScript(text.data(), kMessageTargetDefault);
      root.reset();
      if (during) during();
    }
    ooObj::DeselectAll();
  }

  // The names of a domain's program chains in order.
  static std::vector<std::string> ChainNames(ODomain* domain) {
    std::vector<std::string> names;
    ooOrderedList* chains = domain->GetPGCList();
    for (int32_t i = 0; i < chains->GetCount(); ++i) names.push_back(NameOf(chains->GetObjectAt(i)));
    return names;
  }
  static std::string NameOf(ooObj* object) {
    char16_t name[256] = {};
    if (auto* element = dynamic_cast<OElement*>(object)) element->GetName(name);
    return MString(name).ToUtf8();
  }

  const StServices services;
  TZuzSwizzler<CZuzDatabaseBase> database;
  dmBuiltProject built;
};
