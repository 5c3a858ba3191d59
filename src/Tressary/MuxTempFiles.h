// The temporary files of a multiplexing call: the default cell list the
// driver writes when the caller gives none, and the removal of the lists
// and of the PCI and DSI template files a navigation list names.
#pragma once

#include "MString.h"

namespace muxtemp {

// The one line of the default cell list (tabs between the fields).
inline constexpr char kDefaultCellLine[] = "CEL\t1\t00:00:00:00\tdefault_cell_1\n";

// Creates a new file of a unique name beginning "cell_list" in the folder
// of outputPath (created exclusively, so two jobs never share one) and
// writes the default cell line into it. Its path, or an empty text when
// it cannot be created or written (nothing is left behind then).
MString CreateDefaultCellList(const MString& outputPath);

// Creates a new folder of a unique name beginning with the output file's
// name and ".tmp" beside outputPath (created exclusively, so two jobs
// never share one). Its path, or an empty text when it cannot be made.
MString CreateJobFolder(const MString& outputPath);

// Removes an empty folder; a missing folder or an empty path is no failure.
void RemoveFolder(const char16_t* path);

// Removes a file; a missing file or an empty path is no failure.
void RemoveFile(const char16_t* path);

// Removes the template files named by the "PCI" and "DSI" lines of the
// navigation list (the first double-quoted text of each): only regular
// files (a symbolic link is never followed or removed) lying in the list's
// own folder. Other lines and other files are left alone. The number of
// files removed.
int RemoveNavListTemplates(const char16_t* navListPath);

}  // namespace muxtemp
