// Gathering, numbering and running object commands.
#include "ObjectCommands.h"

#include <unordered_set>

namespace {

// Calls visit for the object and each object after it in the selection
// until the walk comes back to it, ends, or meets an object already
// visited (a selection chain that never comes back must not hang).
template <typename Visit>
void ForEachSelected(CPropertyObject* object, Visit visit) {
  std::unordered_set<CPropertyObject*> seen;
  for (CPropertyObject* each = object; each && seen.insert(each).second; each = each->GetNextSelection()) {
    visit(each);
  }
}

}  // namespace

uint32_t ooObjectCommands::sStartId = 38000;
ooObjectCommands ooObjectCommands::sObjectCommands;

// -- ooObjectCommand ------------------------------------------------------

ooObjectCommand::ooObjectCommand(const char16_t* text, uint32_t id, bool enabled)
    : mString(text), mId(id), mEnable(enabled) {}

ooObjectCommand::~ooObjectCommand() = default;

// -- ooObjectCommandsHandler ----------------------------------------------

ooObjectCommandsHandler::~ooObjectCommandsHandler() = default;

bool ooObjectCommandsHandler::EnableCommand(MString&, CPropertyObject*) { return false; }

bool ooObjectCommandsHandler::DoCommand(MString& text, CPropertyObject* object) {
  return object ? object->DoCommand(text, 0) : false;
}

// -- ooObjectCommands -----------------------------------------------------

ooObjectCommands::~ooObjectCommands() { RemoveCommands(); }

void ooObjectCommands::SetObject(CPropertyObject* object, uint32_t startId,
                                 ooObjectCommandsHandler* handler) {
  RemoveCommands();
  mObject = object;
  mHandler = handler;
  mNextId = startId ? startId : sStartId;
  if (!object) return;
  if (object->SelectAction(kSelectQuery)) {
    mObjectCount = 0;
    ForEachSelected(object, [this](CPropertyObject* each) {
      each->AddCommands(this);
      ++mObjectCount;
    });
  } else {
    mObjectCount = 1;
    object->AddCommands(this);
  }
  CleanUpCommands();
}

ooObjectCommand* ooObjectCommands::AddCommand(const char16_t* text, bool enabled) {
  if (ooObjectCommand* command = FindCommandByString(text)) {
    command->IncrementObjectCount();
    return command;
  }
  ooObjectCommand* command = new ooObjectCommand(text, mNextId++, enabled);
  mCommands.InsertItemsAt(1, LArray::kLastIndex, &command);
  return command;
}

void ooObjectCommands::RemoveCommands() {
  ooObjectCommand* command = nullptr;
  for (int32_t i = 1; mCommands.FetchItemAt(i, &command); ++i) delete command;
  mCommands.RemoveItemsAt(mCommands.GetCount(), 1);
}

void ooObjectCommands::CleanUpCommands() {
  ooObjectCommand* command = nullptr;
  for (int32_t i = mCommands.GetCount(); i >= 1; --i) {
    if (mCommands.FetchItemAt(i, &command) && command->GetObjectCount() < mObjectCount) {
      mCommands.RemoveItemsAt(1, i);
      delete command;
    }
  }
}

ooObjectCommand* ooObjectCommands::FindCommandById(uint32_t id) {
  ooObjectCommand* command = nullptr;
  for (int32_t i = 1; mCommands.FetchItemAt(i, &command); ++i) {
    if (command->GetId() == id) return command;
  }
  return nullptr;
}

ooObjectCommand* ooObjectCommands::FindCommandByString(const char16_t* text) {
  const MString wanted(text);
  ooObjectCommand* command = nullptr;
  for (int32_t i = 1; mCommands.FetchItemAt(i, &command); ++i) {
    if (command->GetString() == wanted) return command;
  }
  return nullptr;
}

MString ooObjectCommands::FindCommandStringById(uint32_t id) {
  ooObjectCommand* command = FindCommandById(id);
  return command ? command->GetString() : MString();
}

uint32_t ooObjectCommands::FindCommandIdByString(const char16_t* text) {
  ooObjectCommand* command = FindCommandByString(text);
  return command ? command->GetId() : 0;
}

ooObjectCommand* ooObjectCommands::GetCommand(uint32_t index) {
  ooObjectCommand* command = nullptr;
  if (index < 1 || index > GetCommandCount()) return nullptr;
  return mCommands.FetchItemAt(static_cast<int32_t>(index), &command) ? command : nullptr;
}

bool ooObjectCommands::EnableCommand(uint32_t id) {
  ooObjectCommand* command = FindCommandById(id);
  return command ? command->GetEnable() : false;
}

bool ooObjectCommands::ExecuteCommand(uint32_t id) {
  MString text = FindCommandStringById(id);
  CPropertyObject* object = mObject;
  if (text.IsEmpty() || !object) return false;
  if (object->SelectAction(kSelectQuery)) {
    ForEachSelected(object, [this, &text](CPropertyObject* each) { ExecuteCommand(text, each); });
  } else {
    ExecuteCommand(text, object);
  }
  return false;
}

bool ooObjectCommands::ExecuteCommand(MString& text, CPropertyObject* object) {
  if (!object) return false;
  if (mHandler) return mHandler->DoCommand(text, object);
  return object->DoCommand(text, 0);
}

int ooObjectCommands::HandleObjectCommand(unsigned int id) {
  if (IsObjectCommand(id)) sObjectCommands.ExecuteCommand(id);
  return 0;
}

int ooObjectCommands::IsObjectCommand(unsigned int id) {
  return (sStartId != 0 && id >= sStartId && id - sStartId < kCommandIdCount) ? 1 : 0;
}
