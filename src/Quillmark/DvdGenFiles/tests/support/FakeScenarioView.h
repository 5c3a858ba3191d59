// FakeScenarioView: a scenario view over a short description instead of
// a project: title sets with titles, program chains of programs whose
// cells name their scenes (as the VOB units of test out lists are named),
// tracks with their media and scenes, and the settings the generator
// reads. The actions answer from a script, and every query and action is
// recorded in order ("ValidateRoot 5", "MarkTrackMultiplexed t1").
// ScopedFakeView installs it as the generator's view for one test.
#pragma once

#include <map>
#include <memory>
#include <typeinfo>
#include <string>
#include <vector>

#include "ScenarioView.h"

namespace gentest {

struct FakeScenario {
  struct Pgc {
    std::string name;
    // The programs, each the scene names of its cells.
    std::vector<std::vector<std::string>> programs;
  };
  struct Title {
    std::string name;
    std::vector<Pgc> pgcs;
  };
  struct TitleSet {
    std::string name;
    std::vector<Title> titles;
  };
  struct Track {
    std::string name;
    std::string media;  // the track's source media file
    std::vector<std::string> scenes;
  };
  bool hasVideoManager = true;
  std::vector<TitleSet> titleSets;
  std::vector<Track> tracks;

  // Settings.
  bool valid = true;
  bool rulesHold = true;
  int64_t sizeMuxed = 0;  // EstimateDvdVideoSize(1)
  int64_t sizePlain = 0;  // EstimateDvdVideoSize(0)
  bool encryptedTitleSet = false;
  std::string encryptedDiscKeyPath;
  std::string authenticationKeyPath;
  int jacketMode = 0;

  // Scripted answers of the actions.
  bool markAnswer = true;
  bool encodeAnswer = true;
  int muxListsAnswer = 0;
};

class FakeScenarioView : public ScenarioView {
 public:
  explicit FakeScenarioView(FakeScenario scenario) : mScenario(std::move(scenario)) { Index(); }

  std::vector<std::string> calls;

  VideoSpaceHandle GetVideoManager() override {
    calls.push_back("GetVideoManager");
    return VideoSpaceHandle{mScenario.hasVideoManager ? kVmg : 0u};
  }
  std::vector<VideoSpaceHandle> GetTitleSets() override {
    calls.push_back("GetTitleSets");
    std::vector<VideoSpaceHandle> sets;
    for (size_t v = 0; v < mScenario.titleSets.size(); ++v) sets.push_back({static_cast<uint32_t>(v + 1)});
    return sets;
  }
  std::vector<TitleHandle> GetTitles(VideoSpaceHandle vts) override {
    calls.push_back("GetTitles " + Name(vts));
    return Children<TitleHandle>(mTitlesOf, vts.id);
  }
  std::vector<PgcHandle> GetPgcs(TitleHandle title) override {
    calls.push_back("GetPgcs " + Name(title));
    return Children<PgcHandle>(mPgcsOf, title.id);
  }
  std::vector<ProgramHandle> GetPrograms(PgcHandle pgc) override {
    calls.push_back("GetPrograms " + Name(pgc));
    return Children<ProgramHandle>(mProgramsOf, pgc.id);
  }
  std::vector<CellHandle> GetCells(ProgramHandle program) override {
    calls.push_back("GetCells");
    return Children<CellHandle>(mCellsOf, program.id);
  }
  SceneHandle GetLinkedScene(CellHandle cell) override {
    calls.push_back("GetLinkedScene");
    const auto found = mSceneOfCell.find(cell.id);
    return SceneHandle{found == mSceneOfCell.end() ? 0u : found->second};
  }
  TrackHandle GetTrackOfScene(SceneHandle scene) override {
    calls.push_back("GetTrackOfScene " + Name(scene));
    const auto found = mTrackOfScene.find(scene.id);
    return TrackHandle{found == mTrackOfScene.end() ? 0u : found->second};
  }
  std::string GetName(VideoSpaceHandle h) override { return Name(h); }
  std::string GetName(TitleHandle h) override { return Name(h); }
  std::string GetName(PgcHandle h) override { return Name(h); }
  std::string GetName(SceneHandle h) override { return Name(h); }
  std::string GetName(TrackHandle h) override { return Name(h); }

  bool ValidateRoot(int page) override {
    calls.push_back("ValidateRoot " + std::to_string(page));
    return mScenario.valid;
  }
  bool CheckRootTree(int page) override {
    calls.push_back("CheckRootTree " + std::to_string(page));
    return mScenario.rulesHold;
  }
  int64_t EstimateDvdVideoSize(int mode) override {
    calls.push_back("EstimateDvdVideoSize " + std::to_string(mode));
    return mode == 1 ? mScenario.sizeMuxed : mScenario.sizePlain;
  }
  bool HasEncryptedTitleSet() override {
    calls.push_back("HasEncryptedTitleSet");
    return mScenario.encryptedTitleSet;
  }
  std::string GetEncryptedDiscKeyPath() override {
    calls.push_back("GetEncryptedDiscKeyPath");
    return mScenario.encryptedDiscKeyPath;
  }
  std::string GetAuthenticationKeyPath() override {
    calls.push_back("GetAuthenticationKeyPath");
    return mScenario.authenticationKeyPath;
  }
  int GetJacketMode() override {
    calls.push_back("GetJacketMode");
    return mScenario.jacketMode;
  }

  bool MarkTrackMultiplexed(TrackHandle track) override {
    calls.push_back("MarkTrackMultiplexed " + Name(track));
    return mScenario.markAnswer;
  }
  bool EncodeJacketStill(const std::string& source, int index, std::string* encoded) override {
    calls.push_back("EncodeJacketStill " + source + " " + std::to_string(index));
    if (encoded) *encoded = source + ".m2v";
    return mScenario.encodeAnswer;
  }
  int WriteTrackMuxLists(TrackHandle track, int domain, VideoSpaceHandle space,
                         const std::string& folder) override {
    calls.push_back("WriteTrackMuxLists " + Name(track) + " " + std::to_string(domain) + " " + Name(space) +
                    " " + folder);
    return mScenario.muxListsAnswer;
  }

  // The recorded calls that begin with the text.
  std::vector<std::string> CallsOf(const std::string& start) const {
    std::vector<std::string> found;
    for (const std::string& c : calls)
      if (c.rfind(start, 0) == 0) found.push_back(c);
    return found;
  }

 private:
  static constexpr uint32_t kVmg = 1000;

  template <class Handle>
  static std::vector<Handle> Children(const std::map<uint32_t, std::vector<uint32_t>>& of, uint32_t parent) {
    std::vector<Handle> children;
    const auto found = of.find(parent);
    if (found != of.end())
      for (uint32_t id : found->second) children.push_back(Handle{id});
    return children;
  }

  std::string Name(VideoSpaceHandle h) const {
    if (h.id == kVmg) return "VMG";
    return h.id >= 1 && h.id <= mScenario.titleSets.size() ? mScenario.titleSets[h.id - 1].name : "";
  }
  template <class Handle>
  std::string Name(Handle h) const {
    const auto found = mNames.find(Key<Handle>(h.id));
    return found == mNames.end() ? "" : found->second;
  }
  template <class Handle>
  static std::string Key(uint32_t id) {
    return std::string(typeid(Handle).name()) + "#" + std::to_string(id);
  }

  // Numbers every object (titles, chains, programs, cells, scenes,
  // tracks) from 1 in description order.
  void Index() {
    uint32_t next = 1;
    std::map<std::string, uint32_t> scenes;
    const auto sceneId = [&](const std::string& name) {
      auto [at, added] = scenes.emplace(name, 0);
      if (added) {
        at->second = next++;
        mNames[Key<SceneHandle>(at->second)] = name;
      }
      return at->second;
    };
    for (size_t v = 0; v < mScenario.titleSets.size(); ++v) {
      for (const FakeScenario::Title& title : mScenario.titleSets[v].titles) {
        const uint32_t t = next++;
        mNames[Key<TitleHandle>(t)] = title.name;
        mTitlesOf[static_cast<uint32_t>(v + 1)].push_back(t);
        for (const FakeScenario::Pgc& pgc : title.pgcs) {
          const uint32_t p = next++;
          mNames[Key<PgcHandle>(p)] = pgc.name;
          mPgcsOf[t].push_back(p);
          for (const std::vector<std::string>& program : pgc.programs) {
            const uint32_t g = next++;
            mProgramsOf[p].push_back(g);
            for (const std::string& scene : program) {
              const uint32_t c = next++;
              mCellsOf[g].push_back(c);
              mSceneOfCell[c] = sceneId(scene);
            }
          }
        }
      }
    }
    for (const FakeScenario::Track& track : mScenario.tracks) {
      const uint32_t k = next++;
      mNames[Key<TrackHandle>(k)] = track.name;
      for (const std::string& scene : track.scenes) mTrackOfScene[sceneId(scene)] = k;
    }
  }

  FakeScenario mScenario;
  std::map<std::string, std::string> mNames;
  std::map<uint32_t, std::vector<uint32_t>> mTitlesOf, mPgcsOf, mProgramsOf, mCellsOf;
  std::map<uint32_t, uint32_t> mSceneOfCell, mTrackOfScene;
};

// Installs a view factory giving the fake for the test's life, then puts
// the previous factory back.
class ScopedFakeView {
 public:
  explicit ScopedFakeView(std::shared_ptr<FakeScenarioView> view)
      : mPrevious(SetScenarioViewFactory([view](const GenFilesParams&) { return view; })) {}
  ~ScopedFakeView() { SetScenarioViewFactory(std::move(mPrevious)); }
  ScopedFakeView(const ScopedFakeView&) = delete;
  ScopedFakeView& operator=(const ScopedFakeView&) = delete;

 private:
  ScenarioViewFactory mPrevious;
};

}  // namespace gentest
