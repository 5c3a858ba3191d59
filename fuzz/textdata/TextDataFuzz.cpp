// The fuzz target over the text data file of the video manager: the input
// is read as a text data file into the text data manager, whose language
// units are laid out and written; what a manager that lays out writes must
// be exactly its size.
#include "FuzzSupport.h"

#include "IfoImage.h"
#include "TextMgrInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = qmfuzz::Put("text.txt", data, size);
  C_TextMgrInfo manager;
  if (manager.UploadFromDB(path) != 0 || manager.SetAddress() != 0) return 0;
  C_IfoImage image;
  const int written = manager.Write(image);
  if (written != manager.GetSize() || image.GetBytes().size() != static_cast<size_t>(written)) abort();
  return 0;
}
