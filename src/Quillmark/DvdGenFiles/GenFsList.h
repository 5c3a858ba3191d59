// C_FsList: the file-system list of one generator run ("# DVD_FSLIST 0200"),
// which records every directory and file the generator produces, where it
// lies on the workstation and where it goes on the disc, for the disc
// layout. Format: an 18-byte 8-bit header line, then one UTF-16LE line per
// item ended by a single line feed:
//   %c    "<dvd root>/<name>"    "\<name>"   %d  <copy field>  <extra>
// Names are given with "\" ("VIDEO_TS\VTS_01_1.VOB"); the disc column keeps
// them, the source column uses "/". The copy field may carry title keys,
// so the list is created with mode 0600.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MFile;

class C_FsList {
 public:
  C_FsList();
  C_FsList(const C_FsList&) = delete;
  C_FsList& operator=(const C_FsList&) = delete;
  ~C_FsList();

  // Writes one item (kinds 'd' and 'f'; others write nothing): the number
  // of characters written, -1 when the item could not be written whole.
  int Write(const std::string& name, char kind, const std::string& copyField, const std::string& extra);

  // The version of the list at path: the header's number (200), 100
  // without a header, -1 when it cannot be opened, -2 when it is empty.
  static int GetVersion(const std::string& path);

  // Writes through this file instead of the one LayoutFOpenList creates.
  void SetFile(std::unique_ptr<MFile> file);

  std::string directory = ".";
  std::string listName = "fslist.lst";
  std::unique_ptr<MFile> file;
  // Full source paths of the file items written, in order.
  std::vector<std::string> sourcePaths;
  uint32_t flags = 0;
};

// Sets the DVD root (when dir is not empty) and creates the list file at
// name (a full path); 0 or -1.
int LayoutFOpenList(C_FsList& list, const std::string& dir, const std::string& name);
// Writes the header line; 0 or -1.
int LayoutFPutHeader(C_FsList& list);
// Writes one item; the characters written, or -1 (the write step stops).
int LayoutFAddEntry(C_FsList& list, const std::string& name, char kind, const std::string& copyField,
                    const std::string& extra);
void LayoutFSetFlags(C_FsList& list, uint32_t flags);
void LayoutFCloseList(C_FsList& list);
// The three directory items of VIDEO_TS or AUDIO_TS; 0 or -1.
int AddVideoTsDirectory(C_FsList& list);
int AddAudioTsDirectory(C_FsList& list);
