// One scenario two ways: a project made with the data model's builders
// runs "Create DVD Video" through the data-model view, and the same
// scenario described to the scripted view (its track copying the real
// run's multiplexer lists) runs the generator again. Both give the same
// IFO and BUP files, file-system list, segment location list and VOBs
// byte for byte, and a recording wrapper around each view logs the same
// queries with the same answers. ffmpeg makes the media.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#include "CreateDvdProject.h"
#include "FakeScenarioView.h"
#include "support/RecordingScenarioView.h"

#include "OParentalCountry.h"
#include "OScenario.h"
#include "dmListReads.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using Recorder = recording::RecordingScenarioView;

// The generator over the view the factory makes. It runs on this (the
// engine) thread: the comparison asks for the views' answers, not for the
// worker's hand-over, which the Create DVD routine's own tests cover.
int RunGenerator(CZuzDatabaseBase* database, const createdvd::Folders& folders, ScenarioViewFactory factory,
                 std::vector<std::string>* messages) {
  createdvd::EngineFaultGuard faults;
  ScenarioViewFactory previous = SetScenarioViewFactory(std::move(factory));
  for (const std::string* folder : {&folders.target, &folders.image, &folders.mux})
    std::filesystem::create_directories(*folder);
  GenFilesParams params = createdvd::FillParams(database, folders);
  DiscInfo prepared;
  int status = prepared.WriteTo(params.m_discInfoPath);
  if (status == 0) {
    filetest::MessageLog log;
    status = GenFiles(&params);
    *messages = log.messages;
  }
  SetScenarioViewFactory(std::move(previous));
  return status;
}

// The files a run leaves for the later steps, by name relative to its
// folder: VIDEO_TS, the file-system list and the segment locations.
std::map<std::string, std::string> Outputs(const std::string& root, const createdvd::Folders& folders) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folders.dvdRoot + "/VIDEO_TS"))
    files["VIDEO_TS/" + entry.path().filename().string()] = filetest::ReadAll(entry.path().string());
  // The lists name the run's folder, in UTF-16 (the file-system list) or
  // 8-bit text.
  std::string wideRoot, wideStandIn;
  for (const char c : root) wideRoot += {c, '\0'};
  for (const char c : std::string("<run>")) wideStandIn += {c, '\0'};
  const auto replace = [](std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  };
  for (const char* name : {"fslist.lst", "seginfo.lst"}) {
    std::string text = filetest::ReadAll(folders.target + "/" + name);
    replace(text, wideRoot, wideStandIn);
    replace(text, root, "<run>");
    files[name] = text;
  }
  return files;
}

createdvd::Folders FoldersUnder(const std::string& root) {
  createdvd::Folders folders;
  folders.target = root + "/target";
  folders.image = root + "/image";
  folders.mux = root + "/mux";
  folders.dvdRoot = root + "/dvd";
  return folders;
}

// Keeps a copy of each information list the wrapped view writes, with
// the lists beside it, in the folder given (the generator removes them
// after the multiplex); the copied lists name each other.
class KeepingRecorder : public Recorder {
 public:
  KeepingRecorder(std::shared_ptr<ScenarioView> inner, std::string folder)
      : Recorder(std::move(inner)), mFolder(std::move(folder)) {}
  int WriteTrackMuxLists(TrackHandle track, int kind, VideoSpaceHandle space,
                         const std::string& infoListPath) override {
    const int status = Recorder::WriteTrackMuxLists(track, kind, space, infoListPath);
    const std::filesystem::path info(infoListPath);
    const std::string stem = info.filename().string();
    const std::string from = info.parent_path().string() + "/";
    std::filesystem::create_directories(mFolder);
    for (const auto& entry : std::filesystem::directory_iterator(info.parent_path())) {
      const std::string name = entry.path().filename().string();
      if (name.compare(0, stem.size(), stem) != 0) continue;
      std::string bytes = filetest::ReadAll(entry.path().string());
      if (name == stem || (name.size() > 4 && name.compare(name.size() - 4, 4, ".lst") == 0))
        for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at))
          bytes.replace(at, from.size(), mFolder + "/");
      filetest::WriteAll(mFolder + "/" + name, bytes);
    }
    kept.push_back(mFolder + "/" + stem);
    return status;
  }
  std::vector<std::string> kept;

 private:
  std::string mFolder;
};

// The answer a recorded view gave to the call (its log line's text before
// " = "); a failure when it never did.
int64_t LoggedAnswer(const std::vector<std::string>& log, const std::string& call) {
  const std::string prefix = call + " = ";
  for (const std::string& line : log)
    if (line.compare(0, prefix.size(), prefix) == 0) return std::stoll(line.substr(prefix.size()));
  ADD_FAILURE() << call << " is not in the log";
  return 0;
}

// The disc's size estimates (multiplexed and plain) as the data-model run
// answered them: they follow the bytes of the media ffmpeg made, which
// vary with the number of threads its encoder takes on this machine.
struct SSizeEstimates {
  int64_t muxed = 0;
  int64_t plain = 0;
};

// The project's scenario as the scripted view takes it: names as the
// project gives them, the answers the project's settings give, files in
// the scripted run's folder.
gentest::FakeScenario Describe(const std::string& root, const std::string& preparedInfo,
                               const SSizeEstimates& sizes) {
  using View = ScenarioView;
  gentest::FakeScenario scenario;
  scenario.muxDir = root + "/mux";
  scenario.mediaDir = root;
  scenario.titleSets = {{"VTS", {{"Title", {{"movie-pgc", {{"movie-s1"}, {"movie-s2"}}}}}}}};
  gentest::FakeScenario::Track track;
  track.name = "movie";
  track.scenes = {"movie-s1", "movie-s2"};
  track.frames = 60;
  track.preparedInfo = preparedInfo;
  const std::string base = root + "/mux/project.scn-movie_t";
  track.paths = {base + ".vob", base + ".olt", base + ".vof"};
  scenario.tracks = {track};
  scenario.sizeMuxed = sizes.muxed;
  scenario.sizePlain = sizes.plain;
  scenario.disc.side = 1;
  scenario.trackVideo["movie"] = {root + "/movie.m2v", 0, false, 0};
  gentest::FakeScenario::SetAttributes& set = scenario.setAttributes[1];
  set.displayMode = 3;
  set.hasCopyManagement = true;  // the title set keeps its record (all zero)
  set.oneSequentialTitle = true;
  // The title's one audio stream, the track's AC-3 file: the title set's
  // audio attributes come from it.
  gentest::FakeScenario::AudioStream audio;
  audio.data.path = root + "/movie-a1.ac3";
  set.audio = {audio};
  gentest::FakeScenario::TitleAnswers& title = scenario.titleAnswers["Title"];
  title.oneSequentialPgc = true;
  title.ptts = 2;
  title.frames = 60;
  gentest::FakeScenario::PgcInfo& pgc = scenario.pgcInfo["movie-pgc"];
  pgc.attributes.menuId = 1;
  pgc.attributes.domainName = "Title:<Title> VTS:<VTS>";
  pgc.attributes.repeatTimes = 0;
  pgc.availability = {0, 0xFF, 0, 0xFFFFFFFFu, 0};
  pgc.palette = {{40, 109, 240},  {81, 240, 90},   {16, 128, 128}, {234, 128, 128},
                 {144, 34, 53},   {106, 221, 202}, {210, 146, 16}, {91, 73, 146},
                 {123, 128, 128}, {209, 128, 128}, {48, 182, 109}, {79, 81, 91},
                 {28, 119, 182},  {97, 207, 207},  {136, 179, 58}, {60, 174, 164}};
  View::SCellAttributes first;
  first.duration = {0, 0, 0, 26, 3};
  first.connectionKind = 1;
  View::SCellAttributes second;
  second.duration = {0, 0, 1, 4, 3};
  second.connectionKind = 2;
  scenario.cellInfo = {{"movie-s1", first}, {"movie-s2", second}};
  scenario.cellLinks["movie-s2"] = {true, true};
  return scenario;
}

}  // namespace

using ScenarioViewNavFakeInterop = CreateDvdTest;

TEST_F(ScenarioViewNavFakeInterop, DataModelAndScriptedViewsGiveTheSameFiles) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  OVideoTrack* track = MovieTrack("movie", 60, 30);
  auto* pgc = dynamic_cast<OPGC*>(TitleFromTrack(TitleSet(1), 1, track));
  ASSERT_NE(pgc, nullptr);
  // The names the scripted view gives: its video manager's, its programs'
  // after their chain; no parental country.
  OVideoMgr::GetVideoManagerOf(database.Get())->SetName(u"VMG", false, false);
  for (int32_t n = 1; n <= 2; ++n)
    pgc->GetProgramByNumber(n)->SetName(u"movie-pgc-pg" + std::u16string(1, char16_t(u'0' + n)), false,
                                        false);
  OScenario* scenario = OScenario::GetScenario(database.Get(), false);
  while (auto* country = dynamic_cast<OParentalCountry*>(dmAt(scenario->GetParentalList(), 0)))
    ASSERT_TRUE(scenario->RemoveParentalCountry(country));
  ASSERT_TRUE(Reopen());

  // The data-model run.
  const std::string realRoot = media.Path();
  std::shared_ptr<KeepingRecorder> real;
  std::vector<std::string> messages;
  const createdvd::Folders realFolders = createdvd::ReadFolders(database.Get());
  ASSERT_EQ(RunGenerator(
                database.Get(), realFolders,
                [&](const GenFilesParams& params) {
                  real = std::make_shared<KeepingRecorder>(DataModelScenarioView::Make(params),
                                                           realRoot + "/kept");
                  real->Rename(realRoot, "<run>");
                  return real;
                },
                &messages),
            0)
      << ::testing::PrintToString(messages);
  ASSERT_TRUE(real);
  ASSERT_EQ(real->kept.size(), 1u);

  // The scripted run, its media where the description names them.
  filetest::TempFolder scripted;
  for (const char* name : {"movie.m2v", "movie-a1.ac3"})
    filetest::WriteAll(scripted.File(name), filetest::ReadAll(media.File(name)));
  const SSizeEstimates sizes{LoggedAnswer(real->log, "EstimateDvdVideoSize(1)"),
                             LoggedAnswer(real->log, "EstimateDvdVideoSize(0)")};
  auto fake = std::make_shared<gentest::FakeScenarioView>(Describe(scripted.Path(), real->kept[0], sizes));
  auto described = std::make_shared<Recorder>(fake);
  described->Rename(scripted.Path(), "<run>");
  const createdvd::Folders fakeFolders = FoldersUnder(scripted.Path());
  const int status = RunGenerator(
      nullptr, fakeFolders, [&](const GenFilesParams&) { return described; }, &messages);
  ASSERT_EQ(status, 0) << ::testing::PrintToString(messages);
  EXPECT_EQ(recording::FirstDifference(described->log, real->log), "");
  const std::map<std::string, std::string> made = Outputs(realRoot, realFolders);
  const std::map<std::string, std::string> again = Outputs(scripted.Path(), fakeFolders);
  std::vector<std::string> names, namesAgain;
  for (const auto& [name, bytes] : made) names.push_back(name);
  for (const auto& [name, bytes] : again) namesAgain.push_back(name);
  EXPECT_EQ(namesAgain, names);
  for (const auto& [name, bytes] : made) {
    const auto other = again.find(name);
    EXPECT_TRUE(other != again.end() && other->second == bytes) << name;
  }
}
