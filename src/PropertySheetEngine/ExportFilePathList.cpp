// The export file-path map: only the registration point so far.
#include "ExportFilePathList.h"

CExportFilePathList::CExportFilePathList() = default;

CExportFilePathList::~CExportFilePathList() = default;

// PENDING: the script export (the map, the "%d-%d" keys, multi-part files).
void CExportFilePathList::AddPath(const MString&, CPropertyObject*, int32_t) {}
