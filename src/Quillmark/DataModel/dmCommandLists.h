// Lists of command objects (OCommand) read and stored as navigation
// command lists; shared by program chains and menus.
#pragma once

#include "MString.h"

class C_NVCommandList;
class OAction;
class ooOrderedList;

// The refusal of a command connection to an object it cannot lead to
// (program chains and menus alike).
inline constexpr char16_t kdmNoCommandLink[] = u"Cannot create command link to that particular object.";

// Empties `commands` and appends every command of the list, each read
// with its destination numbers up to date.
void dmReadCommands(ooOrderedList* list, C_NVCommandList& commands);
// Makes the list hold the commands in order: missing command objects are
// appended, named "<base>_cmd_<k>" (k from 1, made unique), extra ones are
// taken from the head; each object then receives its command with `owner`
// as the place its destination is found from. False without a list.
bool dmStoreCommands(OAction* owner, ooOrderedList* list, C_NVCommandList& commands, bool byNumber,
                     const MString& base);
