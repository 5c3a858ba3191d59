// The faces of related objects and databases.
#include "ZuzRelated.h"

CZuzRelatedObject::~CZuzRelatedObject() = default;
CZuzRelatedHolder::~CZuzRelatedHolder() = default;
CZuzRelatedDatabase::~CZuzRelatedDatabase() = default;
