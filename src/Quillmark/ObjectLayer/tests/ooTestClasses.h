// Persistent test classes of the object layer and the fixture that keeps a
// project file for them.
//
// ooTestThing (9001, parent 55, label "Test Thing"): "Number" (signed 32-bit),
// "Time" ('tm'), "Part" ('hd' of ooTestPart), "Option" ('mb' of ooTestPart),
// "Link" ('rf' to class 55), "Name" (UTF-16 text), "Rank" (signed 16-bit). Its virtual hooks count their calls and answer
// what the test sets.
// ooTestPart (9002, parent 55, label "Test Part"): "Value" (signed 32-bit);
// counts how many are alive and how many were read from a file.
// ooTestSub (9003, parent 9001, label "Test Sub"): registered before its base.
// ooTestSubPic (100, "Test Sub-picture"), ooTestHighlight (136, "Test
// Highlight") and ooTestTrack (182, "Test Track"): the screen-size, image
// and track faces; the screen size is an owned 'mb' member, the flags are
// plain fields that count their clearing calls.
// ooTestDVD (59, parent 55, label "Test DVD"): the disc root's face with the
// creator and modifier version records as owned 'mb' members.
#pragma once

#include "ooElementRenameMap.h"

#include "ooObj.h"
#include "OElement.h"
#include "ooDataModelFaces.h"
#include "ooList.h"

#include "PropertyEntryMeta.h"

#include "BoundedWait.h"
#include "Broadcaster.h"
#include "MessageAction.h"
#include "ScopeLocks.h"
#include "ThreadDispatcher.h"
#include "ZuzDatabaseFiles.h"
#include "ZuzRefCount.h"
#include "ZuzTestFiles.h"
#include "ZuzTestStreamDatabase.h"
#include "ZuzTextEnv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

inline constexpr int32_t kTestThingClassId = 9001;
inline constexpr int32_t kTestPartClassId = 9002;
inline constexpr int32_t kTestSubClassId = 9003;
inline constexpr uint32_t kTestNumberId = 0x5AC07531;
inline constexpr uint32_t kTestTimeId = 0xF0C07532;
inline constexpr uint32_t kTestPartId = 0x20C07533;
inline constexpr uint32_t kTestOptionId = 0x20C07534;
inline constexpr uint32_t kTestLinkId = 0x20C07535;
inline constexpr uint32_t kTestValueId = 0x5AC07536;
inline constexpr uint32_t kTestNameId = 0xB4C07537;
inline constexpr uint32_t kTestRankId = 0x56C07538;

class ooTestPart;

class ooTestThing : public ooObj {
 public:
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void New(CZuzSwizzlerBase& result);
  // A new object made by the class's factory and initialised.
  static TZuzSwizzler<ooTestThing> Make(int32_t number = 0);
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;

  void DescendantChanged(ooObj* changed, uint32_t id) override;
  void LinkedObjectChanged(ooObj* object, uint32_t id, int32_t value) override;
  void LinkObject(ooObj* object, uint32_t id, int32_t value) override;
  void OnDependencyRemoved(ooObj* object) override;
  void OnDependencyTrashed(ooObj* object) override;
  bool CanRemove() override { return canRemove; }
  bool RemoveChild(ooObj* child) override;
  bool CheckValidity(message_action_t) override { return valid; }
  // Sends selfReport (none, a warning or an error) and answers false when
  // it sent one, as a class with rules does.
  bool CheckSelf(message_action_t target) override {
    if (selfReport == SelfReport::kNone) return true;
    if (selfReport == SelfReport::kWarning)
      CMessageAction::Warning(this, u"a rule warns", target);
    else
      CMessageAction::Error(this, u"a rule fails", target);
    return false;
  }
  ooObj* CreateChild(int32_t classId) override;
  // The entry of viewChildren at the index, null outside it.
  ooObj* GetViewChild(int32_t index, int32_t view) override;

  ooTestPart* GetPart();
  ooTestPart* GetOption();
  ooObj* GetLink();
  // The setters of the reference kinds, as data-model setters do it.
  void SetOption(ooTestPart* part);
  void SetLink(ooObj* target);

  int32_t number = 0;
  CTimecode time;
  TZuzIDSwizzler<ooTestPart> part;
  TZuzIDSwizzler<ooTestPart> option;
  TZuzIDSwizzler<ooObj> link;
  char16_t name[256] = {};
  int16_t rank = 0;

  void SetName(const std::u16string& text);
  std::vector<uint32_t> changedIds;  // ids DescendantChanged heard
  std::vector<ooObj*> viewChildren;  // what GetViewChild shows (borrowed)

  bool canRemove = true;
  bool removeChild = false;
  bool valid = true;
  enum class SelfReport { kNone, kWarning, kError } selfReport = SelfReport::kNone;
  int32_t createsClass = 0;  // CreateChild makes a thing for this class id
  int32_t descendantChanges = 0;
  int32_t linkedChanges = 0;
  struct LinkCall {
    ooObj* object;
    uint32_t id;
    int32_t value;
  };
  std::vector<LinkCall> linkCalls;  // what LinkObject heard
  std::vector<ooObj*> removedDependencies;
  std::vector<ooObj*> trashedDependencies;
  std::vector<ooObj*> removedChildren;

  static ooClassRegistration sClass;
};

class ooTestPart : public ooObj {
 public:
  ooTestPart();
  ~ooTestPart() override;
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void New(CZuzSwizzlerBase& result);
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;
  void ReadObject(CZuzStream& stream) override;

  int32_t value = 0;

  static std::atomic<int32_t> sAlive;
  static std::atomic<int32_t> sReads;
  // Reading raises the engine's error 'read' while set.
  static std::atomic<bool> sFailRead;
  static ooClassRegistration sClass;
};

class ooTestSub : public ooTestThing {
 public:
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void New(CZuzSwizzlerBase& result);
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;

  static ooClassRegistration sClass;
};

class OVersion;

inline constexpr uint32_t kTestCreatorVersionId = 0x20C01717;
inline constexpr uint32_t kTestModifierVersionId = 0x20C01718;
inline constexpr uint32_t kTestPaletteListId = 0x20C01719;

class ooTestDVD : public ooObj, public ODVDFace {
 public:
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void New(CZuzSwizzlerBase& result);
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;

  OVersion* GetCreatorVersion() override;
  OVersion* GetModifierVersion() override;
  OColorPalette* CreateColorPalette(std::u16string_view name) override;
  void DeleteColorPalette(OColorPalette* palette) override;
  ooIterator* NewColorPaletteIterator(ooKey* key, bool forward, int32_t start) override;
  // The "Color Palette List", made when missing.
  ooOrderedList* GetPalettes();

  // The provider the tests install: the database's disc root, made and
  // added when missing.
  static ooObj* Provide(CZuzDatabaseBase* database);

  TZuzIDSwizzler<OVersion> creator;
  TZuzIDSwizzler<OVersion> modifier;
  TZuzIDSwizzler<ooOrderedList> palettes;
  int32_t commits = 0;  // records made (each commits the database)

  static ooClassRegistration sClass;

 private:
  OVersion* Record(TZuzIDSwizzler<OVersion>& field, uint32_t id, const char16_t* name);
};

class OSize;

// The data-model classes with a face, defined by the macro below.
class ooTestScreenSized : public ooObj, public OScreenSizeFace {
 public:
  OSize* GetScreenSize() override;
  TZuzIDSwizzler<OSize> screenSize;
};

class ooTestSubPic : public ooTestScreenSized, public OImageFace {
 public:
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void New(CZuzSwizzlerBase& result);
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;
  bool SetEncoded(bool value) override;
  bool encoded = true;
  static ooClassRegistration sClass;
};

class ooTestHighlight : public ooTestScreenSized {
 public:
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void New(CZuzSwizzlerBase& result);
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;
  static ooClassRegistration sClass;
};

class ooTestTrack : public ooObj, public OTrackFace {
 public:
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void New(CZuzSwizzlerBase& result);
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;
  ooObj* GetPictureStream() override { return nullptr; }
  int32_t GetDropType() override { return 2; }
  void ConvertToDropFrame() override {}
  bool SetMultiplexed(bool value) override;
  bool multiplexed = true;
  static ooClassRegistration sClass;
};

// A new object of the registered class with the given parent (or none).
template <class T>
TZuzSwizzler<T> ooMakeChild(int32_t classId, ooObj* parent) {
  TZuzSwizzler<T> made(dynamic_cast<T*>(ooObj::CreateHeld(classId)));
  if (parent) made->SetParent(parent);
  return made;
}

// The member ids an object broadcasts while this listens to it.
class ooBroadcasts : public LListener {
 public:
  bool ListenToMessage(int32_t message, void* parameter) override {
    if (message != 99999) return false;
    ids.push_back(uint32_t(static_cast<const SNotification*>(parameter)->message));
    return true;
  }
  std::vector<uint32_t> ids;
};

// The texts of the user messages sent while it lives.
class ooMessages : public LListener {
 public:
  ooMessages() { CMessageAction::GetMessageAction()->AddListener(this); }
  ~ooMessages() override { CMessageAction::GetMessageAction()->RemoveListener(this); }
  bool ListenToMessage(int32_t, void* parameter) override {
    auto* info = static_cast<SMessageActionInfo*>(parameter);
    texts.push_back(info->text ? std::u16string(info->text) : std::u16string());
    return true;
  }
  std::vector<std::u16string> texts;
};

// Installs ooTestDVD::Provide for its lifetime and the previous provider
// again at its end.
class ooInstallTestDiscRoot {
 public:
  ooInstallTestDiscRoot() : mPrevious(ODVDFace::Installed()) { ODVDFace::Install(&ooTestDVD::Provide); }
  ~ooInstallTestDiscRoot() { ODVDFace::Install(mPrevious); }

 private:
  ODVDFace::Provider mPrevious;
};

// An element-rename map over a plain map.
class ooTestRenameMap : public ooElementRenameMap {
 public:
  bool Lookup(std::u16string_view name, std::u16string& renamed) override {
    auto found = renames.find(std::u16string(name));
    if (found == renames.end()) return false;
    renamed = found->second;
    return true;
  }
  void Empty() override { renames.clear(); }

  std::map<std::u16string, std::u16string> renames;
};

// A new named element (not stored) with the name as given.
TZuzSwizzler<OElement> ooMakeElement(const std::u16string& name);

// Registers the object layer and the test classes (the subclass first).
void ooRegisterTestClasses();

// The property engine's row kinds, and a kind of the program's own (made by
// the factory, falling back on the parent kind) once for the process: the
// first registration of a kind counts.
void ooRegisterPropertyKind(const char (&kind)[5], const char (&parent)[5], NewPropertyEntryFunc factory);

// The object's script text as a copy writes it.
std::u16string ooExportScript(CPropertyObject* object);
// Reads an object block (the text after "Object=") into the object as an
// import does; the process-wide paste flag is restored afterwards.
void ooImportScript(CPropertyObject* object, std::u16string text);

// A fixture with the test classes, the program's formats, a Unicode text
// environment and a project file "project.scn" in a temporary folder.
// An engine dispatch whose posted work waits in a queue that the test's
// (engine) thread pumps, run under the global lock as the program runs it.
// Install it with ZuzSetEngineDispatch on the pumping thread. A worker that
// holds the lock while it waits for such work would hold it for ever: the
// pump gives up after the hang bound, failing the test, instead of hanging.
class ooQueuedEngine : public IZuzEngineDispatch {
 public:
  void Post(std::function<void()> work) override {
    queue.Post([work = std::move(work)] {
      qm::test::PollUntil([] { return StGlobalLock::sSafe.try_lock(); },
                          "the global lock, which a worker holds while it waits for the engine thread");
      std::unique_lock<CGlobalMutex> global(StGlobalLock::sSafe, std::adopt_lock);
      work();
    });
  }
  CDispatchQueue queue;
};

class ooDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  TZuzSwizzler<CZuzDatabaseBase> NewFile();
  TZuzSwizzler<CZuzDatabaseBase> OpenFile();
  // Closes the project as the document does: the holders let go, the
  // loaded objects go back to their IDs (which ends owner-parent cycles),
  // then the file closes. Answers Close's code.
  int32_t CloseFile(TZuzSwizzler<CZuzDatabaseBase>& database);

  CZuzTextEnvUnicode unicode;
  std::unique_ptr<CZuzTestFormats> program = std::make_unique<CZuzTestFormats>();
  CZuzTempFolder folder;
  std::u16string path = folder.WidePath("project.scn");
};
