// Test objects for the object views' tests: a named object that answers
// SelectAction from the application-wide selection a test keeps, an access
// over plain property objects with a table of parents and texts, and a
// window-less view that records the hooks the base calls, and a gate a
// worker task waits at; three objects in a list for the views' tests.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ObjectInterface.h"
#include "TestObjects.h"

// An object whose SelectAction works on a shared selection set.
class SelectableObject : public TestObject {
 public:
  explicit SelectableObject(const char16_t* label, std::vector<CPropertyObject*>* selection = nullptr)
      : mSelection(selection) {
    name = MString(label);
    text = MString(label);
  }
  bool SelectAction(select_t action) override {
    actions.push_back(action);
    if (!mSelection) return false;
    auto it = std::find(mSelection->begin(), mSelection->end(), this);
    switch (action) {
      case kSelectSelect:
        mSelection->assign(1, this);
        return true;
      case kSelectExtend:
        if (it == mSelection->end()) mSelection->push_back(this);
        return true;
      case kSelectDeselect:
        if (it != mSelection->end()) mSelection->erase(it);
        return true;
      case kSelectQuery:
        return it != mSelection->end();
    }
    return false;
  }
  bool CanModify(CPropertyEntry* entry, uint32_t id) override {
    return !(fixedName && id == kPropertyElementName) && TestObject::CanModify(entry, id);
  }
  std::vector<select_t> actions;
  bool fixedName = false;  // the name may not be changed

 private:
  std::vector<CPropertyObject*>* mSelection;
};

// A list that is also a named object.
class NamedList : public CPropertyObjectList {
 public:
  explicit NamedList(const char16_t* label) : mName(label) {}
  MString GetObjectName() override { return mName; }
  void Append(CPropertyObject* item) { addToList(item, GetCount() + 1); }

 private:
  MString mName;
};

// A list that takes part in the application-wide selection.
class SelectableList : public NamedList {
 public:
  SelectableList(const char16_t* label, std::vector<CPropertyObject*>* selection)
      : NamedList(label), mSelection(selection) {}
  bool SelectAction(select_t action) override {
    auto it = std::find(mSelection->begin(), mSelection->end(), this);
    if (action == kSelectQuery) return it != mSelection->end();
    if (action == kSelectDeselect) {
      if (it != mSelection->end()) mSelection->erase(it);
    } else if (it == mSelection->end()) {
      mSelection->push_back(this);
    }
    return true;
  }

 private:
  std::vector<CPropertyObject*>* mSelection;
};

// CDirectObjectAccess with parents and data lists from tables; texts are the
// objects' names for the name property and from a table otherwise.
class TableAccess : public CDirectObjectAccess {
 public:
  CPropertyObject* GetParent(CPropertyObject* object) override {
    auto it = parents.find(object);
    return it == parents.end() ? nullptr : it->second;
  }
  MString GetObjectText(CPropertyObject* object, uint32_t id) override {
    auto it = texts.find({object, id});
    if (it != texts.end()) return it->second;
    if (id == kPropertyElementName && object) return object->GetObjectName();
    return MString();
  }
  void SetObjectText(CPropertyObject* object, uint32_t id, const char16_t* text) override {
    texts[{object, id}] = MString(text);
  }
  void CommitChanges(CPropertyObject* object) override { commits.push_back(object); }

  std::map<CPropertyObject*, CPropertyObject*> parents;
  std::map<std::pair<CPropertyObject*, uint32_t>, MString> texts;
  std::vector<CPropertyObject*> commits;
};

// A window-less view that logs the hooks.
class RecordingView : public CDirectObjectInterface {
 public:
  explicit RecordingView(CObjectAccess* access = nullptr, bool listMode = true) {
    if (access) SetObjectAccess(access);
    mListMode = listMode;
  }
  void SelectIndex(int32_t index, bool) override { log.push_back("select " + std::to_string(index)); }
  void DeSelectIndex(int32_t index) override { log.push_back("deselect " + std::to_string(index)); }
  void ChangeSelection() override { log.push_back("change"); }
  void RefreshImage(CPropertyObject* object) override {
    log.push_back("image " + (object ? object->GetObjectName().ToUtf8() : std::string("null")));
  }
  void SetItemValueSelf(int32_t index, int32_t column, MString& text, int32_t, intptr_t) override {
    log.push_back("value " + std::to_string(index) + "/" + std::to_string(column) + " " + text.ToUtf8());
  }
  void SortItemSelf(CPropertyObject*) override { log.push_back("sort"); }
  int32_t GetSubItemIndex(uint32_t id) override {
    if (id == 7) return 1;
    return CDirectObjectInterface::GetSubItemIndex(id);
  }
  bool AddChildToParent(CPropertyObject* parent, CPropertyObject* child) override {
    log.push_back(std::string("add ") + (parent ? parent->GetObjectName().ToUtf8() : "null") + " " +
                  (child ? child->GetObjectName().ToUtf8() : "null"));
    return true;
  }
  bool RemoveChildFromParent(CPropertyObject* parent, CPropertyObject* child) override {
    log.push_back(std::string("remove ") + (parent ? parent->GetObjectName().ToUtf8() : "null") + " " +
                  (child ? child->GetObjectName().ToUtf8() : "null"));
    return true;
  }
  void CreateObjectListItem(CPropertyObject* object, int32_t position) override {
    CDirectObjectInterface::CreateObjectListItem(object, position);
    if (afterItem) afterItem();
  }
  CObjectReference* CreateObjectReference(CPropertyObject* object) override {
    return refuseItems ? nullptr : CDirectObjectInterface::CreateObjectReference(object);
  }
  void TrackObjectMenu(CObjectMenu* menu, void*, const SMenuPoint&) override {
    log.push_back("track " + std::to_string(menu ? menu->GetItemCount() : -1));
  }
  using CObjectInterface::mListMode;
  std::vector<std::string> log;
  std::function<void()> afterItem;
  bool refuseItems = false;
};

// A gate a worker waits at until the test opens it.
class Gate {
 public:
  void Open() {
    std::lock_guard lock(mMutex);
    mOpen = true;
    mChanged.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mMutex);
    mChanged.wait(lock, [this] { return mOpen; });
  }

 private:
  std::mutex mMutex;
  std::condition_variable mChanged;
  bool mOpen = false;
};

// Three selectable objects a, b and c in a named list, the access over
// them, and a listener that counts what a view broadcasts.
struct ThreeObjects {
  ThreeObjects() {
    a = new SelectableObject(u"a", &selection);
    b = new SelectableObject(u"b", &selection);
    c = new SelectableObject(u"c", &selection);
    root.Append(a);
    root.Append(b);
    root.Append(c);
  }
  // How often the view announced a changed selection.
  int Changes() const {
    auto it = heard.counts.find(kMessageObjectSelectionChanged);
    return it == heard.counts.end() ? 0 : it->second;
  }

  std::vector<CPropertyObject*> selection;
  TableAccess access;
  NamedList root{u"root"};
  SelectableObject* a;
  SelectableObject* b;
  SelectableObject* c;
  CountingListener heard;
};
