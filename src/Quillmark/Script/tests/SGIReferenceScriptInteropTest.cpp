// The reference older script (data/reference-older.scp) imported through
// the script import into a new project, with its media made by ffmpeg at
// test time, in NTSC and as a PAL variant: the project exported by the
// script export equals the reviewed golden script, and the disc built from
// it opens in libdvdread and lists its titles, angles and streams in lsdvd.
// The script with a button jumping to a title it does not have fails the
// import, the error on the import page.
#include "ImportScriptThread.h"

#include "ScriptExportTesting.h"

#include "CreateDvdVideo.h"
#include "DiscJudges.h"
#include "MuxListEncoder.h"
#include "OverlexTestSupport.h"
#include "TestPaths.h"

#include "ODVD.h"
#include "OEncryptionInfo.h"
#include "OLayoutInfo.h"
#include "OVTS.h"
#include "dmEngineThreadTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace scriptexporttest;

bool ReferenceJudgesPresent() {
  return qm::test::JudgeProgramPresent(kFfmpeg) && qm::test::JudgeProgramPresent(discjudge::kLsdvd);
}

std::string ReferenceReplaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// The PAL variant of the script: the disc's default and every media block
// and track at 25 frames a second (the times keep their digits), the last
// frame of a second 24.
std::string PalVariant(const std::string& script) {
  std::string pal;
  size_t at = 0;
  while (at < script.size()) {
    size_t end = script.find('\n', at);
    if (end == std::string::npos) end = script.size();
    const std::string line = script.substr(at, end - at);
    pal += line + "\n";
    for (const char* kind : {"Video ", "Audio ", "Still ", "SubPicSet ", "SubTitle ", "Track "})
      if (line.find(kind) == line.find_first_not_of(' ') && line.ends_with("{")) pal += "Resolution = PAL\n";
    if (line == "VideoManager Disc {") pal += "DefaultResolution = PAL\n";
    at = end + 1;
  }
  pal = ReferenceReplaced(pal, ":29)", ":24)");
  return ReferenceReplaced(pal, ":29 }", ":24 }");
}

class SGIReferenceScript : public ScriptTaskFixture {
 protected:
  void TearDown() override {
    if (project) {
      EXPECT_EQ(CloseFile(project), 0);
    }
    ScriptTaskFixture::TearDown();
  }

  // An MPEG-2 clip of ffmpeg's test pictures in the disc's limits: closed
  // GOPs of 15, 720 x 480 at 29.97 or 720 x 576 at 25 frames a second.
  void Clip(const std::string& path, const char* source, bool pal) {
    const std::string size = pal ? "720x576" : "720x480";
    const std::string rate = pal ? "25" : "30000/1001";
    int status = -1;
    filetest::RunAndCapture({kFfmpeg,
                             "-nostdin",
                             "-loglevel",
                             "error",
                             "-f",
                             "lavfi",
                             "-i",
                             std::string(source) + "=size=" + size + ":rate=" + rate,
                             "-frames:v",
                             pal ? "50" : "60",
                             "-c:v",
                             "mpeg2video",
                             "-b:v",
                             "4M",
                             "-maxrate",
                             "8M",
                             "-bufsize",
                             "1835k",
                             "-aspect",
                             "4:3",
                             "-g",
                             "15",
                             "-bf",
                             "2",
                             "-flags",
                             "+cgop",
                             "-sc_threshold",
                             "1000000000",
                             "-f",
                             "mpeg2video",
                             "-y",
                             path},
                            &status);
    ASSERT_EQ(status, 0) << path;
  }
  // The script and its media in the folders its check looks in.
  std::string MakeScript(bool pal) {
    const std::string top = files.File(pal ? "pal" : "ntsc");
    for (const char* kind : {"/video", "/audio", "/still", "/subpict", "/subtitle"})
      std::filesystem::create_directories(top + kind);
    Clip(top + "/video/movie.m2v", "testsrc", pal);
    Clip(top + "/video/angle2.m2v", "rgbtestsrc", pal);
    Clip(top + "/video/lobby.m2v", "mandelbrot", pal);
    int status = -1;
    filetest::RunAndCapture({kFfmpeg, "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                             "sine=frequency=440:sample_rate=48000:duration=2", "-ac", "2", "-c:a", "ac3",
                             "-b:a", "192k", "-f", "ac3", "-y", top + "/audio/speech.ac3"},
                            &status);
    EXPECT_EQ(status, 0);
    filetest::RunAndCapture({kFfmpeg, "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                             std::string("testsrc=rate=1:size=") + (pal ? "720x576" : "720x480"), "-frames:v",
                             "1", "-c:v", "bmp", "-f", "image2", "-y", top + "/still/picture.bmp"},
                            &status);
    EXPECT_EQ(status, 0);
    std::vector<int> codes(size_t(64 * 32), 1);
    EXPECT_TRUE(overlextest::WriteBmp(top + "/subpict/hint.bmp", overlextest::FromCodes(64, 32, codes)));
    EXPECT_TRUE(overlextest::WriteBmp(top + "/subtitle/line.bmp", overlextest::FromCodes(64, 32, codes)));
    std::string script = filetest::ReadAll(qm::test::BuiltPath("SCRIPT_TEST_DATA") + "/reference-older.scp");
    if (pal) script = PalVariant(script);
    filetest::WriteAll(top + "/reference.scp", script);
    return top + "/reference.scp";
  }
  CZuzDatabaseBase* NewProject(const std::string& name) {
    if (project) {
      EXPECT_EQ(CloseFile(project), 0);
    }
    project = ZuzNewDatabaseFile(projects.WidePath(name));
    if (!project) return nullptr;
    dmPrepareDatabase(*project);
    ODVD::PrepareProject(project.Get(), false);
    ooObj::CommitDatabase(project.Get());
    return project.Get();
  }
  // Imports the script into a new project; the import's result.
  int32_t Import(const std::string& script, const std::string& name) {
    page.Clear();
    answers.asked.clear();
    CImportScriptThread task(false);
    task.Setup(0, CExportImportScriptThread::kNoTapeDrive, NewProject(name), MString::FromUtf8(script),
               MString());
    EXPECT_TRUE(task.Execute());
    // The whole page when it failed (a long page is cut when printed as
    // one value).
    if (task.GetResult() != 0)
      for (const std::string& line : page.Texts()) std::printf("page: %s\n", line.c_str());
    return task.GetResult();
  }

  // "Create DVD Video" of the imported project into the test's folders,
  // the test's thread serving the generator's posted work; the DVD root.
  std::string BuildDisc(const std::string& name) {
    OLayoutInfo* layout = OLayoutInfo::GetLayoutInfo(project.Get());
    EXPECT_NE(layout, nullptr);
    if (!layout) return std::string();
    layout->SetTargetDirectory(MString::FromUtf8(files.File(name + "/target")).c_str(), false);
    layout->SetDiscImageDirectory(MString::FromUtf8(files.File(name + "/image")).c_str(), false);
    layout->SetMultiplexerDirectory(MString::FromUtf8(files.File(name + "/mux")).c_str(), false);
    layout->SetDVDRootDirectory(MString::FromUtf8(files.File(name + "/dvd")).c_str(), false);
    ooObj::CommitDatabase(project.Get());
    // The track module's encoder makes the sub-pictures as the build
    // needs them.
    MuxListEncoder encoder;
    const MuxListEncoderScope installed(&encoder);
    dmEngineQueue queue;
    ZuzSetEngineDispatch(&queue);
    const createdvd::Run built = createdvd::CreateDvdVideo(project.Get(), queue, false);
    ZuzSetEngineDispatch(&engine);
    EXPECT_EQ(built.status, 0) << ::testing::PrintToString(built.messages);
    return files.File(name + "/dvd");
  }

  CZuzTempFolder projects;
  TZuzSwizzler<CZuzDatabaseBase> project;
};

// The reference script and its PAL variant become a project whose disc
// opens and lists its titles, angles and streams with their languages; the
// NTSC project's script is the reviewed golden one.
TEST_F(SGIReferenceScript, ImportsExportsAndBuilds) {
  QM_REQUIRE_JUDGE(ReferenceJudgesPresent(), "ffmpeg and lsdvd");
  const struct {
    bool pal;
    const char* format;
    const char* fps;
  } cases[] = {{false, "NTSC", "29.97"}, {true, "PAL", "25.00"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const std::string script = MakeScript(c.pal);
    const std::string name = c.pal ? "pal" : "ntsc";
    ASSERT_EQ(Import(script, name + ".scn"), 0);
    EXPECT_EQ(AskedTexts(), std::vector<std::string>{"Completed."});
    // No errors: a 4:3 track keeps its sub-picture display setting (its
    // streams would refuse wide and letterbox shapes).
    std::vector<std::string> errors;
    for (const std::string& line : page.Texts())
      if (line.starts_with("E:")) errors.push_back(line);
    EXPECT_EQ(errors, std::vector<std::string>{});

    if (!c.pal) {
      const std::string exported = files.File("exported.scp");
      ASSERT_TRUE(Export(0, exported, 0xFFFF, project.Get()));
      ASSERT_EQ(run->result, 0) << ::testing::PrintToString(page.Texts());
      // The media's folder is the test's own: the golden names it "<media>".
      const std::string text = ReferenceReplaced(filetest::ReadAll(exported), files.File(name), "<media>");
      const std::string golden = qm::test::BuiltPath("SCRIPT_TEST_DATA") + "/reference-older.golden.scp";
      if (std::getenv("QM_WRITE_GOLDEN")) filetest::WriteAll(golden, text);
      EXPECT_TRUE(text == filetest::ReadAll(golden))
          << "the export differs from " << golden << "; it is in " << exported;
    }

    const std::string dvd = BuildDisc(name);
    const discjudge::IfoReport ifos = discjudge::ReadIfos(dvd);
    EXPECT_EQ(ifos.titleSets, 2);
    EXPECT_TRUE(ifos.complaints.empty()) << ::testing::PrintToString(ifos.complaints);
    const discjudge::Listing listing = discjudge::List(dvd);
    ASSERT_EQ(listing.titles.size(), 2u) << listing.xml;
    // The feature: a chapter before the angle block and one on it, two
    // angles, the title set's English audio and French sub-pictures.
    const discjudge::ListedTitle& feature = listing.titles[0];
    EXPECT_EQ(feature.chapters, 2) << listing.xml;
    EXPECT_EQ(feature.angles, 2) << listing.xml;
    EXPECT_EQ(feature.audio, std::vector<std::string>{"ac3"}) << listing.xml;
    EXPECT_EQ(feature.audioLanguages, std::vector<std::string>{"en"}) << listing.xml;
    EXPECT_EQ(feature.subpLanguages, std::vector<std::string>{"fr"}) << listing.xml;
    // The bonus title of the second title set: one chapter, one angle, no
    // streams.
    const discjudge::ListedTitle& bonus = listing.titles[1];
    EXPECT_EQ(bonus.chapters, 1) << listing.xml;
    EXPECT_EQ(bonus.angles, 1) << listing.xml;
    EXPECT_TRUE(bonus.audio.empty()) << listing.xml;
    EXPECT_TRUE(bonus.subpLanguages.empty()) << listing.xml;
    EXPECT_NE(listing.xml.find(std::string("<format>") + c.format + "</format>"), std::string::npos);
    EXPECT_NE(listing.xml.find(std::string("<fps>") + c.fps + "</fps>"), std::string::npos) << listing.xml;
  }
}

// The lobby's second button jumps to title 9 of a disc of two: the
// conversion cannot link it, says so on the import page, and the import
// ends as failed.
TEST_F(SGIReferenceScript, AButtonToAMissingTitleFailsTheImport) {
  QM_REQUIRE_JUDGE(ReferenceJudgesPresent(), "ffmpeg and lsdvd");
  const std::string script = MakeScript(false);
  const std::string text = filetest::ReadAll(script);
  ASSERT_NE(text.find("Command = \"JumpTT 2\""), std::string::npos);
  filetest::WriteAll(script, ReferenceReplaced(text, "Command = \"JumpTT 2\"", "Command = \"JumpTT 9\""));
  EXPECT_NE(Import(script, "missing.scn"), 0);
  EXPECT_EQ(AskedTexts(), std::vector<std::string>{"Importing failed."});
  std::vector<std::string> errors;
  for (const MessageLog::Message& m : page.Messages())
    if (m.text.starts_with("E:") && m.page == kMessageTargetImport) errors.push_back(m.text);
  EXPECT_EQ(errors, (std::vector<std::string>{"E:No destination ( Title No.9 )", "E:Importing failed"}));
}

}  // namespace
