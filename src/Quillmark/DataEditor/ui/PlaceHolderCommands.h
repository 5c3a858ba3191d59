// The data tree's place-holder commands with their windows: "Place
// Holder..." asks the kind and shows the save dialog of the kind's files;
// "Replace Place Holder" asks the kind and replaces. Both run on the
// user-interface thread.
#pragma once

class CZuzDatabaseBase;
class MFileSaveDialogWin;
class ODataFile;
class QWidget;
class ooObj;

// The new place holder filed into the folder of the selection, or null.
ODataFile* PlaceHolderCommand(ooObj* selected, CZuzDatabaseBase* database, QWidget* parent = nullptr);
// The same with a prepared save dialog.
ODataFile* PlaceHolderCommand(ooObj* selected, CZuzDatabaseBase* database, MFileSaveDialogWin& save);
// False when cancelled.
bool ReplacePlaceHolderCommand(CZuzDatabaseBase* database);
