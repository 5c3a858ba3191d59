// The shell's window part's services record: what the main frame takes
// from the parts of the program that come later: the module views of the
// four editor pages, the asset manager and the property window with what
// the frame and the document ask of them, the time tool bar's command
// handler, the colour palette editor and the simulation window. The
// program's composition root fills them (the shell links no editor
// library). Without a factory the frame puts a placeholder in its place: a
// plain module view, an empty titled docking window, no time handler; an
// empty action does nothing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "MString.h"
#include "Services.h"

class CCommandHandler;
class CDockFrame;
class CModuleView;
class CZuzDatabaseBase;
class LBroadcaster;
class LListener;
class ooObj;
class QMainWindow;
class QWidget;

// The time tool bar's command handler as the frame uses it.
class IQuillmarkTimeHandler {
 public:
  virtual ~IQuillmarkTimeHandler();
  // The handler the tools bar takes.
  virtual CCommandHandler& GetCommandHandler() = 0;
  // The ids of the track and data time-code commands, of the time field
  // and of the spin button.
  virtual void SetCommandIds(uint32_t trackCommand, uint32_t dataCommand, uint32_t timeField,
                             uint32_t spinButton) = 0;
  // Follows the object's time (null: none).
  virtual void SetCurrentObject(ooObj* object) = 0;
};

// The editor pages in tab order.
enum class EEditorPage : int32_t { kData = 0, kTrack = 1, kScenario = 2, kLayout = 3 };
inline constexpr int32_t kEditorPageCount = 4;

struct SShellUiServices : CServiceRecord {
  SShellUiServices() : CServiceRecord("shellUi") {}

  using ModuleViewFactory = std::function<CModuleView*(QWidget* parent)>;
  using DockFactory = std::function<CDockFrame*(QMainWindow& frame)>;

  // The module views of the data, track, scenario and layout editors, made
  // as children of the page view (the data editor's, track editor's,
  // scenario editor's and layout editor's window parts).
  TService<std::array<ModuleViewFactory, kEditorPageCount>> moduleViews{this, "moduleViews"};

  // The asset manager, made in the frame, docked and shown; the tab it
  // brings forward; the project it shows (null: none); the template folder
  // and the listener of its broadcasts (the document). The scenario
  // editor's window part.
  TService<DockFactory> makeAssetManager{this, "makeAssetManager"};
  TService<std::function<void(CDockFrame& assetManager, int32_t tab)>> selectAssetTab{this, "selectAssetTab"};
  TService<std::function<void(CDockFrame& assetManager, CZuzDatabaseBase* database)>> setAssetDatabase{
      this, "setAssetDatabase"};
  TService<std::function<void(CDockFrame& assetManager, const MString& templateFolder, LListener* document)>>
      connectAssetManager{this, "connectAssetManager"};

  // The property window, made in the frame, docked and shown; an object
  // shown in it (the module views' Default Settings and Project Settings).
  // The scenario editor's window part.
  TService<DockFactory> makePropertyWindow{this, "makePropertyWindow"};
  TService<std::function<void(ooObj* object)>> showInPropertyWindow{this, "showInPropertyWindow"};

  // The time tool bar's command handler (the scenario editor's window
  // part).
  TService<std::function<std::unique_ptr<IQuillmarkTimeHandler>()>> makeTimeHandler{this, "makeTimeHandler"};

  // The colour palette editor, modal over the parent, for the project (the
  // shell's window part).
  TService<std::function<void(CZuzDatabaseBase* database, QWidget* parent)>> colorPalette{this,
                                                                                          "colorPalette"};

  // The simulation window: whether it exists; opening it over the main
  // window (its broadcaster, which the frame listens to). The shell's
  // deleteSimWindow service closes it. The simulation front end's window
  // part.
  TService<std::function<bool()>> simWindowExists{this, "simWindowExists"};
  TService<std::function<LBroadcaster*(QMainWindow& frame)>> openSimWindow{this, "openSimWindow"};
};

// The process's record.
SShellUiServices& ShellUiServices();
