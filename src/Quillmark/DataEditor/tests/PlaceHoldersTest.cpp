// The place-holder commands with the user's answers given directly: the
// kinds, their save filters and the folder a new one goes to; cancels and
// an over-long path that file nothing; the replacement of every kind in
// database order, of one kind only and of none; a still place holder
// whose file is no image; and the stock picture a new still place holder
// is encoded from.
#include "AnsweredFileDialog.h"
#include "BatchImportFixture.h"

#include "PlaceHolders.h"
#include "StillEncoder.h"

#include "DVDLimits.h"
#include "OAudio.h"
#include "ODefaultInfoDE.h"
#include "OStill.h"
#include "OSubPic.h"
#include "OVideo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using FiltersOnly = AnsweredFileDialog;

class PlaceHolders : public BatchImportFixture {
 protected:
  ODataFile* Make(const char16_t* kind, const std::string& file, ODataGroup* where = nullptr) {
    ODataFile* made = CreatePlaceHolder(where ? where : root, MString(kind), MString::FromUtf8(file));
    if (made) Keep(made);
    return made;
  }
  std::vector<std::string> Replace(const char16_t* answer) {
    messages.Clear();
    EXPECT_TRUE(ReplacePlaceHolders(database.Get(), MString(answer)));
    return messages.Lines();
  }
};

TEST_F(PlaceHolders, EachKindMakesItsClassWithItsSaveFilters) {
  const std::vector<std::string> images = {
      "BMP image file (.bmp) *.bmp", "TIFF image file (.tif;.tiff) *.tif;*.tiff",
      "PICT image file (.pct;.pict) *.pct;*.pict", "Photoshop image file (.psd) *.psd",
      "PhotoCD image file (.pcd) *.pcd"};
  const struct {
    const char16_t* answer;
    int32_t classId;
    std::vector<std::string> filters;
  } rows[] = {
      {u"Video",
       kOVideoClassId,
       {"Video file (.mpv;.mpeg) *.mpv;*.mpeg", "Single frame video file (.mps) *.mps"}},
      {u"Audio/AC-3", kOAC3AudioClassId, {"AC-3 audio file (.ac3) *.ac3"}},
      {u"Audio/PCM", kOPcmAudioClassId, {"AIFF audio file (.aif;.aiff) *.aif;*.aiff"}},
      {u"Audio/MPEG", kOMpegAudioClassId, {"MPEG audio file (.mpa) *.mpa"}},
      {u"Audio/DTS", kODtsAudioClassId, {"DTS audio file (.dts) *.dts"}},
      {u"Still", kOStillClassId, images},
      {u"Sub-picture", kOSubPicClassId, images},
  };
  CSelector prompt;
  PreparePlaceHolderKindPrompt(prompt);
  EXPECT_EQ(prompt.GetPrompt().ToUtf8(), "What kind of place holder do you want to create?");
  ASSERT_EQ(prompt.GetItemList().size(), std::size(rows));
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(MString(row.answer).ToUtf8());
    EXPECT_EQ(*prompt.GetItemList()[size_t(n)], MString(row.answer));
    const SPlaceHolderKind* kind = FindPlaceHolderKind(MString(row.answer));
    ASSERT_NE(kind, nullptr);
    FiltersOnly dialog;
    AddPlaceHolderFilters(dialog, *kind);
    EXPECT_EQ(dialog.Filters(), row.filters);
    const std::string file = folder.Path("later" + std::to_string(n++) + ".file");
    ODataFile* made = Make(row.answer, file);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetClassID(), uint32_t(row.classId));
    EXPECT_TRUE(made->IsPlaceHolder());
    EXPECT_EQ(made->ODataFile::GetFilePath().ToUtf8(), file);
    EXPECT_EQ(root->GetDataList()->GetObjectAt(root->GetDataList()->GetCount() - 1), made) << "filed last";
  }
  EXPECT_EQ(FindPlaceHolderKind(MString(u"Audio")), nullptr);
}

// The selected folder, the folder above a selected item, or the root.
TEST_F(PlaceHolders, TheTargetFolderFollowsTheSelection) {
  ODataGroup* sub = Keep(root->CreateSubFolder(MString(u"Later")));
  ODataFile* inside = Make(u"Audio/AC-3", folder.Path("inside.ac3"), sub);
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(FindPlaceHolderFolder(sub, database.Get()), sub);
  EXPECT_EQ(FindPlaceHolderFolder(inside, database.Get()), sub);
  EXPECT_EQ(FindPlaceHolderFolder(nullptr, database.Get()), root);
  EXPECT_EQ(FindPlaceHolderFolder(nullptr, nullptr), nullptr);
}

// A cancelled kind or save dialog files nothing; so does a path the data
// file could not store whole, which is named in the error.
TEST_F(PlaceHolders, CancelsAndAnOverLongPathFileNothing) {
  const std::string longPath = "/" + std::string(300, 'p') + ".bmp";
  EXPECT_EQ(Make(u"", folder.Path("a.bmp")), nullptr);
  EXPECT_EQ(Make(u"Still", ""), nullptr);
  EXPECT_EQ(Make(u"Still", longPath), nullptr);
  EXPECT_EQ(root->GetDataList()->GetCount(), 0);
  EXPECT_EQ(
      messages.Lines(),
      std::vector<std::string>({"E:" + longPath + " is longer than 255 characters and cannot be stored."}));
  const std::string longest = folder.Path(std::string(255 - folder.Path("").size() - 4, 'q') + ".bmp");
  ASSERT_EQ(longest.size(), 255u);
  ODataFile* made = Make(u"Still", longest);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ODataFile::GetFilePath().ToUtf8(), longest) << "never cut";
}

// The command with the user's answers: the kind from the prompt, the path
// from the save dialog, which shows the kind's filters; a cancel at either
// step files nothing (a cancelled kind shows no dialog).
TEST_F(PlaceHolders, TheCommandAsksTheKindThenThePath) {
  ODataGroup* sub = Keep(root->CreateSubFolder(MString(u"Sounds")));
  const std::string file = folder.Path("Narration.ac3");
  const struct {
    bool kindGiven;
    std::string path;
    bool shown, filed;
  } rows[] = {{false, file, false, false}, {true, "", true, false}, {true, file, true, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path + (row.kindGiven ? " kind" : " no kind"));
    if (row.kindGiven)
      script.Answer(u"Audio/AC-3");
    else
      script.Refuse();
    CSelector prompt;
    FiltersOnly save(row.path);
    ODataFile* made = RunCreatePlaceHolder(sub, database.Get(), prompt, save);
    if (made) Keep(made);
    EXPECT_EQ(save.shown, row.shown);
    EXPECT_EQ(made != nullptr, row.filed);
    EXPECT_EQ(sub->GetDataList()->GetCount(), row.filed ? 1 : 0);
    if (row.shown) {
      EXPECT_EQ(save.Filters(), std::vector<std::string>({"AC-3 audio file (.ac3) *.ac3"}));
    }
  }
  ASSERT_FALSE(answerer.asked.empty());
  EXPECT_EQ(answerer.asked.back(), "What kind of place holder do you want to create?");
  script.Refuse();
  CSelector replace;
  EXPECT_FALSE(RunReplacePlaceHolders(database.Get(), replace));
  EXPECT_EQ(answerer.asked.back(), "What kind of place holder do you want to import?");
}

TEST_F(PlaceHolders, ANewSubPictureTakesTheDefaultStandard) {
  ODefaultInfoDE* defaults = ODefaultInfoDE::GetDefaultInfoDE(database.Get());
  ASSERT_NE(defaults, nullptr);
  for (const resolution_t standard : {kResolutionPAL, kResolutionNTSC}) {
    defaults->SetResolution(standard);
    TZuzSwizzler<ODataFile> made =
        NewPlaceHolder(*FindPlaceHolderKind(MString(u"Sub-picture")), database.Get());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetResolution(), standard);
  }
}

// Place holders of every kind whose files now exist: "All" replaces each
// in the database order of the data-file class; a single kind takes only
// its own; a still whose file is no image stays and counts one error.
TEST_F(PlaceHolders, ReplacingTakesTheChosenKindsInDatabaseOrder) {
  QM_REQUIRE_JUDGE(MediaTools(), "ffmpeg and gm");
  struct Made {
    const char16_t* kind;
    std::string file;
    ODataFile* data = nullptr;
  };
  std::vector<Made> made = {
      {u"Still", folder.Path("Still.bmp")},    {u"Audio/AC-3", folder.Path("Sound.ac3")},
      {u"Video", folder.Path("Clip.mpv")},     {u"Sub-picture", folder.Path("Subtitle.bmp")},
      {u"Audio/PCM", folder.Path("Tone.aif")},
  };
  for (Made& one : made) {
    one.data = Make(one.kind, one.file);
    ASSERT_NE(one.data, nullptr);
  }
  EXPECT_EQ(Replace(u"All Still"),
            std::vector<std::string>({"I:==== Replace Place Holder ====", "I:----- Replacing \"Still\" -----",
                                      "E:Can't find file. [" + made[0].file + "]",
                                      "I:==== Finish.[Replace Place Holder] 1 error(s) ===="}));
  // The real files appear; the still's is not an image.
  filetest::WriteAll(made[0].file, "not a picture\n");
  Copy(cdemedia::Sine(48000, 2, 1, {"-c:a", "ac3", "-b:a", "192k", "-f", "ac3"}, ".ac3"), "Sound.ac3");
  Copy(cdemedia::NtscMpeg2(12, "mpeg2video", ".m2v"), "Clip.mpv");
  Copy(cdemedia::Picture("720x480", "BMP", ".bmp"), "Subtitle.bmp");
  Copy(cdemedia::Sine(48000, 2, 1, {"-c:a", "pcm_s16be", "-f", "aiff"}, ".aif"), "Tone.aif");

  std::vector<std::string> audio;
  for (const std::string& line : Replace(u"All Audio"))
    if (line.rfind("W:", 0) != 0) audio.push_back(line);  // the new durations
  EXPECT_EQ(audio,
            std::vector<std::string>({"I:==== Replace Place Holder ====", "I:----- Replacing \"Sound\" -----",
                                      "I:----- Replacing \"Tone\" -----",
                                      "I:==== Finish.[Replace Place Holder] 0 error(s) ===="}));
  EXPECT_FALSE(made[1].data->IsPlaceHolder());
  EXPECT_FALSE(made[4].data->IsPlaceHolder());
  EXPECT_TRUE(made[2].data->IsPlaceHolder()) << "a video is no audio";

  std::vector<std::string> order;
  {
    std::unique_ptr<ooIterator> walk(
        ooObj::NewClassIterator(database.Get(), kODataFileClassId, nullptr, true));
    for (ooObj* object = ooIterator::SafeCurrent(walk.get()); object;
         object = ooIterator::SafeNext(walk.get())) {
      auto* data = dynamic_cast<ODataFile*>(object);
      if (data && data->IsPlaceHolder())
        order.push_back("I:----- Replacing \"" + dmNameOrEmpty(data).ToUtf8() + "\" -----");
    }
  }
  ASSERT_EQ(order.size(), 3u);
  const std::vector<std::string> all = Replace(u"All");
  std::vector<std::string> replacing;
  for (const std::string& line : all)
    if (line.rfind("I:----- ", 0) == 0) replacing.push_back(line);
  EXPECT_EQ(replacing, order);
  EXPECT_NE(std::find(all.begin(), all.end(), "E:This is not image file. [" + made[0].file + "]"), all.end());
  EXPECT_EQ(all.back(), "I:==== Finish.[Replace Place Holder] 1 error(s) ====");
  EXPECT_TRUE(made[0].data->IsPlaceHolder()) << "the still's file is no image";
  EXPECT_FALSE(made[2].data->IsPlaceHolder());
  EXPECT_FALSE(made[3].data->IsPlaceHolder());
}

TEST_F(PlaceHolders, WithoutPlaceHoldersNoErrorIsCounted) {
  EXPECT_EQ(Replace(u"All"),
            std::vector<std::string>({"I:==== Replace Place Holder ====",
                                      "I:==== Finish.[Replace Place Holder] 0 error(s) ===="}));
  CSelector prompt;
  PreparePlaceHolderReplacePrompt(prompt);
  EXPECT_EQ(prompt.GetPrompt().ToUtf8(), "What kind of place holder do you want to import?");
  std::vector<std::string> items;
  for (const auto& item : prompt.GetItemList()) items.push_back(item->ToUtf8());
  EXPECT_EQ(items,
            std::vector<std::string>({"All Video", "All Audio", "All Still", "All Subpicture", "All"}));
  EXPECT_FALSE(ReplacePlaceHolders(database.Get(), MString()));
}

// A still place holder made for a file still to come is encoded from the
// stock place-holder picture of its standard.
std::vector<SStillEncodeArguments> gPlaceHolderStills;
int32_t RecordPlaceHolderStill(const SStillEncodeArguments& arguments) {
  gPlaceHolderStills.push_back(arguments);
  return kStillEncodeOk;
}

TEST_F(PlaceHolders, ANewStillPlaceHolderEncodesTheStockPicture) {
  gPlaceHolderStills.clear();
  const auto before = CEncodeStillThread::SetStillEncoder(&RecordPlaceHolderStill);
  auto* still = dynamic_cast<OStill*>(Make(u"Still", folder.Path("Menu.bmp")));
  ASSERT_NE(still, nullptr);
  auto* task = new CEncodeStillThread(still);
  task->SetWorkerThread(false);
  EXPECT_TRUE(task->Execute());
  CEncodeStillThread::SetStillEncoder(before);
  ASSERT_EQ(gPlaceHolderStills.size(), 1u);
  EXPECT_EQ(gPlaceHolderStills[0].input, GetPlaceHolderPath(kPlaceHolderStillNTSC));
}

}  // namespace
