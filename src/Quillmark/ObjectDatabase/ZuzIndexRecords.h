// Small records the index work carries its state in, held by value on the
// stack of one operation or inside another object:
//
// CZuzNodeRef / CZuzClassNodeRef  the root reference of an index: a file
//                     mark and a counted pointer to the root node in memory
//                     (and, in the class-bearing form, the index class).
// CZuzIndex           names one index of a database and where its root
//                     reference lives (inside the object `rootHolder` holds).
// CZuzVisit           direction, extra word, callback and context of a walk.
// CZuzTally           up to eight (value, tally) pairs.
// CZuzCursor          the scan state with which the database walks its class
//                     catalogue: an index part, a visit part and a select
//                     part (option word, select record, tally, the key the
//                     walk combines, the object found).
//
// The walks and node operations that run over them belong to the index code.
#pragma once

#include "ZuzSelect.h"
#include "ZuzSwizzler.h"
#include "ZuzTagList.h"

#include <cstdint>

class CZuzDatabaseBase;
class CZuzKeyBase;
class CZuzPersistBase;

// A walk's callback: (catalogue node, 0-based entry position, extra word,
// context); 0 lets the walk go on, any other answer ends it and becomes the
// walk's result.
using ZuzVisitProc = int32_t (*)(CZuzPersistBase* node, int32_t position, int32_t extra,
                                 intptr_t context);

struct CZuzNodeRef {
    uint32_t mark = 0;
    TZuzSwizzler<CZuzPersistBase> root;
};

struct CZuzClassNodeRef : CZuzNodeRef {
    uint32_t indexClass = 0;
};

class CZuzIndex {
public:
    // `tags` may be null (an empty list); `rootHolder` takes a reference.
    CZuzIndex(CZuzDatabaseBase* database, uint32_t classID, uint32_t indexClassID,
              const CZuzTagList* tags, CZuzNodeRef* root, CZuzRefCntBase* rootHolder);
    // The list holds exactly the tag (the null tag counts as one).
    CZuzIndex(CZuzDatabaseBase* database, uint32_t classID, uint32_t indexClassID, uint32_t tag,
              CZuzNodeRef* root, CZuzRefCntBase* rootHolder);
    // Copies every field; one more reference on the root holder.
    CZuzIndex(const CZuzIndex& other) = default;
    CZuzIndex& operator=(const CZuzIndex& other) = default;
    // Releases the root holder; the database is left alone.
    ~CZuzIndex() = default;

    CZuzDatabaseBase* database;
    CZuzNodeRef* root;
    CZuzSwizzlerBase rootHolder;
    uint32_t classID;
    CZuzTagList tags;
    uint32_t indexClassID;
};

struct CZuzVisit {
    explicit CZuzVisit(ZuzVisitProc callback = nullptr, intptr_t context = 0)
        : callback(callback), context(context)
    {
    }

    // Non-zero walks in ascending order.
    int32_t forward = 1;
    int32_t extra = 0;
    ZuzVisitProc callback;
    intptr_t context;
};

struct CZuzTally {
    static constexpr int32_t kMaxPairs = 8;
    struct SPair {
        uint32_t value;
        uint16_t tally;
    };

    // Only the count is set.
    CZuzTally() : count(0) {}

    uint8_t count;
    SPair pairs[kMaxPairs];
};

class CZuzCursor {
public:
    // Index part (database, classID); select record (classID, deeply, key
    // with one reference taken, empty tag list).
    CZuzCursor(CZuzDatabaseBase* database, uint32_t classID, bool deeply, CZuzKeyBase* key,
               int32_t option);
    // The index part takes the select record's class ID (not its tags); the
    // select part a copy of the select record.
    CZuzCursor(CZuzDatabaseBase* database, const CZuzSelect& select, int32_t option);
    CZuzCursor(const CZuzCursor& other) = default;
    CZuzCursor& operator=(const CZuzCursor& other) = default;
    // Releases `found`, then `walkKey`, then the select record's key, then
    // the index part.
    ~CZuzCursor() = default;

    // ---- index part
    CZuzIndex index;
    // ---- visit part
    CZuzVisit visit;
    // ---- select part
    int32_t option;
    CZuzSelect select;
    CZuzTally tally;
    TZuzSwizzler<CZuzKeyBase> walkKey;
    TZuzSwizzler<CZuzPersistBase> found;
};
