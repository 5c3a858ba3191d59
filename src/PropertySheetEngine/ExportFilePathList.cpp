// The export file-path map's base: the registration and look-up points,
// which keep and find nothing (the script library's map overrides them).
#include "ExportFilePathList.h"

CExportFilePathList::CExportFilePathList() = default;

CExportFilePathList::~CExportFilePathList() = default;

void CExportFilePathList::AddPath(const MString&, CPropertyObject*, int32_t) {}

bool CExportFilePathList::LookupArchivePath(CPropertyObject*, uint32_t, MString&) { return false; }
