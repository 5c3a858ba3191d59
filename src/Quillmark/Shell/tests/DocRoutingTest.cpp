// The project document's command routing over a stand-in of the editor
// page shown: forwarded commands reach the page (or nothing without one),
// carry-only ones are never asked for their state, object commands are
// answered first, and the document's own commands follow their enable
// rules and call the installed actions: "Encode Data" skipping a place
// holder with its error, the multiplex commands over the selected and over
// all tracks, the place-holder switches, "Save As" through the save dialog
// and "AC-3 Encoder" starting only the program beside the running one.
#include "CommandIds.h"
#include "ShellServices.h"
#include "ShellTestFixture.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "CommandProcess.h"
#include "DocCommands.h"
#include "DummyCmdUI.h"
#include "OData.h"
#include "OStill.h"
#include "OTrack.h"
#include "dmTrackBuilders.h"
#include "ooObjectSelect.h"

namespace {

// The editor page shown: logs what it is asked; enables the ids it is
// told to, checks the ids it is told to.
class ShellRoutingPage : public CCommandProcess {
 public:
  // Only records the id, so an empty done proves that the document carried a command out itself or
  // that nothing ran.
  void DoCommand(uint32_t id) override { done.push_back(id); }
  bool IsCommandEnabled(uint32_t id) override {
    // Noted before answering, so a query that ends in "disabled" is seen too. As a set it counts
    // an id once however often it is asked.
    asked.insert(id);
    return enabled.count(id) != 0;
  }
  // Not noted in asked, which therefore holds enable queries alone.
  bool IsCommandChecked(uint32_t id) override { return checked.count(id) != 0; }

  std::vector<uint32_t> done;
  std::set<uint32_t> asked;
  std::set<uint32_t> enabled;
  std::set<uint32_t> checked;
};

// A page that answers as the base does.
class ShellRoutingPlainPage : public CCommandProcess {};

class ShellRoutingViews : public IQuillmarkDocViews {
 public:
  void SetDatabase(CZuzDatabaseBase*) override {}
  void ConnectAssetManager(const MString&, LListener*) override {}
  void RefreshEditors() override {}
  CCommandProcess* GetActiveCommandProcess() override { return page; }
  bool IsMainFrame() override { return false; }

  // Not owned: a test points it at a page on its own stack. Null stands for no page shown.
  CCommandProcess* page = nullptr;
};

class ShellDocRouting : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    SetQuillmarkDocViews(&views);
    app = std::make_unique<CQuillmarkProApp>();
    ASSERT_TRUE(app->InitInstance());
    doc = app->OpenDocumentFile(MString(folder.WidePath("Project.scn").c_str()));
    ASSERT_NE(doc, nullptr);
    // The selection is shared by the whole program, so each test starts by emptying it.
    ooObj::DeselectAll();
  }
  void TearDown() override {
    // The selection and the kept references are let go while the documents, and so the database
    // holding the objects, are still open.
    ooObj::DeselectAll();
    kept.clear();
    // Takes back the path the AC-3 test sets. Done here, it also happens when that test stops
    // early at a failed ASSERT.
    CQuillmarkDirectories::SetExecutablePath(nullptr);
    app->CloseAllDocuments();
    app->ExitInstance();
    app.reset();
    // The hook points at a member of this fixture, so it is cleared before the fixture goes, but
    // only once the program that uses it is gone.
    SetQuillmarkDocViews(nullptr);
    ShellTest::TearDown();
  }
  // Holds a reference in kept until TearDown, so the tests can work with plain pointers.
  template <class T>
  T* Keep(T* object) {
    kept.emplace_back(object);
    return object;
  }
  // A still of the name in the root data folder.
  OStill* AddStill(const char16_t* name, bool placeHolder, int32_t classId = kOStillClassId) {
    auto* still = Keep(dynamic_cast<OStill*>(ooObj::CreateHeld(classId)));
    // ASSERT cannot be used in a function that returns a value, so a failure is recorded, null is
    // returned, and the callers stop on it with their own ASSERT.
    EXPECT_NE(still, nullptr);
    if (!still) return nullptr;
    still->SetName(name, true, false);
    ODataGroup::GetRoot(doc->GetDatabase())->AddData(still);
    still->SetPlaceHolder(placeHolder, false);
    return still;
  }
  OVideoTrack* AddTrack(const char16_t* name) {
    // The callback takes any object type, so whatever the builder hands over goes through Keep,
    // not just the track.
    return dmNewVideoTrack(doc->GetDatabase(), name, [this](auto* object) { return Keep(object); });
  }
  // Replaces the selection, adding the objects in the order given.
  static void Select(std::initializer_list<ooObj*> objects) {
    ooObj::DeselectAll();
    for (ooObj* object : objects) ooObjectSelect::Get()->ExtendSelection(object);
  }
  // Also checks that the document answered and really set the enable state, so a command left
  // untouched fails instead of reading as a default. It does not suit carry-only ids, whose
  // UpdateCommand returns false.
  bool Enabled(uint32_t id) {
    CDummyCmdUI state;
    EXPECT_TRUE(doc->UpdateCommand(id, state)) << id;
    EXPECT_TRUE(state.IsEnableChanged()) << id;
    return state.Enabled() != 0;
  }

  ShellRoutingViews views;
  std::unique_ptr<CQuillmarkProApp> app;
  // Not owned by the fixture: use it only until TearDown closes the documents.
  CQuillmarkProDoc* doc = nullptr;
  std::vector<TZuzSwizzler<ooObj>> kept;
};

TEST_F(ShellDocRouting, WithoutAPageForwardedCommandsDoNothing) {
  CDummyCmdUI state;
  // Set beforehand so that a change would show: without a page the update counts as answered, yet
  // neither the check mark nor the enable state is touched.
  state.SetCheck(1);
  EXPECT_TRUE(doc->UpdateCommand(kCmdZoomIn, state));
  EXPECT_FALSE(state.IsEnableChanged());
  EXPECT_EQ(state.GetCheck(), 1);
  EXPECT_TRUE(doc->OnCommand(kCmdZoomIn));

  // A disabled item keeps its check mark.
  ShellRoutingPage page;
  views.page = &page;
  CDummyCmdUI disabled;
  disabled.SetCheck(1);
  doc->UpdateCommand(kCmdZoomIn, disabled);
  EXPECT_EQ(disabled.Enabled(), 0);
  EXPECT_EQ(disabled.GetCheck(), 1);
  // Once the page enables the item, its check state is carried over as well. Above, the page
  // reported no check and the mark still stayed at 1.
  page.enabled = {kCmdZoomIn};
  page.checked = {kCmdZoomIn};
  EXPECT_TRUE(doc->OnCommand(kCmdZoomIn));
  EXPECT_EQ(page.done, std::vector<uint32_t>{kCmdZoomIn});
  CDummyCmdUI shown;
  EXPECT_TRUE(doc->UpdateCommand(kCmdZoomIn, shown));
  EXPECT_EQ(shown.Enabled(), 1);
  EXPECT_EQ(shown.GetCheck(), 1);
}

TEST_F(ShellDocRouting, APlainPageDisablesEveryForwardedItemAndCarryOnlyIdsAreNeverAsked) {
  const std::vector<SForwardedCommand>& commands = GetForwardedCommands();
  // The 137 editor commands and Project Settings.
  EXPECT_EQ(commands.size(), 138u);
  EXPECT_EQ(MString(FindForwardedCommand(kCmdZoomIn)->name), MString(u"Zoom In"));
  // Default Settings has its own entry in the document and is not in this table, although its
  // state also comes from the page.
  EXPECT_EQ(FindForwardedCommand(kCmdDefaultSettings), nullptr);
  EXPECT_EQ(FindForwardedCommand(33079), nullptr);

  ShellRoutingPlainPage plain;
  views.page = &plain;
  for (const SForwardedCommand& command : commands) {
    CDummyCmdUI state;
    const bool updated = doc->UpdateCommand(command.id, state);
    // A carry-only command leaves the update unanswered. Any other gets an explicit "disabled,
    // unchecked", because the base page enables nothing.
    EXPECT_EQ(updated, !command.carryOnly) << command.id;
    if (!updated) continue;
    EXPECT_TRUE(state.IsEnableChanged()) << command.id;
    EXPECT_EQ(state.Enabled(), 0) << command.id;
    EXPECT_EQ(state.GetCheck(), 0) << command.id;
  }

  // The same round again with the logging page, to see which ids are put to it.
  ShellRoutingPage page;
  views.page = &page;
  for (const SForwardedCommand& command : commands) {
    CDummyCmdUI state;
    doc->UpdateCommand(command.id, state);
  }
  // A set iterates in ascending order, so the loop below runs the ids in the same order in which
  // the final comparison with done lists them.
  const std::set<uint32_t> carryOnly = {kCmdUnnamed33072, kCmdUnnamed33093, kCmdUnnamed33094,
                                        kCmdUnnamed33232, kCmdUnnamed33233, kCmdUnnamed33234};
  for (uint32_t id : carryOnly) {
    EXPECT_EQ(page.asked.count(id), 0u) << id;
    EXPECT_TRUE(doc->HasCommand(id)) << id;
    // The command reaches the page although the page enables nothing: carrying out does not look
    // at the state first.
    EXPECT_TRUE(doc->OnCommand(id)) << id;
  }
  // With 138 commands and 6 carry-only ids, the page must have been asked about 132 different ids.
  EXPECT_EQ(page.asked.size(), commands.size() - carryOnly.size());
  EXPECT_EQ(page.done, std::vector<uint32_t>(carryOnly.begin(), carryOnly.end()));
}

TEST_F(ShellDocRouting, DefaultSettingsRunsTheDialogActionYetTakesItsStateFromThePage) {
  ShellRoutingPage page;
  views.page = &page;
  std::vector<ODefaultInfo*> shown;
  // Takes the dialog's place and records which defaults object it would be opened on.
  ShellServices().defaultSettings = [&](CQuillmarkProDoc& from, ODefaultInfo& defaults) {
    EXPECT_EQ(&from, doc);
    shown.push_back(&defaults);
  };
  CDummyCmdUI state;
  EXPECT_TRUE(doc->UpdateCommand(kCmdDefaultSettings, state));
  // Disabled only because the page says so; the action is installed and could run.
  EXPECT_EQ(state.Enabled(), 0);
  EXPECT_EQ(page.asked, std::set<uint32_t>{kCmdDefaultSettings});
  page.enabled = {kCmdDefaultSettings};
  EXPECT_TRUE(Enabled(kCmdDefaultSettings));

  EXPECT_TRUE(doc->OnCommand(kCmdDefaultSettings));
  EXPECT_TRUE(page.done.empty()) << "the document's own entry carries it out";
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], ODefaultInfo::GetRoot(doc->GetDatabase()));
}

TEST_F(ShellDocRouting, ObjectCommandsAreAnsweredBeforeTheTable) {
  ShellRoutingPage page;
  views.page = &page;
  const uint32_t first = kCmdObjectCommandFirst;
  // The page would enable both ends of the range of 30 ids, so a disabled answer shows that it was
  // not consulted.
  page.enabled = {first, first + 29};
  for (uint32_t id : {first, first + 29}) {
    EXPECT_TRUE(ooObjectCommands::IsObjectCommand(id));
    CDummyCmdUI state;
    EXPECT_TRUE(doc->UpdateCommand(id, state));
    EXPECT_TRUE(state.IsEnableChanged());
    EXPECT_EQ(state.Enabled(), 0) << "no object offered a command";
    EXPECT_TRUE(doc->OnCommand(id));
  }
  EXPECT_TRUE(page.asked.empty());
  EXPECT_TRUE(page.done.empty());
  // The first id after them is an editor command again.
  CDummyCmdUI after;
  EXPECT_TRUE(doc->UpdateCommand(first + 30, after));
  EXPECT_EQ(page.asked, std::set<uint32_t>{first + 30});
}

TEST_F(ShellDocRouting, EncodeDataSkipsAPlaceHolderWithItsErrorAndEncodesTheRealStill) {
  OStill* holder = AddStill(u"Held", true);
  OStill* real = AddStill(u"Real", false);
  // This one casts to OStill as well, so being an OStill is not enough to be encoded.
  OStill* mpi = AddStill(u"Mpi", false, 87);
  ASSERT_TRUE(holder && real && mpi);
  std::vector<ooObj*> encoded;
  ShellServices().encodeStill = [&](ooObj& still) { encoded.push_back(&still); };
  EXPECT_FALSE(Enabled(kCmdEncodeData));
  Select({holder, real, mpi});
  EXPECT_TRUE(Enabled(kCmdEncodeData));

  // Captures from here on, so the messages counted below come from the command alone.
  dmMessageCapture messages;
  EXPECT_TRUE(doc->OnCommand(kCmdEncodeData));
  EXPECT_EQ(encoded, std::vector<ooObj*>{real}) << "an MPI still is not encoded";
  // One message for three stills: the place holder is reported, while the MPI still is passed over
  // silently.
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "The data( Held ) is place holder data, ignore encoding.");
  EXPECT_EQ(messages.messages[0].kind, 0) << "an error";
}

TEST_F(ShellDocRouting, PlaceHolderSwitchesFollowTheSelectedDataFiles) {
  OStill* holder = AddStill(u"Held", true);
  OStill* real = AddStill(u"Real", false);
  ASSERT_TRUE(holder && real);
  struct Case {
    std::vector<ooObj*> selected;
    bool toHolder;
    bool toData;
  };
  // One real still in the selection is enough to enable the switch to place holder, and one place
  // holder enables the switch back, so a mixed selection enables both.
  const Case cases[] = {
      {{}, false, false}, {{holder}, false, true}, {{real}, true, false}, {{holder, real}, true, true}};
  for (const Case& c : cases) {
    ooObj::DeselectAll();
    for (ooObj* object : c.selected) ooObjectSelect::Get()->ExtendSelection(object);
    EXPECT_EQ(Enabled(kCmdDataToPlaceHolder), c.toHolder) << c.selected.size();
    EXPECT_EQ(Enabled(kCmdPlaceHolderToData), c.toData) << c.selected.size();
  }
  // Works on the selection the last case left, holder and real together. The holder stays as it is
  // and the real still is switched, after which nothing is left to switch.
  EXPECT_TRUE(doc->OnCommand(kCmdDataToPlaceHolder));
  EXPECT_TRUE(holder->IsPlaceHolder());
  EXPECT_TRUE(real->IsPlaceHolder());
  EXPECT_FALSE(Enabled(kCmdDataToPlaceHolder));
}

TEST_F(ShellDocRouting, MultiplexCommandsTakeTheSelectedTracksOnceOrEveryTrack) {
  OVideoTrack* first = AddTrack(u"First");
  OVideoTrack* second = AddTrack(u"Second");
  ASSERT_TRUE(first && second);
  // The scene lies in the second track, so selecting it stands for that track.
  OScene* scene = Keep(dmAddScene(second, CTimecode(), u"Scene"));
  std::vector<std::vector<ooObj*>> runs;
  ShellServices().makeVobs = [&](CQuillmarkProDoc&, const std::vector<ooObj*>& tracks) {
    runs.push_back(tracks);
  };
  EXPECT_FALSE(Enabled(kCmdMultiplexTrack));
  EXPECT_TRUE(Enabled(kCmdMultiplexAll));
  Select({scene});
  EXPECT_TRUE(Enabled(kCmdMultiplexTrack));
  // The selection is now scene, second, first. The scene and the second track both lead to the
  // second track, which must be passed once, at its first place: second, first.
  ooObjectSelect::Get()->Add(second);
  ooObjectSelect::Get()->Add(first);
  EXPECT_TRUE(doc->OnCommand(kCmdMultiplexTrack));
  EXPECT_TRUE(doc->OnCommand(kCmdMultiplexAll));
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], (std::vector<ooObj*>{second, first}));
  // All tracks are taken whatever is selected, and their order is left open by comparing sets. The
  // size check after it catches a track passed twice, which a set would hide.
  EXPECT_EQ(std::set<ooObj*>(runs[1].begin(), runs[1].end()), (std::set<ooObj*>{first, second}));
  EXPECT_EQ(runs[1].size(), 2u);
}

TEST_F(ShellDocRouting, SaveAsAsksForThePathAndSavesThere) {
  const MString target(folder.WidePath("Copy.scn").c_str());
  // Save asks for a path here too and offers the present one. No answer has been set yet, which
  // counts as cancelling.
  EXPECT_TRUE(doc->OnCommand(kCmdSave));
  EXPECT_EQ(windows.Cursors("AskSavePath"),
            std::vector<std::string>{"AskSavePath " + folder.Path("Project.scn")});
  EXPECT_EQ(doc->GetPathName(), folder.WidePath("Project.scn")) << "cancelled: nothing saved";
  windows.savePath = target;
  EXPECT_TRUE(doc->OnCommand(kCmdSaveAs));
  // Saving under the new path also makes it the document's own path.
  EXPECT_EQ(MString(doc->GetPathName().c_str()), target);
  EXPECT_TRUE(std::filesystem::exists(folder.Path("Copy.scn")));
}

TEST_F(ShellDocRouting, Ac3EncoderStartsOnlyTheProgramBesideTheRunningOne) {
  // The started program reports through this pipe, so the test can wait for it without polling for
  // a file.
  const std::string fifo = folder.Path("said");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A program of that name on the search path writes a mark when run.
  std::filesystem::create_directories(folder.Path("path"));
  const std::string onPath = folder.Path("path/Chorale");
  std::ofstream(onPath) << "#!/bin/sh\ntouch '" << folder.Path("mark") << "'\n";
  ::chmod(onPath.c_str(), 0755);
  // Copied into a string because setenv may invalidate what getenv returned. The optional keeps
  // "not set" apart from "empty" for restoring it at the end.
  const std::optional<std::string> oldPath =
      std::getenv("PATH") ? std::optional<std::string>(std::getenv("PATH")) : std::nullopt;
  ::setenv("PATH", (folder.Path("path") + ":" + oldPath.value_or("/usr/bin:/bin")).c_str(), 1);

  std::filesystem::create_directories(folder.Path("bin"));
  // Only the folder of this path matters: the encoder is looked for as bin/Chorale. That folder is
  // still empty, so the first start must fail with an error although the search path offers a
  // program of that name.
  CQuillmarkDirectories::SetExecutablePath(folder.WidePath("bin/Quillmark").c_str());
  dmMessageCapture messages;
  EXPECT_TRUE(doc->OnCommand(kCmdAc3Encoder));
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "Cannot start the AC-3 encoder " + folder.Path("bin/Chorale") + ".");
  EXPECT_EQ(messages.messages[0].kind, 0) << "an error";

  const std::string beside = folder.Path("bin/Chorale");
  // Writes its own path and its argument count, which shows both which file ran and that it was
  // given no arguments.
  std::ofstream(beside) << "#!/bin/sh\necho \"$0 $#\" > '" << fifo << "'\n";
  ::chmod(beside.c_str(), 0755);
  // Opened before the program starts, because the script's opening for writing blocks until there
  // is a reader. Without O_NONBLOCK this open would in turn wait for a writer.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(doc->OnCommand(kCmdAc3Encoder));
  pollfd wait{reader, POLLIN, 0};
  // Waits up to a minute for the output, so a program that never starts fails the test instead of
  // hanging it.
  ASSERT_EQ(::poll(&wait, 1, 60000), 1) << "the program never spoke";
  char said[512] = {};
  const ssize_t n = ::read(reader, said, sizeof said - 1);
  ::close(reader);
  // A failed read returns -1, which as a size would be huge; it is taken as an empty text instead.
  EXPECT_EQ(std::string(said, size_t(std::max<ssize_t>(n, 0))), beside + " 0\n");
  EXPECT_EQ(messages.messages.size(), 1u);
  if (oldPath)
    ::setenv("PATH", oldPath->c_str(), 1);
  else
    ::unsetenv("PATH");
  EXPECT_FALSE(std::filesystem::exists(folder.Path("mark"))) << "nothing was run from the search path";
}

}  // namespace
