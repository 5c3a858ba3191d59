// The layout page's work-directory choosers, its PC files size and its
// editor buttons, through a window stand-in that picks folders from a
// script and records which editors it was asked to open.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AskUser.h"
#include "FileTestSupport.h"
#include "LayoutPageTest.h"
#include "MessageAction.h"
#include "MessageIds.h"
#include "ScriptedAnswerer.h"

namespace {

using layouttest::LayoutPageTest;

// Picks the scripted folders in turn (cancels once they run out) and
// records the titles it was asked with and the editors opened.
class ChooserHost : public layouttest::RecordingPageHost {
 public:
  // The title is noted before the script is looked at, so a cancelled picker counts as asked too.
  // On cancel the folder argument is left untouched.
  bool BrowseFolder(const MString& title, MString& folder) override {
    titles.push_back(title.ToUtf8());
    if (picks.empty()) return false;
    folder = MString::FromUtf8(picks.front());
    picks.pop_front();
    return true;
  }
  // The header is changed whatever the answer is. On a cancel the page is thus handed an altered
  // header together with false, and must still not write it to the file.
  bool EditVolumeDescriptor(ODiscInfo* disc, VolHead& header) override {
    ++pvdRuns;
    seenPublisher = header.GetPVDPublisher();
    sawDisc = disc != nullptr;
    header.SetPublisher(u"EDITED");
    return pvdAnswer;
  }
  bool EditDualLayer(int32_t formatKind, const MString& listPath) override {
    dualRuns.push_back({formatKind, listPath.ToUtf8()});
    return false;
  }
  // Takes exactly four texts by reference and changes the second and the last. EditorButtons uses
  // these two to see where the page puts each of them back.
  void EditMidSettings(MString (&texts)[4]) override {
    for (const MString& text : texts) midSeen.push_back(text.ToUtf8());
    texts[1] = MString(u"Author");
    texts[3] = MString(u"2");
  }

  std::deque<std::string> picks;
  std::vector<std::string> titles;
  int pvdRuns = 0;
  bool pvdAnswer = true;
  bool sawDisc = false;
  std::string seenPublisher;
  std::vector<std::pair<int32_t, std::string>> dualRuns;
  std::vector<std::string> midSeen;
};

// The informations reported on the default message page.
class PageInforms : public LListener {
 public:
  PageInforms() { CMessageAction::GetMessageAction()->AddListener(this); }
  ~PageInforms() override { LeaveAllBroadcasters(); }
  bool ListenToMessage(int32_t message, void* parameter) override {
    const auto* info = static_cast<const SMessageActionInfo*>(parameter);
    // Keeps informing messages for window type 0 and nothing else, so errors and the messages of
    // other pages do not disturb the comparison.
    if (info && info->text && message == UserMessageId(CMessageAction::GetWindowType(0), kMessageKindInform))
      texts.push_back(MString(info->text).ToUtf8());
    return true;
  }
  std::vector<std::string> texts;
};

class LayoutChoosers : public LayoutPageTest {
 protected:
  void SetUp() override {
    LayoutPageTest::SetUp();
    // Replaces the host that the base class may have set, so folder picks and editor calls end up
    // in this test's records.
    page->SetHost(&chooser);
  }
  std::string Text(int32_t key) const { return Control(key).text.ToUtf8(); }
  // The path comes back without a trailing separator, as a picker gives it. Where the project's
  // own form is needed, the caller adds the "/".
  std::string Folder(const std::string& name) {
    const std::string folder = files.Path() + "/" + name;
    std::filesystem::create_directories(folder);
    return folder;
  }
  // Replaces what the file held before. The stream is a temporary and closes at the end of the
  // statement, so the bytes are there for the page's next read.
  void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path) << bytes; }

  ChooserHost chooser;
};

std::vector<std::string> Texts(const ScriptedAnswerer& answerer) {
  std::vector<std::string> texts;
  for (const SAskUserQuestion& question : answerer.asked) texts.push_back(question.text.ToUtf8());
  return texts;
}

struct ChooserCase {
  const char* name;
  int32_t button;
  // The project's target, DVD root and multiplexer folders before the
  // click (relative to the test's folder; "" none), and the folder picked
  // ("" cancels).
  std::string target, dvdRoot, mux, pick;
  // Goes for every box of the case. The first case sets it although nothing is asked: had the page
  // asked, the refusal would have shown.
  bool cancelQuestion;
  std::vector<std::string> asked;  // the message boxes and questions
  // When false, the folder in the project must be the one from before the click.
  bool stored;                     // the pick became the folder
};

const std::string kDiscInfoQuestion =
    "The selected directory already contains a disc information file.\nThis information may override the "
    "current "
    "setup.";

TEST_F(LayoutChoosers, DirectoryChooserCases) {
  // The picks carry no separator while the project's folders do, so "mux" has to be recognized as
  // the same folder as "mux/". A drive that cannot be written to has its own text for each of the
  // three folders, while the text for equal folders names the folder that is already in use.
  const ChooserCase cases[] = {
      {"target chosen again asks nothing about its disc information",
       kLayoutBrowseTarget,
       "old/",
       "",
       "",
       "old",
       true,
       {},
       true},
      {"another target with disc information, Cancel",
       kLayoutBrowseTarget,
       "old/",
       "",
       "",
       "new",
       true,
       {kDiscInfoQuestion},
       false},
      {"another target with disc information, OK",
       kLayoutBrowseTarget,
       "old/",
       "",
       "",
       "new",
       false,
       {kDiscInfoQuestion},
       true},
      {"target equal to the mux folder once the separator is added",
       kLayoutBrowseTarget,
       "old/",
       "",
       "mux/",
       "mux",
       false,
       {"The directory you selected is same as Mux Directory. Please select another directory."},
       false},
      {"target on a read-only drive",
       kLayoutBrowseTarget,
       "",
       "",
       "",
       "locked",
       false,
       {"Cannot write temporary files to read-only drive"},
       false},
      {"target cancelled", kLayoutBrowseTarget, "old/", "", "", "", false, {}, false},
      {"DVD root on a read-only drive",
       kLayoutBrowseDvdRoot,
       "old/",
       "",
       "",
       "locked",
       false,
       {"Cannot store DVD files on a read-only drive"},
       false},
      {"DVD root same as mux",
       kLayoutBrowseDvdRoot,
       "old/",
       "",
       "mux/",
       "mux",
       false,
       {"The directory you selected is same as Mux Directory. Please select another directory."},
       false},
      {"DVD root stored", kLayoutBrowseDvdRoot, "old/", "", "mux/", "root", false, {}, true},
      {"mux on a read-only drive",
       kLayoutBrowseMux,
       "old/",
       "",
       "",
       "locked",
       false,
       {"Cannot store multiplexer work files to a read-only drive"},
       false},
      {"mux same as target",
       kLayoutBrowseMux,
       "old/",
       "",
       "",
       "old",
       false,
       {"The directory you selected is same as Target Directory. Please select another directory."},
       false},
      {"mux same as DVD root",
       kLayoutBrowseMux,
       "old/",
       "root/",
       "",
       "root",
       false,
       {"The directory you selected is same as DVD Root Directory. Please select another directory."},
       false},
      {"mux stored", kLayoutBrowseMux, "old/", "root/", "", "mux", false, {}, true},
      {"PC files before any target: no picker",
       kLayoutBrowsePcFiles,
       "",
       "",
       "",
       "pc",
       false,
       {"Please select a Target Directory first."},
       false},
  };
  // In the order target, DVD root, multiplexer, which the index below relies on.
  const char* const titles[] = {"Select the working directory to hold temporary files",
                                "Select the directory to store DVD files",
                                "Select the directory to store the multiplexer work files"};
  for (const ChooserCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The pointer difference is the case's index, so each case has a folder of its own and finds
    // no files from an earlier one.
    const std::string base = Folder(std::string("case") + std::to_string(&c - cases)) + "/";
    for (const char* name : {"old", "new", "mux", "root", "pc", "locked"})
      std::filesystem::create_directories(base + name);
    // Both candidate targets hold a disc information file.
    WriteFile(base + "old/discinfo.ifo", "");
    WriteFile(base + "new/discinfo.ifo", "");
    // An empty name stays empty and clears the folder. Joined to the base, it would name the
    // case's folder itself.
    const auto in = [&](const std::string& relative) {
      return relative.empty() ? relative : base + relative;
    };
    // All three are set in every case because the project lives on through the loop and would
    // otherwise keep the folders stored by the case before.
    Layout()->SetTargetDirectory(MString::FromUtf8(in(c.target)).c_str(), false);
    Layout()->SetDVDRootDirectory(MString::FromUtf8(in(c.dvdRoot)).c_str(), false);
    Layout()->SetMultiplexerDirectory(MString::FromUtf8(in(c.mux)).c_str(), false);
    Bind();
    chooser.picks.clear();
    chooser.titles.clear();
    // Without a pick the script is empty, which the host takes as a cancelled picker.
    if (!c.pick.empty()) chooser.picks.push_back(in(c.pick));
    ScriptedAnswerer answerer;
    if (c.cancelQuestion)
      answerer.Refuse();
    else
      answerer.Accept();
    // Made after the folders and files of the case, and gone again at the end of the loop body, so
    // it affects this case's click alone.
    filetest::ReadOnlyVolume locked(MString::FromUtf8(base + "locked").c_str());
    // Read after the case's folders are set and before the click, so a refused pick can be held
    // against it.
    const MString before = c.button == kLayoutBrowseTarget    ? Layout()->GetTargetDirectory()
                           : c.button == kLayoutBrowseDvdRoot ? Layout()->GetDVDRootDirectory()
                                                              : Layout()->GetMultiplexerDirectory();
    page->OnClicked(c.button);

    EXPECT_EQ(Texts(answerer), c.asked);
    // Without a target the page must stop before the picker, so there is no title to compare. The
    // message itself was compared just above.
    if (c.button == kLayoutBrowsePcFiles) {
      EXPECT_TRUE(chooser.titles.empty());
      continue;
    }
    ASSERT_EQ(chooser.titles.size(), 1u);
    EXPECT_EQ(chooser.titles[0], titles[c.button == kLayoutBrowseTarget    ? 0
                                        : c.button == kLayoutBrowseDvdRoot ? 1
                                                                           : 2]);
    const int32_t edit = c.button == kLayoutBrowseTarget    ? kLayoutTargetPath
                         : c.button == kLayoutBrowseDvdRoot ? kLayoutDvdRootPath
                                                            : kLayoutMuxPath;
    const MString after = c.button == kLayoutBrowseTarget    ? Layout()->GetTargetDirectory()
                          : c.button == kLayoutBrowseDvdRoot ? Layout()->GetDVDRootDirectory()
                                                             : Layout()->GetMultiplexerDirectory();
    if (c.stored) {
      // The page stores the pick with the separator added: "root" becomes "root/", and the edit
      // field shows the same form.
      EXPECT_EQ(after.ToUtf8(), in(c.pick) + "/");
      EXPECT_EQ(Text(edit), after.ToUtf8());
    } else {
      EXPECT_EQ(after.ToUtf8(), before.ToUtf8());
    }
  }
}

// A new target keeps the PC files' list of the old one; a new PC files
// folder writes its list and shows its size; the size field's two forms.
TEST_F(LayoutChoosers, PcFilesListFollowsTheTargetAndShowsItsSize) {
  // Type 1 is DVD-ROM, as the format handed to the dual layer editor in the next test shows.
  Disc()->SetDiscType(1);
  const std::string pc = Folder("pcfiles");
  WriteFile(pc + "/a.dat", std::string(5000, 'x'));
  const std::string oldTarget = Folder("t1") + "/";
  SetTarget(oldTarget);
  Bind();
  chooser.picks = {pc};
  page->OnClicked(kLayoutBrowsePcFiles);
  ASSERT_EQ(chooser.titles,
            std::vector<std::string>{"Select the directory containing application specific files"});
  EXPECT_EQ(Layout()->GetPCDirectory().ToUtf8(), pc + "/");
  EXPECT_EQ(Text(kLayoutPcFilesPath), pc + "/");
  ASSERT_TRUE(std::filesystem::exists(oldTarget + "input_fslist.lst"));
  // The exact size is not laid down here, only its unit. The text is kept so that the rewritten
  // list further down can be held against it.
  const std::string shown = Text(kLayoutPcSizeValue);
  EXPECT_TRUE(shown.ends_with(" MB")) << shown;

  // The old list goes with a new target, replacing one there.
  const std::string newTarget = Folder("t2");
  // With other contents already in the new folder, the comparison below fails unless the old list
  // really replaces them.
  WriteFile(newTarget + "/input_fslist.lst", "stale");
  chooser.picks = {newTarget};
  page->OnClicked(kLayoutBrowseTarget);
  // Both files are read whole, so the copy has to agree byte for byte, and the old target must
  // still have its list.
  std::ifstream a(oldTarget + "input_fslist.lst"), b(newTarget + "/input_fslist.lst");
  const std::string first((std::istreambuf_iterator<char>(a)), {}),
      second((std::istreambuf_iterator<char>(b)), {});
  EXPECT_EQ(first, second);
  EXPECT_EQ(Text(kLayoutTargetPath), newTarget + "/");

  // A list that cannot be read is written anew from the PC files folder;
  // with a target that does not exist the size is 0 after the message.
  std::filesystem::remove(newTarget + "/input_fslist.lst");
  // Null makes the page work out the size from the list. A pointer, as used further down, gives
  // the kilobytes to show.
  page->ShowPcFilesSize(nullptr);
  EXPECT_EQ(Text(kLayoutPcSizeValue), shown);
  // Made only now, so that messages from the steps before are not counted.
  PageInforms informs;
  page->settings.targetDirectory = MString::FromUtf8(files.Path() + "/missing/");
  page->ShowPcFilesSize(nullptr);
  EXPECT_EQ(informs.texts, std::vector<std::string>{"Layout Editor: Target Directory does not exist."});
  EXPECT_EQ(Text(kLayoutPcSizeValue), "0.0 MB");

  // Below 1048576 kilobytes the size is in MB with one decimal, from there on in GB with two.
  // 1048575 / 1024 is 1023.999, which rounds to "1024.0 MB" without changing the unit; 4589824 /
  // 1048576 is 4.377, shown as "4.38 GB".
  const std::pair<double, const char*> sizes[] = {
      {0, "0.0 MB"}, {1048575, "1024.0 MB"}, {1048576, "1.00 GB"}, {4589824, "4.38 GB"}};
  for (const auto& [kilobytes, text] : sizes) {
    page->ShowPcFilesSize(&kilobytes);
    EXPECT_EQ(Text(kLayoutPcSizeValue), text) << kilobytes;
  }
  // Without a PC files folder nothing is shown.
  page->settings.pcDirectory = MString();
  // 2048 kilobytes would read "2.0 MB". The field still shows the last size from the loop, so the
  // call left it alone.
  const double some = 2048;
  page->ShowPcFilesSize(&some);
  EXPECT_EQ(Text(kLayoutPcSizeValue), "4.38 GB");
}

// "PVD Editor" edits the target's "vhead.lst"; "Dual Layer Editor" and
// "Settings..." hand over what the page keeps.
TEST_F(LayoutChoosers, EditorButtons) {
  ScriptedAnswerer answerer;
  Bind();
  page->OnClicked(kLayoutPvdEditor);
  EXPECT_EQ(Texts(answerer), std::vector<std::string>{"Please set Target Directory."});
  EXPECT_EQ(chooser.pvdRuns, 0);

  SetTarget(target);
  // Bound again so that the page takes over the target just set in the project.
  Bind();
  page->volumeHeader.SetPublisher(u"KEPT");
  page->OnClicked(kLayoutPvdEditor);  // no file yet: the fields stay
  EXPECT_EQ(chooser.seenPublisher, "KEPT");
  EXPECT_TRUE(chooser.sawDisc);
  VolHead written;
  // The file did not exist before the click, so reading it back shows that an accepted edit
  // creates it.
  ASSERT_EQ(written.UploadFromFile(MString::FromUtf8(target + "vhead.lst"), 1), 0);
  EXPECT_STREQ(written.GetPVDPublisher(), "EDITED");
  // Cancel writes nothing back.
  written.SetPublisher(u"ONFILE");
  ASSERT_EQ(written.WriteToFile(MString::FromUtf8(target + "vhead.lst")), 0);
  chooser.pvdAnswer = false;
  page->OnClicked(kLayoutPvdEditor);
  EXPECT_EQ(chooser.seenPublisher, "ONFILE");
  // The editor put "EDITED" into the header before it answered with a cancel, so "ONFILE" here
  // means the page did not write that header out.
  ASSERT_EQ(written.UploadFromFile(MString::FromUtf8(target + "vhead.lst"), 1), 0);
  EXPECT_STREQ(written.GetPVDPublisher(), "ONFILE");

  answerer.asked.clear();
  page->OnClicked(kLayoutDualLayerEditor);  // DVD Video
  Disc()->SetDiscType(1);
  Bind();
  page->OnClicked(kLayoutDualLayerEditor);  // no input list
  // An empty list is enough: the page wants the file to be there before it opens the editor and
  // leaves the contents to it.
  WriteFile(target + "input_fslist.lst", "");
  page->OnClicked(kLayoutDualLayerEditor);
  EXPECT_EQ(
      Texts(answerer),
      (std::vector<std::string>{"Please invoke the dual layer editor from the Scenario Editor for DVD Video.",
                                "Please reselect the PC Files input directory."}));
  // Of the three clicks only the last opens the editor; the two before it end with their message.
  ASSERT_EQ(chooser.dualRuns.size(), 1u);
  EXPECT_EQ(chooser.dualRuns[0].first, int32_t(SLayoutPageSettings::kDvdRom));
  EXPECT_EQ(chooser.dualRuns[0].second, target + "input_fslist.lst");

  // The third "Unknown" stays out of the dialog and as it was.
  page->midTexts[3] = MString(u"Third");
  page->OnClicked(kLayoutMidSettings);
  EXPECT_EQ(chooser.midSeen,
            (std::vector<std::string>{page->midTexts[0].ToUtf8(), "Unknown", "Unknown", "1"}));
  EXPECT_EQ(page->midTexts[1].ToUtf8(), "Author");
  EXPECT_EQ(page->midTexts[3].ToUtf8(), "Third");
  EXPECT_EQ(page->midTexts[4].ToUtf8(), "2");
}

}  // namespace
