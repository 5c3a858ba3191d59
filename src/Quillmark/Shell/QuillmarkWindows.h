// What the application and the project document need of the windows,
// behind interfaces the program installs: the drawing kit, drag and drop,
// the splash picture, the main frame, the cursors, the about and print
// set-up dialogs and the shell's opening of documents and addresses
// (IQuillmarkWindows, given by the program's window library; tests give a
// recorder), the simulation supervisor (IQuillmarkSimSupervisor, made by
// the simulation front end), and the windows a project document connects
// to its database (IQuillmarkDocViews, given by the main frame). Without
// an installed interface each service does nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "MString.h"

class CCommandProcess;
class CZuzDatabaseBase;
class LListener;

class IQuillmarkWindows {
 public:
  virtual ~IQuillmarkWindows();

  // The drawing kit (UViewUtils) and drag and drop (CQuillmarkDragSource).
  virtual void StartDrawingKit() = 0;
  virtual void StopDrawingKit() = 0;
  virtual void StartDragDrop() = 0;
  virtual void StopDragDrop() = 0;
  // The splash picture from the file, closing itself after the time.
  virtual void ShowSplash(const MString& picture, int32_t displayTime) = 0;
  // Closes the splash picture when it is still shown.
  virtual void DismissSplash() = 0;
  // The task dispatcher's calls reach the user-interface thread through
  // the program's event loop from now on.
  virtual void ConnectDispatcher() = 0;
  // Makes the main frame (the document template's frame) and shows it.
  virtual void ShowMainFrame() = 0;
  // Shows the wait or the trash cursor over the application, or takes it
  // away again.
  virtual void SetBusyCursor(bool shown) = 0;
  virtual void SetTrashCursor(bool shown) = 0;
  // The modal about dialog with one line per module.
  virtual void ShowAbout(const MString& title, const std::vector<MString>& modules) = 0;
  // The page set-up of the printer.
  virtual void ShowPrintSetup() = 0;
  // Opens a file or an address with the desktop's program for it; false
  // when none could.
  virtual bool OpenExternal(const MString& fileOrAddress) = 0;
  // The save dialog of a project, starting at the path; the chosen path,
  // empty when cancelled.
  virtual MString AskSavePath(const MString& path) = 0;
};

// Installs the windows (null: none); not owned.
void SetQuillmarkWindows(IQuillmarkWindows* windows);
IQuillmarkWindows* GetQuillmarkWindows();

// The busy or trash cursor for the guard's life (nothing without windows).
class StQuillmarkBusyCursor {
 public:
  StQuillmarkBusyCursor();
  ~StQuillmarkBusyCursor();
  StQuillmarkBusyCursor(const StQuillmarkBusyCursor&) = delete;
  StQuillmarkBusyCursor& operator=(const StQuillmarkBusyCursor&) = delete;
};

class StQuillmarkTrashCursor {
 public:
  StQuillmarkTrashCursor();
  ~StQuillmarkTrashCursor();
  StQuillmarkTrashCursor(const StQuillmarkTrashCursor&) = delete;
  StQuillmarkTrashCursor& operator=(const StQuillmarkTrashCursor&) = delete;
};

// The application's simulation supervisor.
class IQuillmarkSimSupervisor {
 public:
  virtual ~IQuillmarkSimSupervisor();
  // Lets go of the object it simulates (before the project is flushed).
  virtual void DropSimulatedObject() = 0;
};

// The windows of the main frame a project document hands its database to.
class IQuillmarkDocViews {
 public:
  virtual ~IQuillmarkDocViews();
  // The main view's page view passes the database (null: none) to every
  // editor page and activates the page shown; the asset manager shows it.
  virtual void SetDatabase(CZuzDatabaseBase* database) = 0;
  // The asset manager takes the template folder and the document as a
  // listener of its broadcasts.
  virtual void ConnectAssetManager(const MString& templateFolder, LListener* document) = 0;
  // The page view refreshes the layout editor and the editor shown.
  virtual void RefreshEditors() = 0;
  // The command processor of the editor page shown.
  virtual CCommandProcess* GetActiveCommandProcess() = 0;
  // Whether the main window is the main frame (then its information
  // window's message page is emptied after an open).
  virtual bool IsMainFrame() = 0;
};

// Installs the main frame's views (null: none); not owned.
void SetQuillmarkDocViews(IQuillmarkDocViews* views);
IQuillmarkDocViews* GetQuillmarkDocViews();
