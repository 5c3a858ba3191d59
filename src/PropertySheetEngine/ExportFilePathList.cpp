// The export file-path map: only the registration and look-up points so
// far.
#include "ExportFilePathList.h"

CExportFilePathList::CExportFilePathList() = default;

CExportFilePathList::~CExportFilePathList() = default;

// PENDING: the script export (the map, the "%d-%d" keys, multi-part files).
void CExportFilePathList::AddPath(const MString&, CPropertyObject*, int32_t) {}

// PENDING: the script archive's map.
bool CExportFilePathList::LookupArchivePath(CPropertyObject*, uint32_t, MString&) { return false; }
