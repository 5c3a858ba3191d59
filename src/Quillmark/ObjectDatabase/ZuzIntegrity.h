// The integrity check of a database: the class catalogue and every index
// tree of every class are walked from the file, and what does not fit
// together is reported: a tree whose leaves loop, whose nodes count more
// entries than they can hold, or whose leaves hold another number of entries
// than its root counts; a catalogue whose classes are out of order or
// number otherwise than the header says; an index of a class that holds
// another number of objects than the class counts (alone, with its
// subclasses, or the classes whose slots it serves), or an object ID the
// header's next ID has not reached, or that sorts by a tag the class (when
// the program knows it) has no member for; a class that no class lists as
// its subclass, a subclass or an index owner without a record; a class
// marked temporary that holds objects, trees or a subclass list (which a
// commit would drop; checked while nothing waits to be committed); a free list
// whose extents leave the file, overlap, touch or lie off the 8-byte grid,
// or cover a record; records that overlap; space past the header that
// neither the free list nor any record, node (inner nodes and subclass
// lists too) or blob holds (a set's tree and the objects its leaves own
// included), in a file with nothing left to commit and nothing else
// found; an object that two indexes find at two marks; a key-index entry
// that finds no object, holds an object a second time, or holds another
// key than the object's record makes (the value an index keeps is kept
// twice, in the record and in the entry); a record whose members, read by
// its class and written again, do not give the bytes stored (a text length
// past its member's room, a Boolean other than 00 or FF), named by object,
// member and file.
// Values inside records that no index keeps (a flag, a text past an entry's
// first 32 characters) are beyond it: a damaged value that keeps every
// count, link and key whole is not seen. Readers see a mark off
// the 8-byte grid or outside the file; a mark moved along the grid is seen
// by this check only (its record overlaps another).
#pragma once

#include <string>
#include <vector>

class CZuzDatabaseBase;

// What is wrong, one line each naming the class and index; empty when
// nothing is. A part that cannot be read is reported with the error raised.
std::vector<std::string> ZuzCheckIntegrity(CZuzDatabaseBase& database);
// The quick form, for opening: the catalogue as above, each index's root
// count (not its leaves) against the class's object count, the highest ID
// of each index ordered by ID against the header's next ID, and, for a
// file open for writing, the free list (but not against the records). It
// reads the catalogue with its subclass lists, the root and the last path
// of each index, and the free list.
std::vector<std::string> ZuzQuickCheckIntegrity(CZuzDatabaseBase& database);
