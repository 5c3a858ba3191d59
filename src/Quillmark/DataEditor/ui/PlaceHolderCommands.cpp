/*
 * Gives the place-holder commands the selector and, where the caller brings none, the save dialog
 * they need, then hands over to the functions that do the work and returns their result.
 */
#include "PlaceHolderCommands.h"

#include "FileDialogWin.h"
#include "PlaceHolders.h"

ODataFile* PlaceHolderCommand(ooObj* selected, CZuzDatabaseBase* database, QWidget* parent) {
  MFileSaveDialogWin save;
  save.SetParent(parent);
  return PlaceHolderCommand(selected, database, save);
}

ODataFile* PlaceHolderCommand(ooObj* selected, CZuzDatabaseBase* database, MFileSaveDialogWin& save) {
  CSelector prompt;
  return RunCreatePlaceHolder(selected, database, prompt, save);
}

bool ReplacePlaceHolderCommand(CZuzDatabaseBase* database) {
  CSelector prompt;
  return RunReplacePlaceHolders(database, prompt);
}
