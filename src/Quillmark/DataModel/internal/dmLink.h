// Links of the data model's objects to objects owned elsewhere ('rf'
// members): the target is loaded by ID when asked for, and a new target
// records the owner among its dependents (the old one forgets it).
#pragma once

#include <cstdint>

class CZuzIDSwizzlerBase;
class ooObj;

// The linked object when the field holds one of the class (subclasses
// included); null otherwise.
ooObj* dmLinkedObject(CZuzIDSwizzlerBase& field, int32_t classId);
// Links the field to `target` (null clears it) and marks the member
// changed; false when it already held that object.
bool dmLink(ooObj* owner, CZuzIDSwizzlerBase& field, int32_t classId, ooObj* target, uint32_t memberId);
