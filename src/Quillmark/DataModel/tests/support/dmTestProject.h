// Test support of the data model: a fixture that keeps a project file, a
// builder that sets a project up as the project document does (the class
// catalogue by ascending id, the element Name index, then the root and its
// parts, title sets, titles, menu languages and parental countries), a
// capture of user messages and a recorder of notifications. The scripted
// answerer of the ask-the-user service is Groundel's (ScriptedAnswerer.h).
#pragma once

#include "DataModelRegistration.h"
#include "ODVD.h"
#include "ODefaultInfo.h"
#include "OLanguage.h"
#include "OParentalCountry.h"
#include "OProjectInfo.h"
#include "OScenario.h"
#include "OTitle.h"
#include "OVTS.h"
#include "OVideoMgr.h"

#include "OElement.h"
#include "ooIterator.h"
#include "ooList.h"
#include "ooObjectCache.h"

#include "Broadcaster.h"
#include "MString.h"
#include "MessageAction.h"
#include "MessageIds.h"
#include "ScriptedAnswerer.h"
#include "ZuzDatabaseFiles.h"
#include "ZuzMetaClass.h"
#include "ZuzTagList.h"
#include "ZuzTestFiles.h"
#include "ZuzTestStreamDatabase.h"
#include "ZuzTextEnv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What the builder made, held for the test.
struct dmBuiltProject {
  std::vector<TZuzSwizzler<ooObj>> titleSets;
  std::vector<TZuzSwizzler<ooObj>> titles;
  std::vector<TZuzSwizzler<ooObj>> languages;
  std::vector<TZuzSwizzler<ooObj>> countries;
};

// The database's set-up as the project document makes it: every
// registered class of the catalogue entered by ascending id, the element
// Name index (0xB4C015D6), committed.
inline void dmPrepareDatabase(CZuzDatabaseBase& database) { EnterProjectCatalogue(database); }

// The objects of the class (subclasses included) in the database that
// the key finds (null: every one).
inline int32_t dmCountOfClass(CZuzDatabaseBase* database, int32_t classId, CZuzKeyBase* key = nullptr) {
  std::unique_ptr<ooIterator> walk(ooObj::NewClassIterator(database, classId, key, true));
  int32_t count = 0;
  for (ooObj* object = ooIterator::SafeCurrent(walk.get()); object; object = ooIterator::SafeNext(walk.get()))
    ++count;
  return count;
}

// Makes an element of the class, named, appended to the ordered list.
inline ooObj* dmAppendNamed(ooOrderedList* list, int32_t classId, const std::u16string& name) {
  auto* made = dynamic_cast<OElement*>(ooObj::CreateHeld(classId));
  if (!made || !list) return nullptr;
  made->SetName(name, true, true);
  list->Add(made, true);
  return made;
}

// Sets the project up: the database, the root, the project information,
// the editor defaults, the scenario with its video manager, `titleSets`
// title sets of `titlesPerSet` titles each, one menu language per video
// space and `countries` parental countries; commits.
inline dmBuiltProject dmBuildProject(CZuzDatabaseBase& database, int32_t titleSets = 2,
                                     int32_t titlesPerSet = 2, int32_t countries = 1) {
  dmPrepareDatabase(database);
  dmBuiltProject built;
  ODVD* root = ODVD::GetDVD(&database);
  root->GetCreatorVersion();
  root->GetSettings();
  root->GetProjectInfo();
  OScenario* scenario = root->GetScenario(false);
  OVideoMgr* manager = scenario->GetVideoMgr();
  built.languages.emplace_back(dmAppendNamed(manager->GetLanguageList(), kOLanguageClassId, u"Menu"));
  for (int32_t s = 0; s < titleSets; ++s) {
    auto* set = dynamic_cast<OVTS*>(dmAppendNamed(scenario->GetVTSList(), kOVTSClassId, u"VTS"));
    built.titleSets.emplace_back(set);
    built.languages.emplace_back(dmAppendNamed(set->GetLanguageList(), kOLanguageClassId, u"Menu"));
    for (int32_t t = 0; t < titlesPerSet; ++t)
      built.titles.emplace_back(dmAppendNamed(set->GetTitleList(), kOTitleClassId, u"Title"));
  }
  for (int32_t c = 0; c < countries; ++c) {
    auto* country = dynamic_cast<OParentalCountry*>(ooObj::CreateHeld(kOParentalCountryClassId));
    scenario->GetParentalList()->Add(country, true);
    built.countries.emplace_back(country);
  }
  ooObj::CommitDatabase(&database);
  return built;
}

// A fixture with a project file in a temporary folder.
class dmProjectTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterDataModelClasses(); }
  void TearDown() override { ooObjectHolder::Clear(); }

  TZuzSwizzler<CZuzDatabaseBase> NewFile() {
    TZuzSwizzler<CZuzDatabaseBase> database = ZuzNewDatabaseFile(path);
    EXPECT_TRUE(database);
    return database;
  }
  TZuzSwizzler<CZuzDatabaseBase> OpenFile() {
    TZuzSwizzler<CZuzDatabaseBase> database = ZuzOpenDatabaseFile(path, kZuzAccessReadWrite);
    EXPECT_TRUE(database);
    return database;
  }
  // Closes the project as the document does: the holders let go, the
  // loaded objects go back to their IDs, then the file closes.
  int32_t CloseFile(TZuzSwizzler<CZuzDatabaseBase>& database) {
    ooObjectHolder::Clear();
    {
      ooObjectCache cache;
      ooObjectCache::PurgeDatabase(database.Get());
    }
    const int32_t code = database->Close(0);
    database.Clear();
    return code;
  }

  CZuzTextEnvUnicode unicode;
  std::unique_ptr<CZuzTestFormats> program = std::make_unique<CZuzTestFormats>();
  CZuzTempFolder folder;
  std::u16string path = folder.WidePath("project.scn");
};

// User messages as they were sent: text, kind (error, warning ...), page
// and sender.
class dmMessageCapture : public LListener {
 public:
  struct Message {
    std::string text;
    int32_t kind;
    int32_t page;
    const void* sender;
  };
  dmMessageCapture() { CMessageAction::GetMessageAction()->AddListener(this); }
  ~dmMessageCapture() override { LeaveAllBroadcasters(); }
  bool ListenToMessage(int32_t message, void* parameter) override {
    const auto* info = static_cast<const SMessageActionInfo*>(parameter);
    if (!info || message < kMessageUserBase || message >= kMessageUserBase + 50) return false;
    const int32_t offset = message - kMessageUserBase;
    messages.push_back({info->text ? MString(info->text).ToUtf8() : std::string(), offset % 10,
                        offset / 10 + 1, info->sender});
    return true;
  }
  std::vector<Message> messages;
};

// The notifications an object sends: message, notifier, first value.
class dmNotificationRecorder : public LResponder {
 public:
  struct Notification {
    int32_t message;
    LNotifier* notifier;
    int32_t value;
  };
  explicit dmNotificationRecorder(LNotifier* notifier) { notifier->AddResponder(this); }
  ~dmNotificationRecorder() override { LeaveAllBroadcasters(); }
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t) override {
    notifications.push_back({message, notifier, value1});
    return true;
  }
  std::vector<Notification> notifications;
};
