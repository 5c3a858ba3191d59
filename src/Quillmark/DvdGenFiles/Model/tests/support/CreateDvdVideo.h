// "Create DVD Video" without the layout page, as the disc build runs it:
// the project file is opened, the generator's argument record is filled
// from the project's layout folders, the data-model scenario view's
// factory is installed, GenFiles runs on a worker thread while the test's
// (engine) thread serves the posted work, and the layout entry, loaded by
// absolute path, lays the generator's list out as "DiscImage.dvd" (kind
// 7). An engine-thread fault during the run fails the test.
#pragma once

#include "DataModelScenarioView.h"
#include "GenFilesDriver.h"
#include "GenFilesParams.h"
#include "ScenarioView.h"

#include "ODiscInfo.h"
#include "OLayoutInfo.h"
#include "dmEngineThreadTest.h"

#include "DiscInfo.h"
#include "FileListLines.h"
#include "FileTestSupport.h"
#include "QuillmarkProfile.h"
#include "SectoristParams.h"
#include "SharedLibrary.h"
#include "TestPaths.h"
#include "ooEngineThread.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace createdvd {

// The operations the engine-thread check caught, from any thread.
struct EngineFaults {
  static std::mutex& Section() {
    static std::mutex section;
    return section;
  }
  static std::vector<std::string>& Seen() {
    static std::vector<std::string> seen;
    return seen;
  }
  static void Record(const char* operation) {
    std::lock_guard<std::mutex> lock(Section());
    Seen().push_back(operation ? operation : "?");
  }
};

// Installs the fault handler that records instead of aborting; on leaving
// the test fails for every fault seen meanwhile.
class EngineFaultGuard {
 public:
  EngineFaultGuard() : mPrevious(ooSetEngineThreadFault(&EngineFaults::Record)) {
    std::lock_guard<std::mutex> lock(EngineFaults::Section());
    EngineFaults::Seen().clear();
  }
  ~EngineFaultGuard() {
    ooSetEngineThreadFault(mPrevious);
    std::lock_guard<std::mutex> lock(EngineFaults::Section());
    EXPECT_TRUE(EngineFaults::Seen().empty())
        << "changes off the engine thread: " << ::testing::PrintToString(EngineFaults::Seen());
  }
  EngineFaultGuard(const EngineFaultGuard&) = delete;
  EngineFaultGuard& operator=(const EngineFaultGuard&) = delete;

 private:
  ooEngineThreadFault mPrevious;
};

// Installs the data-model view's factory for the guard's life.
class ScopedModelFactory {
 public:
  ScopedModelFactory() : mPrevious(SetScenarioViewFactory(&DataModelScenarioView::Make)) {}
  ~ScopedModelFactory() { SetScenarioViewFactory(mPrevious); }
  ScopedModelFactory(const ScopedModelFactory&) = delete;
  ScopedModelFactory& operator=(const ScopedModelFactory&) = delete;

 private:
  ScenarioViewFactory mPrevious;
};

// The build's folders, read from the project's layout information.
struct Folders {
  std::string target;
  std::string image;
  std::string mux;
  std::string dvdRoot;
  std::string volumeName;
};

inline Folders ReadFolders(CZuzDatabaseBase* database) {
  Folders folders;
  OLayoutInfo* layout = OLayoutInfo::GetLayoutInfo(database);
  if (!layout) return folders;
  folders.target = layout->GetTargetDirectory().ToUtf8();
  folders.image = layout->GetDiscImageDirectory().ToUtf8();
  folders.mux = layout->GetMultiplexerDirectory().ToUtf8();
  if (folders.mux.empty())
    folders.mux = CQuillmarkDirectories::GetTempDataDirectory(database->GetPathName().c_str()).ToUtf8();
  folders.dvdRoot = layout->GetDVDRootDirectory().ToUtf8();
  if (ODiscInfo* disc = ODiscInfo::GetDiscInfo(database)) folders.volumeName = disc->GetVolumeName().ToUtf8();
  return folders;
}

// The generator's record as the disc build fills it: the project, the
// target, DVD root and multiplexer folders, the list, log and side files
// in the target folder, the disc information in the image folder (where
// the layout reads it), no location order, no VOB location file, a disc
// for read-only media.
inline GenFilesParams FillParams(CZuzDatabaseBase* database, const Folders& folders) {
  GenFilesParams params;
  const auto t = [&](const char* name) { return MString::FromUtf8(folders.target + "/" + name); };
  params.m_pProjectDatabase = database;
  params.m_targetDir = MString::FromUtf8(folders.target);
  params.m_dvdRootDir = MString::FromUtf8(folders.dvdRoot);
  params.m_muxDir = MString::FromUtf8(folders.mux);
  params.m_fsListPath = t("fslist.lst");
  params.m_layoutLogPath = t("layout.log");
  params.m_muxLogPath = t("multiplex.log");
  params.m_discInfoPath = MString::FromUtf8(folders.image + "/discinfo.ifo");
  params.m_segLocPath = t("seginfo.lst");
  params.m_adaptation = 0;
  return params;
}

// What one "Create DVD Video" gave.
struct Run {
  int status = -1;        // GenFiles's
  int layoutStatus = -1;  // the layout entry's (-1: not run)
  std::vector<std::string> messages;
  // The generator's messages with the page each went to.
  std::vector<dmMessageCapture::Message> pages;
  Folders folders;
  std::string image;  // the disc image's path
};

// The layout entry (loaded once by absolute path) over the generator's
// list: the input list is the DVD root's two root lines and the list's
// items, the volume header names the disc information's volume.
inline int LayOut(const Folders& folders) {
  const std::string generated = filetest::ReadAll(folders.target + "/fslist.lst");
  const size_t body = generated.find('\n');
  if (body == std::string::npos) return -1;
  using listtest::Item;
  const std::string& root = folders.dvdRoot;
  filetest::WriteAll(folders.image + "/format_fslist.lst",
                     listtest::ListBytes({Item('d', root + "\\.", "\\."), Item('d', root + "\\..", "\\..")}) +
                         generated.substr(body + 1));
  const std::string volume = folders.volumeName.empty() ? "QMDISC" : folders.volumeName;
  filetest::WriteAll(folders.image + "/vhead.lst", "Volume Name:" + volume + "\nCreation:now\n");
  static CSharedLibrary library(MString::FromUtf8(qm::test::BuiltPath("SECTORIST_LIBRARY")).c_str());
  auto entry = reinterpret_cast<int32_t (*)(SectoristParams*)>(library.LoadFunction("sectorist"));
  if (!entry) return -1;
  SectoristParams layout;
  layout.m_kind = 7;
  layout.m_fileNameMode = 0;
  layout.m_fileSystem = 0;
  layout.m_inputListPath = MString::FromUtf8(folders.image + "/format_fslist.lst");
  layout.m_workFolder = MString::FromUtf8(folders.image);
  return entry(&layout);
}

// "Create DVD Video" over the open project: the generator on a worker
// while this (the engine) thread serves the queue, then the layout when
// the generator succeeded and `layOut` asks for it.
inline Run CreateDvdVideo(CZuzDatabaseBase* database, dmEngineQueue& engine, bool layOut = true) {
  Run run;
  EngineFaultGuard faults;
  ScopedModelFactory factory;
  run.folders = ReadFolders(database);
  for (const std::string* folder : {&run.folders.target, &run.folders.image, &run.folders.mux})
    ::mkdir(folder->c_str(), 0700);
  GenFilesParams params = FillParams(database, run.folders);
  DiscInfo prepared;
  if (prepared.WriteTo(params.m_discInfoPath) != 0) return run;
  {
    filetest::MessageLog log;
    dmMessageCapture capture;
    std::promise<int> answer;
    std::future<int> ready = answer.get_future();
    std::thread worker([&] {
      answer.set_value(GenFiles(&params));
      engine.Wake();
    });
    engine.PumpUntilReady(ready);
    worker.join();
    run.status = ready.get();
    run.messages = log.messages;
    run.pages = capture.messages;
  }
  if (run.status != 0 || !layOut) return run;
  filetest::MessageLog log;
  run.layoutStatus = LayOut(run.folders);
  run.image = run.folders.image + "/DiscImage.dvd";
  run.messages.insert(run.messages.end(), log.messages.begin(), log.messages.end());
  return run;
}

}  // namespace createdvd
