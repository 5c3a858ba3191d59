// The encode information list from a small project of place holders: the
// files of each kind against their goldens (judged by iconv and od for the
// code page and the CR LF line ends), the command's prompt and save
// filters, and the faults: a folder where no file can be made and a
// target that cannot be replaced.
#include "AnsweredFileDialog.h"
#include "BatchImportFixture.h"

#include "ExportEncodeListThread.h"
#include "PlaceHolders.h"

#include "FileTestSupport.h"
#include "OutsideJudge.h"
#include "TestPaths.h"

#include "OAudio.h"
#include "OVideo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string Golden(const std::string& name) {
  return filetest::ReadAll(qm::test::BuiltPath("DATA") + "/" + name);
}

class EncodeList : public BatchImportFixture {
 protected:
  // The project: an MPEG-2 drop-frame video of variable bit rate with one
  // break and a comment in the code page, an MPEG-1 one of variable bit
  // rate without breaks, a real video, a PCM audio at 96000 Hz, an AC-3
  // one in a sub-folder and a real audio.
  void SetUp() override {
    BatchImportFixture::SetUp();
    ODataGroup* sub = Keep(root->CreateSubFolder(MString(u"Later")));
    feature = Video(u"feature", "/enc/feature.m2v", kDropFrame);
    feature->SetComment(MString(u"caf\u00e9 \u20ac"));
    feature->SetBitrateType(1);
    feature->SetBitRate(8000000);
    feature->SetAverageBitrate(6000000);
    feature->SetMinimumBitrate(4000000);
    feature->SetGopSize(15);
    feature->SetGopStructure(2);
    CTimecode act(1, 1, 0, 2, kFrameType30);
    OVideoBreak* mark = Keep(feature->AddChapterBreakAt(act));
    ASSERT_NE(mark, nullptr);
    mark->SetComment(u"act two");
    OVideo* trailer = Video(u"trailer", "/enc/trailer.m1v", kNonDrop);
    trailer->SetEncodeType(1);
    trailer->SetBitrateType(1);
    trailer->SetBitRate(1800000);
    trailer->SetAverageBitrate(1500000);
    trailer->SetMinimumBitrate(1000000);
    Video(u"real", "", kNonDrop);
    auto* pcm = dynamic_cast<OPcmAudio*>(Audio(u"Audio/PCM", u"score", "/enc/score.aif", root));
    ASSERT_NE(pcm, nullptr);
    pcm->SetSamplingRate(96000);
    pcm->SetQuantization(24);
    Audio(u"Audio/AC-3", u"dialogue", "/enc/dialogue.ac3", sub);
    ODataFile* real = Audio(u"Audio/DTS", u"real dts", "/enc/real.dts", root);
    real->SetPlaceHolder(false, false);
    messages.Clear();
  }
  OVideo* Video(const char16_t* name, const std::string& file, drop_nondrop_t drop) {
    auto* video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
    root->AddData(video);
    PlaceHolderSpan(video, kResolutionNTSC, drop);
    video->SetName(name, false, false);
    if (!file.empty()) {
      video->SetPlaceHolder(true, false);
      video->SetFilePath(MString::FromUtf8(file), false);
    }
    return video;
  }
  ODataFile* Audio(const char16_t* kind, const char16_t* name, const std::string& file, ODataGroup* in) {
    ODataFile* made = CreatePlaceHolder(in, MString(kind), MString::FromUtf8(file));
    if (!made) return nullptr;
    Keep(made);
    PlaceHolderSpan(made, kResolutionNTSC, kNonDrop);
    made->SetName(name, false, false);
    return made;
  }
  // The command with the kind chosen and the path answered, run to its
  // end.
  bool Run(const char16_t* kind, const std::string& path, ooObj* selected = nullptr) {
    script.Answer(kind);
    CSelector prompt;
    AnsweredFileDialog save(path);
    const bool ran = RunEncodeListCommand(selected, database.Get(), prompt, save);
    PumpUntil([] { return CThreadAction::GetThreadAction()->GetThreadCount() == 0; });
    return ran;
  }
  static void PumpUntil(const std::function<bool()>& done) {
    qm::test::PumpUntil(CThreadDispatcher::GetThreadDispatcher()->GetQueue(), done, "the export's end");
  }

  OVideo* feature = nullptr;
};

// Each kind's file, byte for byte: "All Audio" lists each audio place
// holder once and no video; the MPEG-1 video of variable bit rate has the
// three bit-rate lines and neither a bit-rate type nor a picture structure
// line; a video without breaks ends with "use_vtr_timecode = Yes"; PCM at
// 96000 Hz gives 96; the drop-frame video shows its end and break in
// drop-frame form and its start as stored.
TEST_F(EncodeList, EachKindWritesItsGolden) {
  const struct {
    const char16_t* kind;
    const char* golden;
    std::vector<std::string> announced;
  } rows[] = {
      {u"Selection only", "encode-selection.list", {"feature"}},
      {u"All Video", "encode-video.list", {"feature", "trailer"}},
      {u"All Audio", "encode-audio.list", {"dialogue", "score"}},
      {u"All", "encode-all.list", {"feature", "trailer", "dialogue", "score"}},
  };
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent("/usr/bin/iconv"), "iconv");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent("/usr/bin/od"), "od");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.golden);
    messages.Clear();
    const std::string path = folder.Path(row.golden);
    ASSERT_TRUE(Run(row.kind, path, feature));
    const std::string written = filetest::ReadAll(path);
    const std::string golden = Golden(row.golden);
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(written, golden);

    std::vector<std::string> expected = {"I:================ Export Encode List ================"};
    for (const std::string& name : row.announced) expected.push_back("I:Exporting. \"" + name + "\"");
    expected.push_back("I:============= Finish.[Export Encode List] =============");
    EXPECT_EQ(messages.Lines(), expected);

    // od: every line feed comes after a carriage return, and no carriage
    // return stands alone.
    int status = -1;
    const std::string dump = filetest::RunAndCapture({"/usr/bin/od", "-An", "-c", "-w1", path}, &status);
    ASSERT_EQ(status, 0);
    std::vector<std::string> bytes;
    for (size_t at = 0, end; at < dump.size(); at = end + 1) {
      end = dump.find('\n', at);
      if (end == std::string::npos) end = dump.size();
      std::string cell = dump.substr(at, end - at);
      cell.erase(0, cell.find_first_not_of(' '));
      if (!cell.empty()) bytes.push_back(cell);
    }
    int lineEnds = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == "\\n") {
        ++lineEnds;
        EXPECT_TRUE(i > 0 && bytes[i - 1] == "\\r") << "a bare line feed at byte " << i;
      }
      if (bytes[i] == "\\r") {
        EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == "\\n");
      }
    }
    EXPECT_GT(lineEnds, 2);
    EXPECT_EQ(bytes.back(), "\\n");

    // iconv reads the code page back: the header and the comment.
    const std::string text =
        filetest::RunAndCapture({"/usr/bin/iconv", "-f", "WINDOWS-1252", "-t", "UTF-8", path}, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(text.rfind("#Quillmark encode information\r\n#Torvan U.S.Pellar Lab\r\n", 0), 0u);
    const bool listsFeature = row.announced.front() == "feature";
    EXPECT_EQ(text.find("name = feature    #caf\u00e9 \u20ac\r\n") != std::string::npos, listsFeature);
  }
}

// "Selection only" is offered for a video or audio place holder alone; the
// save dialog's filters; cancelling either step writes nothing.
TEST_F(EncodeList, TheCommandOffersTheSelectionOnlyForAPlaceHolder) {
  ooObj* real = nullptr;
  ooObj* pcm = nullptr;
  for (int32_t i = 0; i < root->GetDataList()->GetCount(); ++i) {
    ooObj* object = root->GetDataList()->GetObjectAt(i);
    const std::string name = dmNameOrEmpty(object).ToUtf8();
    if (name == "real") real = object;
    if (name == "score") pcm = object;
  }
  const struct {
    ooObj* selected;
    bool offered;
  } rows[] = {{feature, true}, {pcm, true}, {real, false}, {root, false}, {nullptr, false}};
  for (const auto& row : rows) {
    CSelector prompt;
    PrepareEncodeListPrompt(prompt, CanExportSelectedEncodeList(row.selected));
    std::vector<std::string> items;
    for (const auto& item : prompt.GetItemList()) items.push_back(item->ToUtf8());
    std::vector<std::string> expected = {"All Video", "All Audio", "All"};
    if (row.offered) expected.insert(expected.begin(), "Selection only");
    EXPECT_EQ(items, expected) << dmNameOrEmpty(row.selected).ToUtf8();
    EXPECT_EQ(prompt.GetPrompt().ToUtf8(), "What kind of encode list do you want to generate?");
  }
  AnsweredFileDialog save;
  AddEncodeListFilters(save);
  EXPECT_EQ(save.Filters(), (std::vector<std::string>{"encode list (.list) *.list", "All files (*.*) *.*"}));

  const std::string path = folder.Path("cancelled.list");
  script.Answer(u"All", false);
  CSelector prompt;
  EXPECT_FALSE(RunEncodeListCommand(feature, database.Get(), prompt, save));
  EXPECT_FALSE(Run(u"All", ""));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(messages.Lines().empty());
}

// A folder where no file can be made: "Can't open file [ %s ]." and no
// file. A target that cannot be replaced (a folder of that name): "Can't
// write file [ %s ].", the target as it was and nothing left beside it.
TEST_F(EncodeList, FaultsAreReportedAndLeaveNothingBehind) {
  const std::string notFolder = folder.Path("plain");
  filetest::WriteAll(notFolder, "kept");
  const std::string unopenable = notFolder + "/out.list";
  ASSERT_TRUE(Run(u"All", unopenable));
  EXPECT_EQ(messages.Lines(),
            (std::vector<std::string>{"I:================ Export Encode List ================",
                                      "E:Can't open file [ " + unopenable + " ]."}));
  EXPECT_EQ(filetest::ReadAll(notFolder), "kept");

  messages.Clear();
  const std::string taken = folder.Path("taken.list");
  std::filesystem::create_directory(taken);
  const auto before = std::distance(std::filesystem::directory_iterator(folder.Path("")), {});
  ASSERT_TRUE(Run(u"All Audio", taken));
  const std::vector<std::string> lines = messages.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "I:============= Finish.[Export Encode List] =============");
  EXPECT_EQ(lines[lines.size() - 2], "E:Can't write file [ " + taken + " ].");
  EXPECT_TRUE(std::filesystem::is_directory(taken));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path("")), {}), before);
}

}  // namespace
