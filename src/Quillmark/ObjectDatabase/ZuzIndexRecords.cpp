// Index records and scan states.
#include "ZuzIndexRecords.h"

#include "ZuzKey.h"
#include "ZuzTypes.h"

CZuzIndex::CZuzIndex(CZuzDatabaseBase* database, uint32_t classID, uint32_t indexClassID,
                     const CZuzTagList* tags, CZuzNodeRef* root, CZuzRefCntBase* rootHolder)
    : database(database), root(root), rootHolder(rootHolder), classID(classID),
      tags(tags ? *tags : CZuzTagList()), indexClassID(indexClassID)
{
}

CZuzIndex::CZuzIndex(CZuzDatabaseBase* database, uint32_t classID, uint32_t indexClassID, uint32_t tag,
                     CZuzNodeRef* root, CZuzRefCntBase* rootHolder)
    : CZuzIndex(database, classID, indexClassID, nullptr, root, rootHolder)
{
    tags.Append(tag);
}

CZuzParent* CZuzIndex::GetOwner() const { return dynamic_cast<CZuzParent*>(rootHolder.GetObject()); }

CZuzCursor::CZuzCursor(CZuzDatabaseBase* database, uint32_t classID, bool deeply, CZuzKeyBase* key,
                       int32_t option)
    : index(database, classID, 0, nullptr, nullptr, nullptr), option(option), select(classID, deeply, key)
{
}

CZuzCursor::CZuzCursor(CZuzDatabaseBase* database, const CZuzSelect& select, int32_t option)
    : index(database, select.GetClassID(), 0, nullptr, nullptr, nullptr), option(option), select(select)
{
}
