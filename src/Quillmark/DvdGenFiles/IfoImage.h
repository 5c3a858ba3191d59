// C_IfoImage: an IFO file built in memory. The table writers write many
// small records; collecting them here lets the IFO and its backup each go
// to disk in one write.
#pragma once

#include <string>

#include "File.h"

class C_IfoImage : public MFile {
 public:
  int32_t FWrite(const char* buffer, int32_t count) override {
    if (count < 0 || !buffer) return -1;
    mBytes.append(buffer, static_cast<size_t>(count));
    return count;
  }
  const std::string& GetBytes() const { return mBytes; }

  // Creates (or truncates) the file at path and writes the image: 0 or a
  // negative status.
  int WriteTo(const std::string& path) const;

 private:
  std::string mBytes;
};
