// CQuillmarkZuzDropFilter: the drop filter every object view embeds. It
// adapts the engine's drop filter, which speaks of property objects, to
// the data model's persistent objects through four operations a view
// overrides (the object under the cursor, the drop of one object on
// another, the sort after a drop and the work after it), and it takes
// saved templates anywhere: a template or a template folder dropped on a
// view is applied to the object under the cursor (a folder applies each
// template it holds).
//
// An object dragged with its ids travels by them alone and is found again
// in the database of the object the drop is aimed at.
#pragma once

#include "QuillmarkDragDrop.h"

class ooObj;

class CQuillmarkZuzDropFilter : public CQuillmarkDropFilter {
 public:
  // The object under the cursor; none here.
  virtual ooObj* GetHighlightObject();
  // Drops the object on the target; true when it was taken. Nothing is
  // taken here.
  virtual bool DropObject(ooObj* dropped, ooObj* target);
  // After a drop: sorts the target's items; nothing here.
  virtual void SortObject(ooObj* object);
  // After a drop: nothing here.
  virtual void AfterDropObject(ooObj* dropped, ooObj* target);

  // Templates (291) and template folders (292) are taken on any view.
  ObjectOperation GlobalWillAcceptClass(int32_t classId) override;
  // Applies a dropped template or template folder to the object under the
  // cursor; false when there is none, or for other classes.
  bool GlobalAcceptDropObject(CPropertyObject* object, int32_t classId, int32_t objectId,
                              bool sameProgram) override;
  // The persistent object of that class and id in the database of the
  // object the drop is aimed at; null when there is none.
  CPropertyObject* GetObjectFromId(int32_t classId, int32_t objectId) override;
  CPropertyObject* GetHighlightPropertyObject() override;
  bool DropPropertyObject(CPropertyObject* target, CPropertyObject* dropped) override;
  void SortPropertyObject(CPropertyObject* target) override;
  void AfterDropPropertyObject(CPropertyObject* target, CPropertyObject* dropped) override;
};
