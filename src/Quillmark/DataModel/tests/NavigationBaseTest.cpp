// The navigation object base over small containers of its own (a node
// whose children sit in an owned list): the diagram members and their
// setters, the layout of subtrees ("Align", drops, pastes), the selection
// expanding the ancestors, removal through the parent, and the engine
// thread guard of every change.
// The track builders need the stream and play classes first.
#include "OTimecode.h"
#include "OVideoPlay.h"
#include "dmEngineThreadTest.h"
#include "dmListReads.h"
#include "dmMemberChain.h"
#include "dmReach.h"
#include "dmScriptText.h"
#include "dmStandInRowKinds.h"
#include "dmTestProject.h"
#include "dmTrackBuilders.h"

#include "OAction.h"
#include "OScene.h"
#include "OStillTrack.h"
#include "OTrackGroup.h"
#include "OVideoTrack.h"

#include "ooEngineThread.h"
#include "ooIterator.h"
#include "ooList.h"
#include "ooObjectCache.h"
#include "ooObjectSelect.h"

#include "ObjectCommands.h"
#include "PropertyEntry.h"
#include "ZuzRefCount.h"

#include <gtest/gtest.h>

#include <any>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kNavNodeClassId = 9401;
constexpr uint32_t kNavNodeChildrenId = 0x20C09402;

// Gives the kind of event and the id as eight hex digits, such as "notify 20C09402" for the child
// list's id. Recorders and expectations both build their texts here, so they compare equal.
std::string NavEvent(const char* what, uint32_t id) {
  char text[40];
  std::snprintf(text, sizeof text, "%s %08X", what, id);
  return text;
}

// A navigation container: its children (navigation objects) in an owned
// list; it records what drops hand it and, when told to, refuses to give
// a child up. The place answers can be set to stand for a program chain
// or cell kind.
class NavNode : public OAction {
 public:
  static ooClassRegistration sClass;
  static void New(CZuzSwizzlerBase& result) { result.AssignObject(new NavNode()); }
  // Describes the child list by its offset, id and list class, then lets dmFinishMetaClass join it
  // to what OAction declares. The list member must be described here for the class table to know
  // of it.
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
    sClass.Begin();
    dmMemberChain own;
    own.Handle(ZUZ_FIELD_OFFSET(NavNode, mChildren), kNavNodeChildrenId, "Children", kooOrderedListClassId);
    return dmFinishMetaClass<OAction>(sClass, own.Take(), members, classId);
  }
  static void Register() { sClass.table = InitMetaClass(nullptr, kNavNodeClassId); }
  uint32_t GetClassID() const override { return kNavNodeClassId; }
  CZuzRecordMember* GetMetaClass() const override { return sClass.table; }
  // Accepts its own id and passes the rest up, so a node also counts as an OAction wherever a
  // child of that class is expected.
  bool IsInstanceOf(int32_t classId) override {
    return classId == kNavNodeClassId || OAction::IsInstanceOf(classId);
  }

  // The base is set up first, then the list is prepared to own objects of the OAction class.
  // AddNode and the removal tests rely on the list being there.
  void InitNew() override {
    OAction::InitNew();
    dmPrepareList(this, mChildren, kooOrderedListClassId, kOActionClassId, true);
  }
  ooOrderedList* Children() {
    return dynamic_cast<ooOrderedList*>(dmReachOwned(this, mChildren, kooOrderedListClassId));
  }
  // A new child named so, appended (or inserted at the index).
  NavNode* AddNode(const char16_t* name, int32_t at = -1) {
    auto* child = dynamic_cast<NavNode*>(ooObj::CreateHeld(kNavNodeClassId));
    child->SetName(name, false, false);
    if (at < 0)
      Children()->Add(child, true);
    else
      Children()->InsertAt(child, at, true);
    return child;
  }

  // Counting, indexing, finding and iterating all go through this list, so they cannot disagree on
  // the order of the children.
  ooList* GetChildList() override { return Children(); }
  int32_t GetChildCount() override { return CountIn(GetChildList()); }
  OAction* GetChildAt(int32_t index) override { return ChildIn(GetChildList(), index); }
  int32_t IndexOfChild(ooObj* child) override { return IndexIn(GetChildList(), child); }
  ooIterator* NewChildIterator(ooKey* key, bool forward, int32_t start) override {
    ooList* list = GetChildList();
    return list ? list->NewIterator(key, forward, start) : nullptr;
  }
  bool RemoveChild(ooObj* child, bool deleteIt) override {
    // When refusing, the list is not touched at all, so the child keeps its place and its parent.
    return !refuseRemoval && Children()->Remove(child, deleteIt);
  }
  using OAction::RemoveChild;
  // Keeps what the drop handed over. The stories are copied, since the pointer need not outlive
  // the call, and a null pointer is kept as an empty optional so that "no stories" differs from a
  // selection.
  OAction* CreateChildFromTrack(ooObj* track, const dmStorySelection* stories) override {
    tracks.push_back(track);
    storiesHeard.push_back(stories ? std::optional<dmStorySelection>(*stories) : std::nullopt);
    // The default index of -1 appends. A test sets another index to make the dropped child land
    // before existing siblings.
    return AddNode(u"From track", insertDroppedAt);
  }
  OAction* CreateChildFromScene(ooObj* scene) override {
    scenes.push_back(scene);
    return AddNode(u"From scene", insertDroppedAt);
  }
  // Without a place set, the base class answers. With one, the node names it as its delegate,
  // which may be the node itself.
  OAction* GetPGCAbstract() override { return place ? place : OAction::GetPGCAbstract(); }
  OAction* GetCellAbstract() override { return place ? place : OAction::GetCellAbstract(); }
  // A plain node answers itself at once, which ends the delegation. The others use the base
  // class's way through the abstract answers.
  OAction* GetPGC() override { return plain ? this : OAction::GetPGC(); }
  OAction* GetCell() override { return plain ? this : OAction::GetCell(); }
  void DescendantChanged(ooObj* changed, uint32_t id) override {
    // Records changes reported from below before passing them on. The list is optional, so nodes
    // without one just pass the change up.
    if (events) events->push_back(NavEvent("dirty", id));
    OAction::DescendantChanged(changed, id);
  }

  bool refuseRemoval = false;
  int32_t insertDroppedAt = -1;
  std::vector<ooObj*> tracks;
  std::vector<std::optional<dmStorySelection>> storiesHeard;
  std::vector<ooObj*> scenes;
  OAction* place = nullptr;
  bool plain = false;
  std::vector<std::string>* events = nullptr;

 private:
  TZuzIDSwizzler<ooObj> mChildren;
};
// Ties the class id, its parent class and the factory together, so that CreateHeld can make a node
// from the id alone.
ooClassRegistration NavNode::sClass(kNavNodeClassId, kOActionClassId, "NavNode", "Test Navigation Node",
                                    NavNode::New);

// Member-id notifications (and selection) into a shared event list.
class NavEventRecorder : public LResponder {
 public:
  NavEventRecorder(LNotifier* notifier, std::vector<std::string>& events, const char* who)
      : mEvents(events), mWho(who) {
    notifier->AddResponder(this);
  }
  // Leaves the notifier before the recorder is gone, so no message can reach a destroyed object.
  ~NavEventRecorder() override { LeaveAllBroadcasters(); }
  // Selection gets a text of its own and deselection is dropped. Any other message is taken for
  // the id of a changed member. With a name the text is prefixed, as in "d selected", so several
  // recorders can share one list.
  bool Respond(int32_t message, LNotifier*, int32_t, intptr_t) override {
    const std::string who = mWho.empty() ? std::string() : mWho + " ";
    if (message == kooMessageSelected)
      mEvents.push_back(who + "selected");
    else if (message != kooMessageDeselected)
      mEvents.push_back(who + NavEvent("notify", uint32_t(message)));
    return true;
  }

 private:
  std::vector<std::string>& mEvents;
  std::string mWho;
};

class NavigationBase : public dmEngineThreadTest {
 protected:
  void SetUp() override {
    dmEngineThreadTest::SetUp();
    // The class table is static and outlives a single test, so registration happens for the first
    // test and is skipped by the later ones.
    if (!CZuzMetaClassBase::IsRegistered(kNavNodeClassId)) NavNode::Register();
    database = NewFile();
    dmPrepareDatabase(*database);
    // The fresh database has to be told of the test class before the root node of that class is
    // put into it.
    database->AddClass(CZuzMetaClassBase::FindByID(kNavNodeClassId));
    root = NewRoot(u"Root");
    ooObj::DeselectAll();
  }
  void TearDown() override {
    ooObj::DeselectAll();
    // The fixture's hold on the root is dropped before the commit and the close, so that it does
    // not reach past the database it lives in.
    root.Clear();
    ooObj::CommitDatabase(database.Get());
    EXPECT_EQ(CloseFile(database), 0);
    dmEngineThreadTest::TearDown();
  }
  // Makes a node that sits in the database but in no child list. It has no navigation parent,
  // which the tests of removal and moving depend on.
  NavNode* NewRoot(const char16_t* name) {
    auto* node = dynamic_cast<NavNode*>(ooObj::CreateHeld(kNavNodeClassId));
    node->SetName(name, false, false);
    ooObj::InsertIntoDatabase(database.Get(), node);
    return node;
  }
  // The pair is left first, then top, the same order as in Point and SetPosition.
  static std::pair<int32_t, int32_t> At(OAction* node) { return {node->GetLeftPoint(), node->GetTopPoint()}; }

  dmStandInRowKinds nameRows{PropertyKind("name")};
  TZuzSwizzler<CZuzDatabaseBase> database;
  TZuzSwizzler<NavNode> root;
};

using Point = std::pair<int32_t, int32_t>;

// Pastes (or imports) the text into the object; the object cleans up when
// the entry goes.
void NavPasteInto(OAction* object, std::u16string text, bool importing) {
  // This flag is shared by all entries, so it is set before the paste and once more after it.
  // Neither an earlier paste nor this one can then influence the next.
  CPropertyEntry::sValidPaste = true;
  {
    CObjectPropertyEntry entry;
    // The entry is told that it is pasting, and whether it is importing, before it gets the object
    // and builds its rows.
    entry.SetPasting(true);
    entry.SetImporting(importing);
    entry.SetObject(object);
    entry.SetTag(kPropertySelf);
    entry.ExpandAll();
    entry.PasteScript(text.data(), importing ? kMessageTargetImport : kMessageTargetGeneral);
  }
  CPropertyEntry::sValidPaste = true;
}

TEST_F(NavigationBase, DiagramMembersNotifyAndMarkInTheirOwnOrderOnlyWhenChanged) {
  NavNode* node = root->AddNode(u"Node");
  EXPECT_TRUE(node->GetVisible());
  EXPECT_EQ(At(node), Point(0, 0));
  const std::string visible = NavEvent("notify", kOActionIsVisibleId);
  const std::string left = NavEvent("notify", kOActionLeftPointId);
  const std::string top = NavEvent("notify", kOActionTopPointId);
  const std::string dirtyVisible = NavEvent("dirty", kOActionIsVisibleId);
  const std::string dirtyLeft = NavEvent("dirty", kOActionLeftPointId);
  const std::string dirtyTop = NavEvent("dirty", kOActionTopPointId);
  // The two position setters answer nothing: their rows answer true.
  auto position = [](int32_t x, int32_t y) {
    return [=](OAction* o) {
      o->SetPosition(x, y);
      return true;
    };
  };
  auto quietly = [](int32_t x, int32_t y) {
    return [=](OAction* o) {
      o->SetPositionQuietly(x, y);
      return true;
    };
  };
  // The rows run in this order on one node, so each starts where the one before ended. "position,
  // top unchanged" moves from (-240, 160) to (120, 160) and therefore reports the left point
  // alone. Visibility notifies before it marks, the position members mark before they notify, and
  // the quiet setter marks without notifying.
  const struct {
    const char* name;
    std::function<bool(OAction*)> change;
    bool answer;
    std::vector<std::string> events;
    Point at;
    bool visibleAfter;
  } rows[] = {
      {"hide", [](OAction* o) { return o->SetVisible(false); }, true, {visible, dirtyVisible}, {0, 0}, false},
      {"hide again", [](OAction* o) { return o->SetVisible(false); }, false, {}, {0, 0}, false},
      {"left", [](OAction* o) { return o->SetLeftPoint(-240); }, true, {dirtyLeft, left}, {-240, 0}, false},
      {"left again", [](OAction* o) { return o->SetLeftPoint(-240); }, false, {}, {-240, 0}, false},
      {"top", [](OAction* o) { return o->SetTopPoint(160); }, true, {dirtyTop, top}, {-240, 160}, false},
      {"position, top unchanged", position(120, 160), true, {dirtyLeft, left}, {120, 160}, false},
      {"position, both", position(0, 80), true, {dirtyLeft, left, dirtyTop, top}, {0, 80}, false},
      {"quietly", quietly(360, 240), true, {dirtyLeft, dirtyTop}, {360, 240}, false},
      {"quietly unchanged", quietly(360, 240), true, {}, {360, 240}, false},
      {"show",
       [](OAction* o) { return o->SetVisible(true); },
       true,
       {visible, dirtyVisible},
       {360, 240},
       true},
  };
  std::vector<std::string> events;
  // The root hears the marks coming up from the node, and the recorder hears the node's own
  // notifications. Both write into one list, which is what makes their relative order testable.
  root->events = &events;
  NavEventRecorder recorder(node, events, "");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    events.clear();
    EXPECT_EQ(row.change(node), row.answer);
    EXPECT_EQ(events, row.events);
    EXPECT_EQ(At(node), row.at);
    EXPECT_EQ(node->GetVisible(), row.visibleAfter);
  }
  // The list ends with this test while the root lives on into TearDown, so the root must forget it
  // here.
  root->events = nullptr;
}

// The three rows are never shown, yet answer, take values and travel in
// script text both ways.
TEST_F(NavigationBase, DiagramRowsAreHiddenButScriptedBothWays) {
  NavNode* node = root->AddNode(u"Scripted");
  // The values differ from those of a new node, which is visible and at (0, 0). The import below
  // can therefore not succeed by leaving the defaults in place.
  node->SetVisible(false);
  node->SetPosition(-240, 160);
  for (const uint32_t id : {kOActionIsVisibleId, kOActionLeftPointId, kOActionTopPointId})
    EXPECT_FALSE(node->CanShow(nullptr, id)) << std::hex << id;
  EXPECT_TRUE(node->CanShow(nullptr, kOElementNameId));

  const std::u16string text = dmScriptOf(node);
  for (const char16_t* line : {u"Is Visible=No", u"Left Point=-240", u"Top Point=160"})
    EXPECT_NE(text.find(line), std::u16string::npos)
        << MString(line).ToUtf8() << " in " << MString(text).ToUtf8();

  // The target is a new node, so its hidden state and its position can come from the text alone.
  NavNode* pasted = root->AddNode(u"Imported");
  NavPasteInto(pasted, text, true);
  EXPECT_FALSE(pasted->GetVisible());
  EXPECT_EQ(At(pasted), Point(-240, 160));
}

// A pasted container moves one column right of its own subtree's
// rightmost node and lays the subtree out below; an imported one keeps the
// stored positions.
TEST_F(NavigationBase, APastedContainerMovesRightOfItsSubtreeAnImportedOneStays) {
  NavNode* copied = root->AddNode(u"Copied");
  copied->SetPosition(100, 80);
  const std::u16string text = dmScriptOf(copied);

  // Pasted, the rightmost node stands at 340, and one column of 120 further gives 460. The top of
  // 80 stays, and the children go one row of 80 below, at 460 and 580. Imported, the stored (100,
  // 80) is kept and the children do not move.
  const struct {
    bool importing;
    Point container;
    std::vector<Point> children;
  } rows[] = {
      {false, {460, 80}, {{460, 160}, {580, 160}}},
      {true, {100, 80}, {{100, 160}, {340, 200}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.importing ? "import" : "paste");
    // The copy's subtree as the paste brings it, at the copied places.
    NavNode* pasted = root->AddNode(u"Pasted");
    // The children are there before the text is pasted, because the container's new column is
    // derived from the rightmost node of its subtree.
    pasted->AddNode(u"First")->SetPosition(100, 160);
    pasted->AddNode(u"Second")->SetPosition(340, 200);
    NavPasteInto(pasted, text, row.importing);
    EXPECT_EQ(At(pasted), row.container);
    EXPECT_EQ(At(pasted->GetChildAt(0)), row.children[0]);
    EXPECT_EQ(At(pasted->GetChildAt(1)), row.children[1]);
  }
}

TEST_F(NavigationBase, AlignLaysTheSubtreeOutBelowInConsecutiveColumns) {
  NavNode* flat = root->AddNode(u"Flat");
  flat->SetPosition(200, 40);
  // The odd starting positions ensure that both coordinates of each child have to be rewritten for
  // the test to pass.
  for (const char16_t* name : {u"A", u"B", u"C"}) flat->AddNode(name)->SetPosition(-50, 999);
  NavNode* deep = root->AddNode(u"Deep");
  deep->SetPosition(200, 40);
  // A child with leaves takes as many columns as its subtree needs. "First" stands at 200 with
  // leaves at 200 and 320, so "Second" begins one column after 320, at 440.
  NavNode* first = deep->AddNode(u"First");
  first->AddNode(u"Leaf 1");
  first->AddNode(u"Leaf 2");
  NavNode* second = deep->AddNode(u"Second");
  second->AddNode(u"Leaf 3");

  ooObjectCommands commands;
  flat->AddCommands(&commands);
  ASSERT_NE(commands.FindCommandByString(u"Align"), nullptr);
  EXPECT_TRUE(commands.FindCommandByString(u"Align")->GetEnable());

  MString align(u"Align");
  EXPECT_TRUE(flat->DoCommand(align, 0));
  EXPECT_EQ(At(flat->GetChildAt(0)), Point(200, 120));
  EXPECT_EQ(At(flat->GetChildAt(1)), Point(320, 120));
  EXPECT_EQ(At(flat->GetChildAt(2)), Point(440, 120));
  // The container is the anchor of the layout and keeps its own place.
  EXPECT_EQ(At(flat), Point(200, 40));

  EXPECT_TRUE(deep->DoCommand(align, 0));
  EXPECT_EQ(At(first), Point(200, 120));
  EXPECT_EQ(At(first->GetChildAt(0)), Point(200, 200));
  EXPECT_EQ(At(first->GetChildAt(1)), Point(320, 200));
  EXPECT_EQ(At(second), Point(440, 120));
  EXPECT_EQ(At(second->GetChildAt(0)), Point(440, 200));
  // The answer is the left point of the rightmost node in the subtree, 440 here, and not its right
  // edge.
  EXPECT_EQ(deep->GetRightmostLeft(), 440);

  MString other(u"Other");
  // A command that is not known here answers false.
  EXPECT_FALSE(deep->DoCommand(other, 0));
}

// A dropped scene becomes a child one row below, in the first free column
// right of the subtree (the own column without children); it and every
// later sibling are laid out from there, and the receiver is made visible.
TEST_F(NavigationBase, ADroppedSceneTakesTheFirstFreeColumnAndShiftsLaterSiblings) {
  TZuzSwizzler<ooObj> scene(ooObj::CreateHeld(kOSceneClassId));
  ASSERT_FALSE(scene.IsNull());
  // The scene has to be in the database, as the second half of the test drops it by class and
  // object id.
  ooObj::InsertIntoDatabase(database.Get(), scene.Get());

  NavNode* full = root->AddNode(u"Full");
  full->SetVisible(false);
  full->AddNode(u"A")->SetPosition(0, 80);
  NavNode* later = full->AddNode(u"B");
  later->SetPosition(360, 80);
  NavNode* leaf = later->AddNode(u"B leaf");
  // The new child lands between "A" and "B". The rightmost node stands at 360, so it gets 360 +
  // 120 = 480, and "B" follows at 600 with its leaf below it. "A" comes before the new child and
  // stays at 0.
  full->insertDroppedAt = 1;
  EXPECT_TRUE(full->DropObject(scene.Get()));
  ASSERT_EQ(full->scenes, std::vector<ooObj*>{scene.Get()});
  EXPECT_TRUE(full->GetVisible());
  EXPECT_EQ(At(full->GetChildAt(0)), Point(0, 80));
  EXPECT_EQ(At(full->GetChildAt(1)), Point(480, 80));
  EXPECT_EQ(At(later), Point(600, 80));
  EXPECT_EQ(At(leaf), Point(600, 160));

  NavNode* empty = root->AddNode(u"Empty");
  // Without children the new one takes the receiver's own column, 250, one row below 40, at 120.
  empty->SetPosition(250, 40);
  EXPECT_TRUE(empty->DropObjectById(kOSceneClassId, int32_t(scene->GetObjectID())));
  EXPECT_EQ(empty->scenes, std::vector<ooObj*>{scene.Get()});
  ASSERT_EQ(empty->GetChildCount(), 1);
  EXPECT_EQ(At(empty->GetChildAt(0)), Point(250, 120));
}

// A video track with stories asks the story of each scene: Finish hands
// the numbers to the new child, Cancel or nobody to answer makes nothing.
// Tracks without stories are taken as they are, unasked.
TEST_F(NavigationBase, ADroppedTrackWithStoriesAsksTheStoryOfEachScene) {
  TZuzSwizzler<OTrackGroup> folder(OTrackGroup::Create());
  ooObj::InsertIntoDatabase(database.Get(), folder.Get());
  TZuzSwizzler<OVideoTrack> stories(dmAddTrack<OVideoTrack>(folder.Get(), kOVideoTrackClassId, u"Feature"));
  // Three scenes make three story numbers necessary, which is why the scripted answer below has
  // three entries and the question must report a count of 3.
  for (uint16_t second : {0, 10, 20})
    dmAddScene(stories.Get(), CTimecode(0, 0, second, 0, kFrameType30), u"Scene");
  dmAddStory(stories.Get(), 1);
  TZuzSwizzler<OVideoTrack> plain(dmAddTrack<OVideoTrack>(folder.Get(), kOVideoTrackClassId, u"Plain"));
  dmAddScene(plain.Get(), CTimecode(0, 0, 0, 0, kFrameType30), u"Scene");
  TZuzSwizzler<OTrack> still(dmAddTrack(folder.Get(), kOStillShowTrackClassId, u"Stills"));

  enum Answer { kFinish, kCancel, kNobody };
  // The last column is how often the user is asked. The cancelled row and the one with nobody to
  // ask both make nothing, but the question is recorded in just one of them.
  const struct {
    const char* name;
    ooObj* track;
    Answer answer;
    bool made;
    std::optional<dmStorySelection> stories;
    size_t asked;
  } rows[] = {
      {"stories, finished", stories.Get(), kFinish, true, dmStorySelection{2, 0, 1}, 1},
      {"stories, cancelled", stories.Get(), kCancel, false, std::nullopt, 1},
      {"stories, nobody to ask", stories.Get(), kNobody, false, std::nullopt, 0},
      {"video without stories", plain.Get(), kFinish, true, std::nullopt, 0},
      {"still track", still.Get(), kFinish, true, std::nullopt, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    NavNode* target = root->AddNode(u"Target");
    ScriptedAnswerer script;
    if (row.answer == kFinish) script.Stories({2, 0, 1});
    if (row.answer == kCancel) script.Refuse();
    // Takes the current answerer away for this one drop and keeps it, so that it can be put back.
    IAskUserAnswerer* previous = row.answer == kNobody ? CAskUser::SetAnswerer(nullptr) : nullptr;
    EXPECT_EQ(target->DropObject(row.track), row.made);
    // Put back before the checks below, since a failing ASSERT leaves the test at once and would
    // otherwise skip this.
    if (row.answer == kNobody) CAskUser::SetAnswerer(previous);

    EXPECT_EQ(target->GetChildCount(), row.made ? 1 : 0);
    if (row.made) {
      ASSERT_EQ(target->tracks, std::vector<ooObj*>{row.track});
      ASSERT_EQ(target->storiesHeard.size(), 1u);
      EXPECT_EQ(target->storiesHeard[0], row.stories);
    } else {
      EXPECT_TRUE(target->tracks.empty());
    }
    ASSERT_EQ(script.asked.size(), row.asked);
    if (row.asked) {
      EXPECT_EQ(script.asked[0].kind, kAskStorySelection);
      EXPECT_EQ(script.asked[0].text, MString(u"Feature"));
      EXPECT_EQ(script.asked[0].sceneCount, 3);
      // The track itself goes with the question, for the wizard to show.
      auto* const* subject = std::any_cast<OTrack*>(&script.asked[0].subject);
      ASSERT_NE(subject, nullptr);
      EXPECT_EQ(*subject, row.track);
    }
  }
}

TEST_F(NavigationBase, DropsOfNothingOrOfUnknownObjectsCreateNothing) {
  NavNode* node = root->AddNode(u"Target");
  // The target is hidden first, because a successful drop would show it. Staying hidden proves
  // that a refused drop has no side effect.
  node->SetVisible(false);
  NavNode* other = root->AddNode(u"Other");
  EXPECT_FALSE(node->DropObject(nullptr));
  EXPECT_FALSE(node->DropObject(other));
  EXPECT_FALSE(node->DropObjectById(kOSceneClassId, 987654));
  // This id does find an object, but of a kind that cannot be dropped, unlike the row above, where
  // nothing is found.
  EXPECT_FALSE(node->DropObjectById(kNavNodeClassId, int32_t(other->GetObjectID())));
  EXPECT_EQ(node->GetChildCount(), 0);
  EXPECT_FALSE(node->GetVisible());
}

// Selecting a node four levels down makes every ancestor visible, the
// topmost first, before the selection is announced.
TEST_F(NavigationBase, SelectionExpandsTheAncestorsTopDownBeforeItIsAnnounced) {
  NavNode* a = root->AddNode(u"A");
  NavNode* b = a->AddNode(u"B");
  NavNode* c = b->AddNode(u"C");
  NavNode* d = c->AddNode(u"D");
  std::vector<std::string> events;
  // Declared after the event list, so the recorders are destroyed first and do not refer to a list
  // that is gone.
  std::vector<std::unique_ptr<NavEventRecorder>> recorders;
  const std::pair<NavNode*, const char*> named[] = {
      {root.Get(), "root"}, {a, "a"}, {b, "b"}, {c, "c"}, {d, "d"}};
  for (const auto& [node, name] : named) {
    // Each node is hidden before its recorder joins, so the hiding itself leaves no event in the
    // list.
    node->SetVisible(false);
    recorders.push_back(std::make_unique<NavEventRecorder>(node, events, name));
  }
  d->Select();
  const std::string shown = NavEvent("notify", kOActionIsVisibleId);
  EXPECT_EQ(events, (std::vector<std::string>{"root " + shown, "a " + shown, "b " + shown, "c " + shown,
                                              "d selected"}));
  // Selecting opens the ancestors but not the selected node, which stays as it was.
  EXPECT_FALSE(d->GetVisible());
  EXPECT_EQ(d->GetKind(), kOActionClassId);
}

// Removal goes through the navigation parent and answers what the parent
// did: a refusing parent or a stranger leaves everything in place.
TEST_F(NavigationBase, RemovalThroughTheParentAnswersWhatTheParentDid) {
  const struct {
    const char* name;
    bool refuse;
    std::function<bool(NavNode* parent, NavNode* child)> remove;
    bool answer;
  } rows[] = {
      {"DeleteChild", false, [](NavNode* p, NavNode* c) { return p->DeleteChild(c); }, true},
      {"DeleteChild refused", true, [](NavNode* p, NavNode* c) { return p->DeleteChild(c); }, false},
      {"RemoveThisSelf", false, [](NavNode*, NavNode* c) { return c->RemoveThisSelf(); }, true},
      {"RemoveThisSelf refused", true, [](NavNode*, NavNode* c) { return c->RemoveThisSelf(); }, false},
      {"Remove", false, [](NavNode*, NavNode* c) { return c->Remove(); }, true},
      {"Remove refused", true, [](NavNode*, NavNode* c) { return c->Remove(); }, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    NavNode* parent = root->AddNode(u"Parent");
    // The holder keeps the child alive after a removal, so that its index and parent can still be
    // asked for.
    TZuzSwizzler<NavNode> child(parent->AddNode(u"Child"));
    parent->refuseRemoval = row.refuse;
    EXPECT_EQ(row.remove(parent, child.Get()), row.answer);
    // The child is alone under its parent, so its index is 0 if it stayed and -1 if it was
    // removed.
    EXPECT_EQ(parent->IndexOfChild(child.Get()), row.answer ? -1 : 0);
    EXPECT_EQ(child->GetParentAction() == parent, !row.answer);
  }
  NavNode* parent = root->AddNode(u"Parent");
  NavNode* stranger = root->AddNode(u"Stranger");
  // The stranger is a child of the root, so a parent that does not hold it must answer false and
  // leave it where it is.
  EXPECT_FALSE(parent->DeleteChild(stranger));
  EXPECT_EQ(stranger->GetParentAction(), root.Get());
  TZuzSwizzler<NavNode> orphan(NewRoot(u"Orphan"));
  // A node without a parent has nobody to remove it, and so the answer is false.
  EXPECT_FALSE(orphan->RemoveThisSelf());
}

TEST_F(NavigationBase, MoveToIndexKeepsTheOrderForIndexesOutOfRangeOrUnchanged) {
  NavNode* a = root->AddNode(u"A");
  NavNode* b = root->AddNode(u"B");
  NavNode* c = root->AddNode(u"C");
  auto order = [&] {
    std::u16string names;
    for (int32_t i = 0; i < root->GetChildCount(); ++i) names += dmNameOf(root->GetChildAt(i)).c_str();
    return names;
  };
  // The rows build on each other. "ABC" survives the first three, moving C to 0 gives "CAB", and
  // moving A from 1 to 2 then gives "CBA". The index is thus the place the node has after the
  // move.
  const struct {
    NavNode* moved;
    int32_t index;
    bool answer;
    std::u16string order;
  } rows[] = {
      {c, 4, false, u"ABC"}, {c, -1, false, u"ABC"}, {b, 1, false, u"ABC"},
      {c, 0, true, u"CAB"},  {a, 2, true, u"CBA"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.moved->MoveToIndex(row.index), row.answer) << row.index;
    EXPECT_EQ(order(), row.order) << row.index;
  }
  // Without a parent there is no order to change, so even index 0 is refused.
  EXPECT_FALSE(NewRoot(u"Alone")->MoveToIndex(0));
}

TEST_F(NavigationBase, ProgramChainAndCellAnswersComeFromTheirDelegateUnlessItIsThisObject) {
  NavNode* plain = root->AddNode(u"Plain");
  plain->plain = true;
  NavNode* delegating = root->AddNode(u"Delegating");
  // This node has no answer of its own and passes on the one of the node it names.
  delegating->place = plain;
  NavNode* itself = root->AddNode(u"Itself");
  // A node that names itself must get null. Asking the delegate again would otherwise lead back to
  // the same node without end.
  itself->place = itself;
  NavNode* none = root->AddNode(u"None");
  EXPECT_EQ(delegating->GetPGC(), plain);
  EXPECT_EQ(delegating->GetCell(), plain);
  EXPECT_EQ(itself->GetPGC(), nullptr);
  EXPECT_EQ(itself->GetCell(), nullptr);
  EXPECT_EQ(none->GetPGC(), nullptr);
  EXPECT_EQ(none->GetCell(), nullptr);
  EXPECT_EQ(none->GetParentAction(), root.Get());
  // The owner answers itself for a child it holds, and a node that does not hold the child answers
  // null.
  EXPECT_EQ(root->OwnsChild(none), root.Get());
  EXPECT_EQ(plain->OwnsChild(none), nullptr);
}

// Kinds without a domain, such as 3, 16 or -1, give an empty name, while 0 has a text of its own.
TEST_F(NavigationBase, DomainNamesByKind) {
  const std::pair<int32_t, const char16_t*> rows[] = {
      {0, u"Unknown Domain"},
      {1, u"VMG Domain"},
      {2, u"VTS Menu Domain"},
      {3, u""},
      {4, u"VTS Title Domain"},
      {8, u"FPGC Domain"},
      {16, u""},
      {-1, u""},
  };
  for (const auto& [kind, name] : rows) EXPECT_EQ(OAction::GetDomainName(kind), MString(name)) << kind;
}

// Global because the fault handler is a plain function and cannot carry a list of its own.
std::vector<std::string> gNavFaults;

void RecordNavFault(const char* operation) { gNavFaults.emplace_back(operation); }

// Every change checks that it runs on the engine thread, even when the
// value does not change.
TEST_F(NavigationBase, ChangesOffTheEngineThreadAreCaught) {
  NavNode* node = root->AddNode(u"Guarded");
  NavNode* sibling = root->AddNode(u"Sibling");
  // None of these calls would change anything: the node is already visible, at (0, 0) and first in
  // its parent, and both drops are of things that are not accepted or not found. The check must
  // therefore come before any early return. "Align" is reported under the name ArrangeChildren.
  const struct {
    const char* operation;
    std::function<void()> change;
  } rows[] = {
      {"SetVisible", [&] { node->SetVisible(true); }},
      {"SetLeftPoint", [&] { node->SetLeftPoint(0); }},
      {"SetTopPoint", [&] { node->SetTopPoint(0); }},
      {"SetPositionQuietly", [&] { node->SetPositionQuietly(0, 0); }},
      {"MoveToIndex", [&] { node->MoveToIndex(0); }},
      {"DropObject", [&] { node->DropObject(sibling); }},
      {"DropObjectById", [&] { node->DropObjectById(kOSceneClassId, 987654); }},
      {"ArrangeChildren",
       [&] {
         MString align(u"Align");
         node->DoCommand(align, 0);
       }},
  };
  // The handler applies to the whole process, so the earlier one is kept and put back at the end.
  const ooEngineThreadFault previous = ooSetEngineThreadFault(RecordNavFault);
  for (const auto& row : rows) {
    gNavFaults.clear();
    FromWorker([&] {
      row.change();
      return nullptr;
    });
    // What the worker released last runs here before the next row.
    std::promise<void> drained;
    std::future<void> done = drained.get_future();
    // The task is queued behind whatever the worker left for the engine thread, so when its
    // promise is fulfilled that work is done too.
    engine.Post([&] { drained.set_value(); });
    engine.PumpUntilReady(done);
    // Exactly one entry is expected, so a change that checks the thread twice, or passes through
    // another checked setter, would fail here as well.
    EXPECT_EQ(gNavFaults, std::vector<std::string>{row.operation});
  }
  gNavFaults.clear();
  ooSetEngineThreadFault(previous);
}

}  // namespace
