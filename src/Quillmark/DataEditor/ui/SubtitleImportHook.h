// The subtitle import as the track editor's "Import Subtitle": the modal
// dialog with Ctrl held, else the import window for the track and the
// data object focused in the editor.
//
// Threads: the user-interface thread, at the program's start.
#pragma once

// Idempotent.
void InstallSubtitleImport();
// Takes the hook out again (for tests).
void RemoveSubtitleImport();
