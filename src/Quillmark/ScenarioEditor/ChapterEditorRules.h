// What the "Chapters Editor" does to a project's titles, without a window.
// The editor shows the navigation objects on the left (programs the
// leaves) and each title's chapters (its Part of Title list, in chapter
// order) on the right; every change goes to the title at once, and the
// title's own rules refuse with their own messages.
#pragma once

#include <cstdint>

class OTitle;
class ooObj;

// The chapter trees announce their selected object to the editor: the
// navigation tree (25487) and the chapters list (25486), with the object.
inline constexpr int32_t kMessageChapterNavigationAnnounced = 25487;
inline constexpr int32_t kMessageChapterListAnnounced = 25486;

// The object the editor opens at for the target: a menu language, or
// anything below one, opens at its title set, or at the scenario for a
// video manager's language; anything else at itself.
ooObj* ChapterEditorTarget(ooObj* object);
// Whether the object is a program (of any chain).
bool IsChapterProgram(ooObj* object);
// The title the object lies in (the object itself for a title); null when
// there is none.
OTitle* ChapterTitleOf(ooObj* object);
// The object a tree's announcement makes pending: for the navigation tree
// the title of a program or a program chain, for the chapters list the
// title of a program; otherwise the object itself.
ooObj* ChapterAnnouncedObject(ooObj* object, bool fromNavigation);

// The chapter order of two chapters-list objects (negative: the first
// goes first): for two programs with chapter numbers above 0, 1 when the
// first number is not below the second, else -1; -1 in every other case.
int32_t CompareChapterOrder(ooObj* first, ooObj* second);

// "Add >>": the program selected on the left becomes a chapter of its
// title, before the chapter selected on the right when that is one of the
// same title (moved there when it is a chapter already), else appended.
// Not a program: "Please select a Program to add to the chapter list." on
// the default page. False when nothing changed.
bool AddChapterFromSelection(ooObj* program, ooObj* selectedChapter);
// "<< Remove": the chapter selected on the right stops being one. Not a
// program: "Please select a Program to remove from the chapter list." on
// the default page. False when nothing changed.
bool RemoveChapterOfSelection(ooObj* program);

// A program dropped on the chapters list: onto its own title, appended;
// onto a chapter of its title, placed before it; anywhere else appended to
// its own title. False for anything but a program, or one in no title.
bool DropOnChapterList(ooObj* dropped, ooObj* target);
// A program dropped on the navigation tree: onto a program chain that
// holds it, taken and nothing changes; onto a program, the dropped one
// moves before it in their chain. False for anything else.
bool DropOnChapterNavigation(ooObj* dropped, ooObj* target);
