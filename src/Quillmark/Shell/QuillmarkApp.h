// The application object of the authoring program, in three layers:
// CQuillmarkApp (the platform services, idle work, the formats the object
// database asks for), CQuillmarkDBApp (the frame grabber, the editors'
// time wrapper list, the simulation supervisor, the splash, the
// preferences and the end of start-up) and
// CQuillmarkProApp (the document template, the splash picture, the about
// box and the single-instance check). The program makes exactly one, of
// the most derived class, before its event loop starts.
//
// Start-up (InitInstance) and shut-down (ExitInstance) run as ordered
// lists of named steps, recorded as they run (GetStartupSteps,
// GetShutdownSteps). What needs windows goes through the installed
// IQuillmarkWindows; what later parts of the program provide (the
// property kinds, the simulation front end, the "New" command, the project
// wizard) come through the shell's services record (ShellServices.h);
// without one the step does nothing.
//
// Everything here runs on the user-interface thread, which is also the
// object database's engine thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CommandIds.h"
#include "AppCommandTable.h"
#include "FrameGrabber.h"
#include "InstanceLock.h"
#include "MString.h"
#include "OperationList.h"
#include "RecentFileList.h"
#include "ShellServices.h"
#include "VersionControl.h"
#include "ZuzFormat.h"
#include "ZuzTextEnv.h"
#include "ooObjectCache.h"

class CQuillmarkDBApp;
class CQuillmarkProDoc;
class CZuzDatabaseBase;
class IQuillmarkSimSupervisor;
class ooObj;

// The shared "Expand PGC" preference of the scenario editor's views.
extern bool gExpandPGC;

// The application-wide list of the editors' time wrappers (the scenario
// editor's), as the application keeps it: made with the application,
// told when a project's database closes, destroyed with the application.
class IQuillmarkTimeWrappers {
 public:
  virtual ~IQuillmarkTimeWrappers() = default;
  // Drops the wrappers of the database's objects, which lets go of them.
  virtual void ReleaseDatabase(CZuzDatabaseBase* database) = 0;
};

class CQuillmarkApp : public IZuzApplicationFormats {
 public:
  // The working-set target at construction.
  static constexpr uint32_t kWorkingSetTarget = 64u << 20;
  // The object database's memory allowances.
  static constexpr int32_t kMemoryAllowance = 512 << 20;
  static constexpr int32_t kMemoryReserve = 256 << 20;
  // The open-file limit asked for at start-up.
  static constexpr uint64_t kOpenFileLimit = 2048;
  static constexpr int32_t kRecentFileCount = 12;
  // A purging idle call commits its database after this many.
  static constexpr uint32_t kPurgesPerCommit = 64;

  CQuillmarkApp();
  ~CQuillmarkApp() override;
  CQuillmarkApp(const CQuillmarkApp&) = delete;
  CQuillmarkApp& operator=(const CQuillmarkApp&) = delete;

  // The application while it exists.
  static CQuillmarkApp* GetApp() { return sApp; }

  // The program's arguments after its name: a project path, when given.
  void SetCommandLine(std::vector<MString> arguments) { mArguments = std::move(arguments); }

  // ---- the framework's operations -----------------------------------------------
  // Start-up; false ends the program before the event loop.
  virtual bool InitInstance();
  // Idle work; true asks for another idle call.
  virtual bool OnIdle(int32_t count);
  // Shut-down; the exit code.
  virtual int32_t ExitInstance();
  // Opens (or creates) the project at the path in the document; null when
  // it was not opened.
  CQuillmarkProDoc* OpenDocumentFile(const MString& path);
  // Closes the open document (when the main window closes).
  void CloseAllDocuments();
  CQuillmarkProDoc* GetDocument() const { return mDocument.get(); }
  // Runs an application command (see GetCommands); false when it has
  // none by that id or it is disabled.
  bool OnCommand(uint32_t id) { return mCommands.Run(id); }
  CAppCommandTable& GetCommands() { return mCommands; }
  void AddToRecentFileList(const MString& path);
  // Null before start-up made it.
  CRecentFileList* GetRecentFileList() const { return mRecentFiles.get(); }

  // ---- the application's own operations ---------------------------------------
  virtual bool NoBackgroundTasks();
  virtual int32_t PurgeObjectsLocked();
  virtual int32_t PurgeObjects();
  // Open the help file (Quillmark.html in the documentation folder) and
  // the web site outside the program; a missing help file, or a file or
  // address the system does not open, is reported as an error naming it.
  virtual void ShowHelpContents();
  virtual void ShowWebSite();
  virtual void ShowAbout() {}
  virtual void InitHook() {}
  virtual void AddDocTemplates() {}
  virtual void ShowSplash() {}
  virtual void LoadPreferences() {}
  virtual void SavePreferences() {}
  virtual MString GetObjectText(ooObj* object);
  virtual bool IsFirstInstance() { return true; }
  // The framework's own idle step: true on the first call of an idle
  // spell (the command states are brought up to date), false after.
  virtual bool DefaultOnIdle(int32_t count) { return count < 1; }

  // ---- the formats the object database asks for --------------------------------
  int16_t GetDataFormatVersion() override;
  void ShowMessage(const char* text) override;

  // ---- state ----------------------------------------------------------------------------
  const std::vector<std::string>& GetStartupSteps() const { return mStartupSteps; }
  const std::vector<std::string>& GetShutdownSteps() const { return mShutdownSteps; }
  uint32_t GetWorkingSetTarget() const { return mWorkingSetTarget; }
  uint32_t GetPurgeCounter() const { return mPurgeCounter; }
  COperationList& GetUndoList() { return mUndoList; }
  ooObjectCache& GetObjectCache() { return mObjectCache; }
  bool HoldsInstanceLock() const { return mInstanceLock.IsHeld(); }

  // The web site ShowWebSite opens (profile section "QUILLMARK", key
  // "Web Site", this address when none is stored).
  static constexpr char16_t kWebSite[] = u"https://www.quillmark.example/";

 protected:
  // Records a step of start-up or shut-down.
  void StartupStep(const char* name) { mStartupSteps.emplace_back(name); }
  void ShutdownStep(const char* name) { mShutdownSteps.emplace_back(name); }
  // The document template's document (CQuillmarkProApp registers it).
  using DocumentFactory = std::function<std::unique_ptr<CQuillmarkProDoc>()>;
  void SetDocumentFactory(DocumentFactory factory) { mDocumentFactory = std::move(factory); }
  // Opens the project the command line names, or runs the "New" command.
  virtual bool ProcessCommandLine();
  // Creates the simulation supervisor (start-up step 4); nothing here.
  virtual void CreateSimSupervisor() {}

  CInstanceLock mInstanceLock;
  bool mShowedLaterVersion = false;

 private:
  void RaiseOpenFileLimit();
  void SetWorkingSet();
  void AddApplicationCommands();

  CZuzTextEnvUnicode mTextEnvironment;
  CVersionControl mVersion;
  ooObjectCache mObjectCache;
  uint32_t mWorkingSetTarget = kWorkingSetTarget;
  uint32_t mPurgeCounter = 0;
  COperationList mUndoList;
  std::unique_ptr<CRecentFileList> mRecentFiles;
  CAppCommandTable mCommands;
  DocumentFactory mDocumentFactory;
  std::unique_ptr<CQuillmarkProDoc> mDocument;
  std::vector<MString> mArguments;
  std::vector<std::string> mStartupSteps;
  std::vector<std::string> mShutdownSteps;

  static CQuillmarkApp* sApp;
};

class CQuillmarkDBApp : public CQuillmarkApp {
 public:
  CQuillmarkDBApp();
  ~CQuillmarkDBApp() override;

  static CQuillmarkDBApp* GetDBApp() { return dynamic_cast<CQuillmarkDBApp*>(GetApp()); }

  bool InitInstance() override;
  int32_t ExitInstance() override;
  void LoadPreferences() override;
  void SavePreferences() override;
  // The "New" command outside start-up.
  virtual void NewProjectFromWizard();

  IQuillmarkSimSupervisor* GetSimSupervisor() const { return mSimSupervisor.get(); }
  // The time wrapper list; null when no hook made one.
  IQuillmarkTimeWrappers* GetTimeWrappers() const { return mTimeWrappers.get(); }
  bool IsFirstNew() const { return mFirstNew; }
  bool HasSplash() const { return mSplash; }

 protected:
  void CreateSimSupervisor() override;
  void SetSplashShown(bool shown) { mSplash = shown; }

 private:
  CObjectFrameGrabber mFrameGrabber;
  std::unique_ptr<IQuillmarkTimeWrappers> mTimeWrappers;
  std::unique_ptr<IQuillmarkSimSupervisor> mSimSupervisor;
  bool mSplash = false;
  bool mFirstNew = true;
};

class CQuillmarkProApp : public CQuillmarkDBApp {
 public:
  CQuillmarkProApp();

  bool InitInstance() override;
  void ShowAbout() override;
  void AddDocTemplates() override;
  void ShowSplash() override;
  void LoadPreferences() override;
  bool IsFirstInstance() override;

  // The splash picture's display time.
  static constexpr int32_t kSplashTime = 5000;
};
