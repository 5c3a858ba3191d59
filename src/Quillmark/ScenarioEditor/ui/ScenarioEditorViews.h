// What the scenario editor views bring to the main frame, which the
// program's composition root puts into the shell's window services: the
// scenario page's module view, the asset manager with what the frame and
// the document ask of it, the property window, and drags started through
// the object views' access.
#pragma once

#include <cstdint>

class CDockFrame;
class CModuleView;
class CPropertyObject;
class CZuzDatabaseBase;
class LListener;
class MString;
class QMainWindow;
class QWidget;

// The scenario editor page's module view (CNewScenarioModuleView): a
// hidden child of the parent at 0, 0, 320 x 240 with its panes made.
CModuleView* CreateScenarioModuleView(QWidget* parent);

// The asset manager window made in the frame; the tab brought forward;
// the project it shows (null: none); its broadcasts heard by the document
// (the template folder has no place in its trees). A dock that is not the
// asset manager is left alone.
CDockFrame* MakeAssetManager(QMainWindow& frame);
void SelectAssetTab(CDockFrame& assetManager, int32_t tab);
void SetAssetDatabase(CDockFrame& assetManager, CZuzDatabaseBase* database);
void ConnectAssetManager(CDockFrame& assetManager, const MString& templateFolder, LListener* document);

// The property window made in the frame.
CDockFrame* MakePropertyWindow(QMainWindow& frame);

// Adds the object to the application's drag source (none for null) and
// runs the drag; nothing without a drag source.
void StartObjectDrag(CPropertyObject* object);
