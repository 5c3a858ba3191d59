// What the property window shows for the application-wide selection: no
// object for none, the object itself for one, and the window's
// multi-selection object for two or more (its rows forgotten first, so
// they are built from the objects now selected).
#pragma once

class CQuillmarkMultiSelect;
class ooObj;

ooObj* PropertyWindowObjectForSelection(CQuillmarkMultiSelect* multi);
