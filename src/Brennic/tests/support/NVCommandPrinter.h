// libdvdnav's command printer (vm_print_mnemonic, from the static archive
// libdvdnav.a) as an outside judge of navigation command words: what it
// prints for a word. Tests that use it link the archive and define
// QM_HAVE_DVDNAV=1; without it the printer is not declared.
#pragma once

#if QM_HAVE_DVDNAV
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

extern "C" {
#include <dvdread/ifo_types.h>
void vm_print_mnemonic(vm_cmd_t* command);
}

// The printer writes to the standard error stream, so that file
// descriptor points at a temporary file during the call.
class NVCommandPrinter {
 public:
  NVCommandPrinter() : mFile(std::tmpfile()) {}
  ~NVCommandPrinter() {
    if (mFile) std::fclose(mFile);
  }
  NVCommandPrinter(const NVCommandPrinter&) = delete;
  NVCommandPrinter& operator=(const NVCommandPrinter&) = delete;
  bool Ready() const { return mFile != nullptr; }

  std::string Print(const std::array<uint8_t, 8>& word) {
    vm_cmd_t command;
    std::memcpy(command.bytes, word.data(), 8);
    const int fd = fileno(mFile);
    const off_t start = lseek(fd, 0, SEEK_END);
    std::fflush(stderr);
    const int saved = dup(2);
    dup2(fd, 2);
    vm_print_mnemonic(&command);
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    const off_t end = lseek(fd, 0, SEEK_END);
    std::string text(static_cast<size_t>(end - start), '\0');
    if (pread(fd, text.data(), text.size(), start) != static_cast<ssize_t>(text.size())) return "(unread)";
    return text;
  }

 private:
  std::FILE* mFile;
};
#endif
