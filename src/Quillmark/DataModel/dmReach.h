// The one way a getter of the data model reaches an owned part that may
// have to be made (an empty 'mb' part asked for, or an 'hd' field of a
// stored owner that holds no ID): on the engine thread it is reached (and
// made) at once; on any other thread a part that is already there is
// loaded under the global lock, and one that must be made is made on the
// engine thread (posted through IZuzEngineDispatch and waited for). The
// caller must not hold the global lock (the engine thread takes it while
// making the part; a wait under it aborts). Every part a worker may need
// is made when a project is opened or set up, or by the task before its
// worker starts, so the post is the exception.
#pragma once

#include <cstdint>
#include <functional>

class CZuzIDSwizzlerBase;
class ooObj;

// Runs the work on the engine thread: at once when called there (or while
// no engine dispatch is installed), else posted and waited for
// (ooRunOnEngineThread: a caller holding the global lock aborts).
void dmRunOnEngineThread(const std::function<void()>& work);

// The owned object of the field (of class classId), made and attached when
// the field holds nothing; `made`, when given, then runs on the engine
// thread with the new object (naming it, recording the change). Null when
// none can be made.
ooObj* dmReachOwned(ooObj* owner, CZuzIDSwizzlerBase& field, int32_t classId,
                    const std::function<void(ooObj*)>& made = {});

// The object of the field when it holds one (loaded by ID under the global
// lock); null when it holds nothing. Never makes anything.
ooObj* dmLoadOwned(CZuzIDSwizzlerBase& field);

// For DeleteContents: the part of the field (made when missing) empties
// its contents, then the field lets go of it and keeps its ID, so the next
// access loads it again.
void dmLetPartGo(ooObj* owner, CZuzIDSwizzlerBase& field, int32_t classId);

// A colour or contrast set takes the other's four values through its
// setters (nothing when either is missing or not such a set).
void dmAssignLevels(ooObj* own, ooObj* theirs);

class ooList;

// The owned list of the field (made when missing) given its element class
// and, when `unsorted`, list class 0; for InitNew.
ooList* dmPrepareList(ooObj* owner, CZuzIDSwizzlerBase& field, int32_t listClassId, int32_t elementClassId,
                      bool unsorted);

// dmReachOwned for a field whose class is known: the part as that class.
template <class Part>
Part* dmReachPart(ooObj* owner, CZuzIDSwizzlerBase& field, int32_t classId) {
  return dynamic_cast<Part*>(dmReachOwned(owner, field, classId));
}
