// C_NVCommandList and CNewCommandList: see NVCommandList.h.
#include "NVCommandList.h"

#include <limits>

#include "MStringArray.h"
#include "MStringList.h"
#include "NVCommand.h"

// ---------------------------------------------------------------------------
// C_NVCommandList

C_NVCommandList::~C_NVCommandList() { DeleteAll(); }

void C_NVCommandList::AddList(const C_NVCommand& command) {
  // The list stores a bare pointer, so it gets its own heap copy; the caller's command may go out
  // of scope afterwards.
  C_NVCommand* copy = new C_NVCommand(command);
  // A result of 0 or less means the list did not take the copy, which would otherwise leak.
  if (CVoidList::AddList(copy) <= 0) delete copy;
}

void C_NVCommandList::DeleteAll() {
  // The commands are freed while the list can still be walked; ClearList then drops the pointers,
  // which dangle until that call.
  for (void* item = CVoidList::GetHead(); item; item = CVoidList::GetNext())
    delete static_cast<C_NVCommand*>(item);
  ClearList();
}

void C_NVCommandList::DeleteAt(int i) {
  C_NVCommand* command = GetAt(i);
  if (!command) return;
  DeleteList();  // the cursor is on it
  delete command;
}

void C_NVCommandList::DeleteTail() {
  C_NVCommand* command = GetTail();
  if (!command) return;
  DeleteList();
  delete command;
}

// Positions here count from 0 but the base list counts from 1: with three commands, i = 2 fetches
// item 3 and i = 3 gives null. The call also leaves the cursor on the item, which DeleteAt and
// InsertAt depend on.
C_NVCommand* C_NVCommandList::GetAt(int i) {
  if (i < 0 || i >= GetCount()) return nullptr;
  return static_cast<C_NVCommand*>(CVoidList::GetAt(i + 1));
}

C_NVCommand* C_NVCommandList::GetHead() { return static_cast<C_NVCommand*>(CVoidList::GetHead()); }

C_NVCommand* C_NVCommandList::GetNext() { return static_cast<C_NVCommand*>(CVoidList::GetNext()); }

C_NVCommand* C_NVCommandList::GetTail() { return static_cast<C_NVCommand*>(CVoidList::GetTail()); }

void C_NVCommandList::SetAt(int i, const C_NVCommand& command) {
  // The object itself stays in place, so pointers handed out earlier remain valid and see the new
  // values.
  if (C_NVCommand* target = GetAt(i)) *target = command;
}

void C_NVCommandList::InsertAt(int i, const C_NVCommand& command) {
  // GetAt(0) finds nothing in an empty list, so without this case the first command could not be
  // inserted.
  if (i == 0 && GetCount() == 0) {
    AddList(command);
    return;
  }
  // The GetAt call is more than a check: it puts the cursor on command i, where
  // AddListAfterCurrent inserts.
  if (i < 0 || GetCount() < i + 1 || !GetAt(i)) return;
  C_NVCommand* copy = new C_NVCommand(command);
  if (AddListAfterCurrent(copy) <= 0) delete copy;
}

C_NVCommandList& C_NVCommandList::operator=(C_NVCommandList& other) {
  // Without this test, self-assignment would delete the commands it is about to copy.
  if (this == &other) return *this;
  DeleteAll();
  // The walk moves the cursor of other, which is why the parameter is not const.
  for (C_NVCommand* c = other.GetHead(); c; c = other.GetNext()) AddList(*c);
  return *this;
}

C_NVCommandList& C_NVCommandList::operator=(CNewCommandList& other) {
  DeleteAll();
  for (int i = 0; i < other.GetCommandNum(); ++i) AddList(*other.GetAt(i));
  return *this;
}

void C_NVCommandList::ConvertToStr(MStringList* lines) {
  if (!lines) return;
  lines->DeleteAll();
  for (C_NVCommand* c = GetHead(); c; c = GetNext()) lines->Add(c->ConvertToStr());
}

void C_NVCommandList::ConvertToStrings(MStringArray* lines) {
  if (!lines) return;
  // The array is sized first so that each SetAt below has an existing slot to fill.
  lines->SetSize(GetCount());
  int k = 0;
  for (C_NVCommand* c = GetHead(); c; c = GetNext(), ++k) {
    MString line;
    line.Format(u"%d:  %s", k + 1, c->ConvertToStr());
    lines->SetAt(k, line);
  }
}

int C_NVCommandList::ConvertFromStr(MStringList* lines) {
  if (!lines) return 1;
  for (MString* line = lines->GetHead(); line; line = lines->GetNext()) {
    if (*line == u"None") continue;
    C_NVCommand command;
    if (command.ConvertFromStr(line->c_str()) < 0) return 0;
    AddList(command);
  }
  return 1;
}

void C_NVCommandList::ClearObjectName() {
  // The writer puts a name in place of a number, while the reader wants the number, as in "GoTo
  // 3"; clearing the names gives text that can be read back.
  for (C_NVCommand* c = GetHead(); c; c = GetNext()) c->SetObjName(u"");
}

int C_NVCommandList::GotoCheck() {
  const int count = GetCount();
  int position = 1;
  for (C_NVCommand* c = GetHead(); c; c = GetNext(), ++position) {
    nv_cmdID_t kind;
    int sub = 0;
    c->GetCommandType(&kind, &sub);
    // The kind alone is not enough, since "break" and SetTmpPML share CMD_GOTO.
    if (kind != CMD_GOTO || sub != GOTO_GOTO) continue;
    int line = 0;
    c->Get_COMMAND_Number(&line);
    // With three commands, targets 0 to 3 pass and 4 is reported.
    if (line < 0 || line > count) return position;
  }
  return 0;
}

// Stops at the first match and leaves the cursor there; an empty list gives false. The predicate
// must not walk this same list.
template <typename Predicate>
bool C_NVCommandList::Any(Predicate predicate) {
  for (C_NVCommand* c = GetHead(); c; c = GetNext()) {
    if (predicate(*c)) return true;
  }
  return false;
}

bool C_NVCommandList::HasLinkJumpCallCommand() {
  return Any([](const C_NVCommand& c) { return c.IsLinkJumpCallCommand(); });
}
bool C_NVCommandList::HasJumpCallCommand() {
  return Any([](const C_NVCommand& c) { return c.IsJumpCallCommand(); });
}
bool C_NVCommandList::HasLinkCell16Command() {
  return Any([](const C_NVCommand& c) { return c.HasLinkCell16Command(); });
}
bool C_NVCommandList::HasCallSS() {
  return Any([](const C_NVCommand& c) { return c.HasCallSS(); });
}
bool C_NVCommandList::HasNVTMR() {
  return Any([](const C_NVCommand& c) { return c.HasNVTMR(); });
}
bool C_NVCommandList::HasLinkCommand() {
  return Any([](const C_NVCommand& c) { return c.HasLinkCommand(); });
}
bool C_NVCommandList::HasJumpCommand() {
  return Any([](const C_NVCommand& c) { return c.HasJumpCommand(); });
}

// ---------------------------------------------------------------------------
// CNewCommandList

CNewCommandList::~CNewCommandList() { DeleteAll(); }

void CNewCommandList::InsertOwned(C_NVCommand* command, int32_t index) {
  // The array holds the pointer, not the command, so the address of the pointer is passed.
  // Ownership passes to this method whether or not the insertion succeeds.
  if (InsertItemsAt(1, index, &command) == 0) delete command;
}

void CNewCommandList::AddList(const C_NVCommand& command) {
  InsertOwned(new C_NVCommand(command), kLastIndex);
}

void CNewCommandList::DeleteAll() {
  // Only the commands are freed here; their slots hold dangling pointers until RemoveItemsAt runs.
  for (int32_t i = 1; i <= GetCount(); ++i) delete GetAt(i - 1);
  RemoveItemsAt(GetCount(), 1);
}

void CNewCommandList::DeleteAt(int i) {
  C_NVCommand* command = GetAt(i);
  if (!command) return;
  delete command;
  RemoveItemsAt(1, i + 1);
}

// On an empty list this passes -1, for which GetAt returns null, so nothing is deleted.
void CNewCommandList::DeleteTail() { DeleteAt(GetCount() - 1); }

C_NVCommand* CNewCommandList::GetAt(int i) const {
  if (i < 0 || i >= GetCount()) return nullptr;
  // GetItemPtr gives the address of the slot, so one more dereference reaches the command.
  auto* slot = static_cast<C_NVCommand* const*>(GetItemPtr(i + 1));
  return slot ? *slot : nullptr;
}

void CNewCommandList::SetAt(int i, const C_NVCommand& command) {
  if (C_NVCommand* target = GetAt(i)) *target = command;
}

void CNewCommandList::InsertAt(int i, const C_NVCommand& command) {
  // Command i is item i + 1, so the place after it is i + 2: i = -1 gives 1, the front, and i = 0
  // gives 2. The sum is 64-bit because the largest int would overflow.
  const int64_t index = int64_t{i} + 2;
  const int32_t clamped = index > std::numeric_limits<int32_t>::max() ? kLastIndex
                          : index < 1                                 ? 1
                                                                      : static_cast<int32_t>(index);
  InsertOwned(new C_NVCommand(command), clamped);
}

bool CNewCommandList::Move(int from, int to) {
  if (from >= 0 && to >= 0 && from < GetCount() && to < GetCount()) MoveItem(from + 1, to + 1);
  return true;
}

CNewCommandList& CNewCommandList::operator=(CNewCommandList& other) {
  // DeleteAll would otherwise empty the source before the copy.
  if (this == &other) return *this;
  DeleteAll();
  for (int i = 0; i < other.GetCommandNum(); ++i) AddList(*other.GetAt(i));
  return *this;
}

CNewCommandList& CNewCommandList::operator=(C_NVCommandList& other) {
  DeleteAll();
  for (C_NVCommand* c = other.GetHead(); c; c = other.GetNext()) AddList(*c);
  return *this;
}

void CNewCommandList::ConvertFromDVD(const uint8_t* bytes, int n) {
  if (!bytes) return;
  for (int k = 0; k < n; ++k) {
    C_NVCommand command;
    // Each command takes 8 bytes, so k = 2 reads from offset 16; the caller must supply 8n bytes,
    // and n of 0 or less adds nothing.
    command.ConvertFromDVD(bytes + int64_t{k} * 8);
    AddList(command);
  }
}
