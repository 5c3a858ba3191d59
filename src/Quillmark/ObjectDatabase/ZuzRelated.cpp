// The faces of related objects and databases.
#include "ZuzRelated.h"

CZuzIteratorBase::~CZuzIteratorBase() = default;
CZuzRelatedObject::~CZuzRelatedObject() = default;
CZuzRelatedHolder::~CZuzRelatedHolder() = default;
CZuzRelatedDatabase::~CZuzRelatedDatabase() = default;
