// What the shell's tests share: a recorder of the window services, and a
// fixture that gives each test its own profile folder and runtime folder
// (XDG_CONFIG_HOME, XDG_RUNTIME_DIR), a scripted answerer, the recorder
// installed and every process-wide setting and service the application
// changes put back afterwards.
#pragma once

#include <sys/resource.h>

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ObjectCommands.h"
#include "QuillmarkApp.h"
#include "QuillmarkDoc.h"
#include "QuillmarkProfile.h"
#include "QuillmarkWindows.h"
#include "ScriptedAnswerer.h"
#include "Services.h"
#include "ZuzTestFiles.h"
#include "dmTestProject.h"
#include "ooObjectCache.h"

// Each window service call as a line: "ShowSplash", "SetTrashCursor 1" ...
class ShellWindowsRecorder : public IQuillmarkWindows {
 public:
  void StartDrawingKit() override { calls.emplace_back("StartDrawingKit"); }
  void StopDrawingKit() override { calls.emplace_back("StopDrawingKit"); }
  void StartDragDrop() override { calls.emplace_back("StartDragDrop"); }
  void StopDragDrop() override { calls.emplace_back("StopDragDrop"); }
  void ShowSplash(const MString& picture, int32_t time) override {
    calls.emplace_back("ShowSplash " + std::to_string(time));
    splashPicture = picture.ToUtf8();
  }
  void DismissSplash() override { calls.emplace_back("DismissSplash"); }
  void ConnectDispatcher() override { calls.emplace_back("ConnectDispatcher"); }
  void ShowMainFrame() override { calls.emplace_back("ShowMainFrame"); }
  void SetBusyCursor(bool shown) override {
    calls.emplace_back(shown ? "SetBusyCursor 1" : "SetBusyCursor 0");
  }
  void SetTrashCursor(bool shown) override {
    calls.emplace_back(shown ? "SetTrashCursor 1" : "SetTrashCursor 0");
  }
  void ShowAbout(const MString& title, const std::vector<MString>& list) override {
    calls.emplace_back("ShowAbout " + title.ToUtf8());
    modules = list;
  }
  void ShowPrintSetup() override { calls.emplace_back("ShowPrintSetup"); }
  bool OpenExternal(const MString& what) override {
    calls.emplace_back("OpenExternal " + what.ToUtf8());
    return true;
  }
  MString AskSavePath(const MString& path) override {
    calls.emplace_back("AskSavePath " + path.ToUtf8());
    return savePath;
  }
  // The calls that name the cursor, in order.
  std::vector<std::string> Cursors(const std::string& name) const {
    std::vector<std::string> found;
    for (const std::string& call : calls)
      if (call.rfind(name, 0) == 0) found.push_back(call);
    return found;
  }

  std::vector<std::string> calls;
  std::string splashPicture;
  std::vector<MString> modules;
  // What the save dialog answers (empty: cancelled).
  MString savePath;
};

// The main frame's windows as the document hands them the database.
class ShellViewsRecorder : public IQuillmarkDocViews {
 public:
  void SetDatabase(CZuzDatabaseBase* database) override { databases.push_back(database); }
  void ConnectAssetManager(const MString&, LListener* document) override { listener = document; }
  void RefreshEditors() override { ++refreshes; }
  CCommandProcess* GetActiveCommandProcess() override { return nullptr; }
  bool IsMainFrame() override { return true; }

  std::vector<CZuzDatabaseBase*> databases;
  LListener* listener = nullptr;
  int refreshes = 0;
};

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterDataModelClasses();
    SaveVariable("XDG_CONFIG_HOME", mOldConfig);
    SaveVariable("XDG_RUNTIME_DIR", mOldRuntime);
    ::setenv("XDG_CONFIG_HOME", folder.Path("config").c_str(), 1);
    std::filesystem::create_directories(folder.Path("run"));
    ::setenv("XDG_RUNTIME_DIR", folder.Path("run").c_str(), 1);
    mOldProfile = CQuillmarkProfile::GetProfilePath();
    mOldStartId = ooObjectCommands::sStartId;
    ::getrlimit(RLIMIT_NOFILE, &mOldFiles);
    SetQuillmarkWindows(&windows);
  }
  void TearDown() override {
    ooObjectHolder::Clear();
    SetQuillmarkWindows(nullptr);
    ::setrlimit(RLIMIT_NOFILE, &mOldFiles);
    ooObjectCommands::sStartId = mOldStartId;
    gExpandPGC = false;
    NoDefaultScenario = false;
    CQuillmarkProfile::SetProfilePath(mOldProfile);
    RestoreVariable("XDG_CONFIG_HOME", mOldConfig);
    RestoreVariable("XDG_RUNTIME_DIR", mOldRuntime);
  }
  // Reads the profile file again, as the next run of the program would.
  static void ReloadProfile() { CQuillmarkProfile::SetProfilePath(CQuillmarkProfile::GetProfilePath()); }

  // Every service a test replaces goes back after it.
  StServices services;
  CZuzTempFolder folder;
  ShellWindowsRecorder windows;
  ScriptedAnswerer answers;

 private:
  static void SaveVariable(const char* name, std::optional<std::string>& into) {
    if (const char* value = std::getenv(name)) into = value;
  }
  static void RestoreVariable(const char* name, const std::optional<std::string>& value) {
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }

  std::optional<std::string> mOldConfig;
  std::optional<std::string> mOldRuntime;
  MString mOldProfile;
  uint32_t mOldStartId = 0;
  rlimit mOldFiles{};
};
