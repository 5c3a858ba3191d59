// Link restoring at the end of a scope: reports by owner kind, quietness
// and target, warnings for missing elements, commits every 100 links, the
// rename map, and the drop-frame conversion of tracks whose first picture
// play was pasted.
#include "ooTestClasses.h"

#include "ODataStream.h"
#include "OPlayReference.h"
#include "StReferenceBuffer.h"
#include "ooClassRegistration.h"
#include "ooDataModelFaces.h"
#include "ObjectLayerServices.h"
#include "ooObjectCache.h"

#include "MessageAction.h"
#include "MessageIds.h"
#include "ScopeLocks.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

constexpr int32_t kLinkOwnerClassId = 9040;
constexpr int32_t kPictureTrackClassId = 9041;
constexpr int32_t kPicturePlayClassId = 9042;

// The owners in the order their links were restored, and whether the one
// before was committed by then.
struct LinkLog {
  std::vector<ooObj*> owners;
  std::vector<size_t> committedBefore;
};
LinkLog& Log() {
  static LinkLog log;
  return log;
}

// An owner of a reference that changes itself when linked.
class LinkOwner : public ooObj {
 public:
  static ooClassRegistration sClass;
  static void New(CZuzSwizzlerBase& result) { result.AssignObject(new LinkOwner()); }
  static void Register() {
    sClass.Begin();
    sClass.table = sClass.Finish(ooObj::InitMetaClass(nullptr, kLinkOwnerClassId), kLinkOwnerClassId);
  }
  uint32_t GetClassID() const override { return kLinkOwnerClassId; }
  CZuzRecordMember* GetMetaClass() const override { return sClass.table; }
  bool IsInstanceOf(int32_t classId) override {
    return classId == kLinkOwnerClassId || ooObj::IsInstanceOf(classId);
  }
  void LinkObject(ooObj*, uint32_t, int32_t) override {
    LinkLog& log = Log();
    if (!log.owners.empty() && log.owners.back()->GetChangeState() == kZuzClean)
      log.committedBefore.push_back(log.owners.size());
    log.owners.push_back(this);
    MarkRecordChanged();
  }
};
ooClassRegistration LinkOwner::sClass(kLinkOwnerClassId, kooObjClassId, "LinkOwner", "Link Owner",
                                      LinkOwner::New);

// A play on a track (class 139).
class PicturePlay : public OPlayReference {
 public:
  static ooClassRegistration sClass;
  static void New(CZuzSwizzlerBase& result) { result.AssignObject(new PicturePlay()); }
  static void Register() {
    sClass.Begin();
    sClass.table =
        sClass.Finish(OPlayReference::InitMetaClass(nullptr, kPicturePlayClassId), kPicturePlayClassId);
  }
  uint32_t GetClassID() const override { return kPicturePlayClassId; }
  CZuzRecordMember* GetMetaClass() const override { return sClass.table; }
  bool IsInstanceOf(int32_t classId) override {
    return classId == kPicturePlayClassId || classId == kOTrackPlayClassId ||
           OPlayReference::IsInstanceOf(classId);
  }
};
ooClassRegistration PicturePlay::sClass(kPicturePlayClassId, kOPlayReferenceClassId, "PicturePlay",
                                        "Picture Play", PicturePlay::New);

// A track (class 182) with a picture stream and a drop type.
class PictureTrack : public ooObj, public OTrackFace {
 public:
  static ooClassRegistration sClass;
  static void New(CZuzSwizzlerBase& result) { result.AssignObject(new PictureTrack()); }
  static void Register() {
    sClass.Begin();
    sClass.table = sClass.Finish(ooObj::InitMetaClass(nullptr, kPictureTrackClassId), kPictureTrackClassId);
  }
  uint32_t GetClassID() const override { return kPictureTrackClassId; }
  CZuzRecordMember* GetMetaClass() const override { return sClass.table; }
  bool IsInstanceOf(int32_t classId) override {
    return classId == kPictureTrackClassId || classId == kOTrackClassId || ooObj::IsInstanceOf(classId);
  }
  ooObj* GetPictureStream() override { return stream.Get(); }
  int32_t GetDropType() override { return dropType; }
  void ConvertToDropFrame() override { ++conversions; }
  bool SetMultiplexed(bool) override { return false; }

  TZuzSwizzler<ODataStream> stream;
  int32_t dropType = 1;
  int32_t conversions = 0;
};
ooClassRegistration PictureTrack::sClass(kPictureTrackClassId, kooObjClassId, "PictureTrack", "Picture Track",
                                         PictureTrack::New);

// The user messages sent while it lives: message id and text.
class Reports : public LListener {
 public:
  Reports() { CMessageAction::GetMessageAction()->AddListener(this); }
  ~Reports() override { CMessageAction::GetMessageAction()->RemoveListener(this); }
  bool ListenToMessage(int32_t message, void* parameter) override {
    auto* info = static_cast<SMessageActionInfo*>(parameter);
    sent.push_back({message, info->text ? std::u16string(info->text) : std::u16string()});
    return true;
  }
  struct Sent {
    int32_t id;
    std::u16string text;
    bool operator==(const Sent&) const = default;
  };
  std::vector<Sent> sent;
};

class LinkRestoring : public ooDatabaseTest {
 protected:
  void SetUp() override {
    ooDatabaseTest::SetUp();
    if (!CZuzMetaClassBase::IsRegistered(kLinkOwnerClassId)) LinkOwner::Register();
    if (!CZuzMetaClassBase::IsRegistered(kPicturePlayClassId)) PicturePlay::Register();
    if (!CZuzMetaClassBase::IsRegistered(kPictureTrackClassId)) PictureTrack::Register();
    Log() = {};
    database = NewFile();
    target = ooMakeElement(u"Target");
    ooObj::InsertIntoDatabase(database.Get(), target.Get());
  }
  void TearDown() override {
    target.Clear();
    EXPECT_EQ(CloseFile(database), 0);
    ooDatabaseTest::TearDown();
  }

  TZuzSwizzler<CZuzDatabaseBase> database;
  TZuzSwizzler<OElement> target;
};

TEST_F(LinkRestoring, ReportsFollowTheOwnerTheQuietFlagAndTheTarget) {
  TZuzSwizzler<OElement> menu = ooMakeElement(u"Menu");
  ooObj::InsertIntoDatabase(database.Get(), menu.Get());
  TZuzSwizzler<ooTestThing> thing = ooTestThing::Make();
  ooObj::InsertIntoDatabase(database.Get(), thing.Get());
  const int32_t informImport = UserMessageId(kMessageTargetImport, kMessageKindInform);
  const int32_t warnImport = UserMessageId(kMessageTargetImport, kMessageKindWarning);
  const struct {
    const char* name;
    bool quiet;
    ooObj* owner;
    const char16_t* element;
    std::vector<Reports::Sent> sent;
  } cases[] = {
      {"element owner, loud",
       false,
       menu.Get(),
       u"Target",
       {{informImport, u"Restoring Link Menu  ->  Target"}}},
      {"element owner, element missing",
       false,
       menu.Get(),
       u"Nowhere",
       {{informImport, u"Restoring Link Menu  ->  Nowhere"},
        {warnImport, u"Referenced Data(Nowhere) not found."}}},
      {"element owner, quiet", true, menu.Get(), u"Target", {}},
      {"quiet still warns",
       true,
       menu.Get(),
       u"Nowhere",
       {{warnImport, u"Referenced Data(Nowhere) not found."}}},
      {"owner not an element, loud", false, thing.Get(), u"Target", {}},
  };
  for (const auto& row : cases) {
    Reports reports;
    {
      StReferenceBuffer scope(row.quiet, kMessageTargetImport);
      EXPECT_EQ(StReferenceBuffer::GetCurrent(), &scope);
      EXPECT_EQ(scope.IsQuiet(), row.quiet);
      scope.AddLink(row.owner, kTestLinkId, row.element);
      EXPECT_TRUE(reports.sent.empty()) << row.name << ": links wait for the end of the scope";
    }
    EXPECT_EQ(StReferenceBuffer::GetCurrent(), nullptr);
    EXPECT_EQ(reports.sent, row.sent) << row.name;
  }
  ASSERT_EQ(thing->linkCalls.size(), 1u);
  EXPECT_EQ(thing->linkCalls[0].object, target.Get());
}

TEST_F(LinkRestoring, EveryHundredLinksCommitAndRenamedElementsAreFound) {
  const StServices services;
  ooTestRenameMap renames;
  renames.renames[u"Old Target"] = u"Target";
  ObjectLayerServices().elementRenameMap = &renames;
  std::vector<TZuzSwizzler<ooObj>> owners;
  {
    StReferenceBuffer scope(true, kMessageTargetDefault);
    for (int32_t i = 0; i < 250; ++i) {
      owners.emplace_back(ooObj::CreateHeld(kLinkOwnerClassId));
      ooObj::InsertIntoDatabase(database.Get(), owners.back().Get());
      scope.AddLink(owners.back().Get(), kTestLinkId, u"Old Target");
    }
  }
  EXPECT_EQ(Log().owners.size(), 250u) << "each link found the renamed element";
  EXPECT_EQ(Log().committedBefore, (std::vector<size_t>{100, 200}));
  EXPECT_TRUE(renames.renames.empty());
}

TEST_F(LinkRestoring, ATrackWhoseFirstPicturePlayWasPastedConvertsOnce) {
  TZuzSwizzler<PictureTrack> track(dynamic_cast<PictureTrack*>(ooObj::CreateHeld(kPictureTrackClassId)));
  ooObj::InsertIntoDatabase(database.Get(), track.Get());
  track->stream = dynamic_cast<ODataStream*>(ooObj::CreateHeld(kODataStreamClassId));
  track->stream->SetParent(track.Get());
  ooObj::InsertIntoDatabase(database.Get(), track->stream.Get());
  std::vector<TZuzSwizzler<OPlayReference>> plays;
  for (int32_t second : {2, 1}) {
    plays.emplace_back(dynamic_cast<OPlayReference*>(ooObj::CreateHeld(kPicturePlayClassId)));
    plays.back()->SetStartTimeToVideo(CTimecode(0, 0, second, 0, kFrameType30), false);
    ASSERT_TRUE(track->stream->AddPlay(plays.back().Get(), false, false));
  }
  ASSERT_EQ(track->stream->GetFirstPlay(), plays[1].Get());
  const struct {
    const char* name;
    int32_t dropType;
    std::vector<OPlayReference*> owners;
    int32_t conversions;
  } cases[] = {
      {"first play linked twice", 1, {plays[1].Get(), plays[1].Get()}, 1},
      {"a later play only", 1, {plays[0].Get()}, 0},
      {"non-drop track", 0, {plays[1].Get()}, 0},
  };
  for (const auto& row : cases) {
    track->dropType = row.dropType;
    track->conversions = 0;
    {
      StReferenceBuffer scope(true, kMessageTargetDefault);
      for (OPlayReference* owner : row.owners) scope.AddLink(owner, kOPlayDataId, u"Target");
    }
    EXPECT_EQ(track->conversions, row.conversions) << row.name;
  }
  track->stream.Clear();
}

TEST_F(LinkRestoring, ScopesDoNotNest) {
  StReferenceBuffer outer(true, kMessageTargetDefault);
  EXPECT_DEBUG_DEATH({ StReferenceBuffer inner(true, kMessageTargetDefault); }, "do not nest");
}

}  // namespace
