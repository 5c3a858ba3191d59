// The edit pages' views as the designers reach them without their
// windows: the simulation's services record (SimulationServices.h) holds
// a maker for each tab name (the asset views "Still", "Video", "Audio",
// "Subpicture" ...) and the way a tab is added to an edit page, which the
// window layer provides; tests put in fakes that record what they are
// handed. Without a maker a designer's CreateEditView answers none;
// without a tab adder AddEditTabs adds nothing. A tab whose view switches
// between aspects (a multi view) finds the view of each aspect the same
// way, by tab and aspect name; without a maker the aspect shows nothing.
//
// Threads: the user-interface thread.
#pragma once

#include "MString.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

class CNewObjectDesigner;
class CNewObjectEditPage;
class CNewObjectEditView;
class ooObj;
class QWidget;

// Makes the view of a tab for the designer over the object, which the
// designer hands with its class id.
using EditViewMaker = std::function<CNewObjectEditView*(
    CNewObjectEditPage* page, CNewObjectDesigner* designer, ooObj* object, int32_t classId)>;
using EditTabAdder = std::function<void(CNewObjectEditPage* page, const MString& tabName)>;
// Hands a made view one more of its objects with the object's class id
// (the views' SetEditObject); a designer whose tab edits several objects
// gives the maker the first and the view the others through it.
using EditObjectGiver = std::function<void(CNewObjectEditView* view, ooObj* object, int32_t classId)>;
// Makes the view of one aspect of a tab's multi view as a hidden child of
// the parent; the multi view gives it its designer and objects.
using EditAspectMaker = std::function<CNewObjectEditView*(QWidget* parent)>;

// A table of makers, set when it holds one.
template <class Key, class Maker>
struct TEditMakerTable : std::map<Key, Maker> {
  explicit operator bool() const { return !this->empty(); }
};
// The makers by tab name, and by tab and aspect name.
using EditViewMakerTable = TEditMakerTable<std::u16string, EditViewMaker>;
using EditAspectMakerTable = TEditMakerTable<std::pair<std::u16string, std::u16string>, EditAspectMaker>;

// The view the tab's maker makes; none without a maker.
CNewObjectEditView* MakeEditView(const MString& tabName, CNewObjectEditPage* page,
                                 CNewObjectDesigner* designer, ooObj* object, int32_t classId);
// Adds the tab to the page through the adder; nothing without one.
void AddEditTab(CNewObjectEditPage* page, const MString& tabName);
// Gives the object to the view through the giver; nothing without a view
// or a giver.
void GiveEditObject(CNewObjectEditView* view, ooObj* object, int32_t classId);
// The view the aspect's maker makes; none without a maker.
CNewObjectEditView* MakeEditAspect(const MString& tabName, const MString& aspectName, QWidget* parent);
