// CZuzObjectAccess: how the object trees, lists and path combos of the
// editors reach the data model. It answers the views' structural questions
// from the persistent objects (class ids, parents, lists as class 58 with
// their iterators), reads and writes a column as the member of that tag as
// Unicode text (the Name column renames an element, keeping names unique),
// and hands dragged objects to the application's drag source (the
// startObjectDrag service, ScenarioEditorServices.h). Every object
// control makes one of its own and owns it.
#pragma once

#include <cstdint>

#include "MString.h"
#include "ObjectAccess.h"

class CZuzObjectAccess : public CObjectAccess {
 public:
  // The longest text a column reads or writes, in UTF-16 units.
  static constexpr size_t kMaxTextLength = 255;

  // Commits the object's database (none for null).
  void CommitChanges(CPropertyObject* object) override;
  // The persistent class id; 0 for null or an object of no database class.
  int32_t GetClassID(CPropertyObject* object) override;
  // The nearest ancestor of the class; null when there is none.
  CPropertyObject* GetParent(CPropertyObject* object, int32_t classId) override;
  CPropertyObject* GetParent(CPropertyObject* object) override;
  // True when `ancestor` is the object's parent or a further ancestor;
  // false when either is null.
  bool IsParent(CPropertyObject* object, CPropertyObject* ancestor) override;
  // An instance of class 58 (ooList).
  bool IsList(CPropertyObject* object) override;
  // For an object in a list: the list's parent when the view shows that
  // list as the parent's data list, else the list. Null without a view or
  // an object, and when the object's parent is missing or no list.
  CPropertyObject* GetInterfaceParent(CObjectInterface* view, CPropertyObject* object) override;
  // Empties the application-wide selection, telling each object.
  void DeSelectAll() override;
  bool SelectAction(CPropertyObject* object, select_t action) override;
  // The object's parent when the view shows the object as that parent's
  // data list, else the object; null without a view or an object.
  CPropertyObject* GetListParent(CObjectInterface* view, CPropertyObject* object) override;
  // A new forward iterator over a list (from the start); null for anything
  // else. The caller deletes it.
  CObjectIterator* GetListIterator(CPropertyObject* list) override;
  // The member of that tag as text (at most 255 units); empty for null or
  // a tag the object lacks.
  MString GetObjectText(CPropertyObject* object, uint32_t id) override;
  // The Name column of an element renames it (made unique); any other
  // column writes the member of that tag as Unicode text. The text is cut
  // to 255 units; nothing for a null object or text.
  void SetObjectText(CPropertyObject* object, uint32_t id, const char16_t* text) override;
  // Drags the object (nothing dragged for null) through the
  // startObjectDrag service.
  void BeginDragDrop(CPropertyObject* object) override;
};
