// The two lists of navigation commands, both owning heap copies of
// C_NVCommand and counting positions from 0:
// - C_NVCommandList, a cursor list (CVoidList) converted to and from text
//   lines and asked what kinds of commands it holds. Every walk moves its one
//   cursor, so walks of the same list must not nest.
// - CNewCommandList, an indexed list (LList) that inserts, replaces, deletes
//   and moves commands by position.
// Commands go in and out by value; a command handed out by GetAt, GetHead and
// the like belongs to the list and lives until it is removed.
#pragma once

#include <cstdint>

#include "LList.h"
#include "VoidList.h"

class C_NVCommand;
class CNewCommandList;
class MStringArray;
class MStringList;

class C_NVCommandList : public CVoidList {
 public:
  C_NVCommandList() = default;
  C_NVCommandList(const C_NVCommandList&) = delete;
  ~C_NVCommandList();

  void AddList(const C_NVCommand& command);
  void DeleteAll();
  // Nothing when the list has no such position.
  void DeleteAt(int i);
  void DeleteTail();
  // Null when i is negative or not below the count.
  C_NVCommand* GetAt(int i);
  C_NVCommand* GetHead();
  C_NVCommand* GetNext();
  C_NVCommand* GetTail();
  // Assigns a copy to the command at i (nothing outside 0..count-1).
  void SetAt(int i, const C_NVCommand& command);
  // Inserts a copy after the command at i; nothing when i is negative or
  // there are fewer than i + 1 commands, except that 0 on an empty list
  // makes the copy the only command.
  void InsertAt(int i, const C_NVCommand& command);
  C_NVCommandList& operator=(C_NVCommandList& other);
  C_NVCommandList& operator=(CNewCommandList& other);
  int GetCommandNum() const { return GetCount(); }

  // One text line per command.
  void ConvertToStr(MStringList* lines);
  // Index k holds "k+1:  text".
  void ConvertToStrings(MStringArray* lines);
  // Appends a command per line ("None" lines are passed over); 1 when every
  // line was taken, 0 at the first refused line (the commands appended
  // before it stay).
  int ConvertFromStr(MStringList* lines);
  void ClearObjectName();
  // 0 when every GoTo targets a line from 0 to the count; otherwise the
  // 1-based position of the first that does not (GoTos under a compare are
  // not examined).
  int GotoCheck();

  bool HasLinkJumpCallCommand();
  bool HasJumpCallCommand();
  bool HasLinkCell16Command();
  bool HasCallSS();
  bool HasNVTMR();
  bool HasLinkCommand();
  bool HasJumpCommand();

 private:
  template <typename Predicate>
  bool Any(Predicate predicate);
};

class CNewCommandList : public LList {
 public:
  CNewCommandList() = default;
  ~CNewCommandList() override;

  void AddList(const C_NVCommand& command);
  void DeleteAll();
  void DeleteAt(int i);
  void DeleteTail();
  // Null when i is outside 0..count-1.
  C_NVCommand* GetAt(int i) const;
  void SetAt(int i, const C_NVCommand& command);
  // Inserts a copy after the command at i: -1 inserts at the front, an
  // index beyond the end appends.
  void InsertAt(int i, const C_NVCommand& command);
  // Moves the command at from to position to; an invalid position moves
  // nothing. Always true.
  bool Move(int from, int to);
  int GetCommandNum() const { return GetCount(); }
  CNewCommandList& operator=(CNewCommandList& other);
  CNewCommandList& operator=(C_NVCommandList& other);
  // Appends n commands decoded from 8n bytes.
  void ConvertFromDVD(const uint8_t* bytes, int n);

 private:
  // Inserts the pointer as item index; frees the command when the array
  // refuses it.
  void InsertOwned(C_NVCommand* command, int32_t index);
};
