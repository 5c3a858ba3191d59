// The integrity check of a database: the class catalogue and every index
// tree of every class are walked from the file, and what does not fit
// together is reported: a tree whose leaves loop, whose nodes count more
// entries than they can hold, or whose leaves hold another number of entries
// than its root counts; a catalogue whose classes are out of order or
// number otherwise than the header says; an index of a class that holds
// another number of objects than the class counts. Values inside records
// (a number, a text) are beyond it: a damaged value that keeps every count
// and link whole is not seen.
#pragma once

#include <string>
#include <vector>

class CZuzDatabaseBase;

// What is wrong, one line each naming the class and index; empty when
// nothing is. A part that cannot be read is reported with the error raised.
std::vector<std::string> ZuzCheckIntegrity(CZuzDatabaseBase& database);
// The quick form, for opening: the catalogue as above, and each index's
// root count (not its leaves) against the class's object count. It reads
// the catalogue and one node per index.
std::vector<std::string> ZuzQuickCheckIntegrity(CZuzDatabaseBase& database);
