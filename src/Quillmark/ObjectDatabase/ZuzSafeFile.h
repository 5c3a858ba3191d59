// Replacing files safely: a new file is written completely beside its target
// and then renamed over it, so the target's name always holds either the old
// or the new complete file (saving under a new name, upgrading an older
// file). Names for temporary files and backups are chosen free, so a file
// left by an earlier run never blocks the work.
//
// Free names: "<path><suffix>", then "<path>.2<suffix>", "<path>.3<suffix>"
// and so on ("a.scn.old", "a.scn.2.old", ...).
#pragma once

#include <string>
#include <string_view>

// The first free name for the path with the suffix (nothing is created).
std::u16string ZuzFreeName(const std::u16string& path, std::u16string_view suffix);
// Creates an empty file under the first free name beside the target, never
// replacing anything, and answers its name ("File create failed!").
std::u16string ZuzCreateFileBeside(const std::u16string& target, std::u16string_view suffix);
// Makes the new file durable and renames it over the target, then makes the
// folder's entries durable. Refused ("File rename failed!") when both names
// are the same file (EINVAL) or another opener holds the target (EBUSY).
// The new file keeps its name when this raises. Answers 0, or the error
// number of a failed folder sync after the rename: the target then holds
// the new file, but a power loss may bring the old one back, so the caller
// must report the replacement as not durable.
[[nodiscard]] int ZuzReplaceFile(const std::u16string& newFile, const std::u16string& target);
// The same, first keeping the target's contents under a free backup name,
// which is answered (empty when there was no target); when the replacement
// then fails, the backup stays beside the unchanged target. The target's
// name is never missing: the backup is a second name of the old file (a copy
// where the file system has no second names) made before the rename. A
// failed folder sync after the rename raises "File flush failed!" with the
// target replaced.
std::u16string ZuzReplaceKeepingBackup(const std::u16string& newFile, const std::u16string& target,
                                       std::u16string_view backupSuffix = u".old");
