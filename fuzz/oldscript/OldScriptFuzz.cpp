// The fuzz target over the older workstation script reader: the input is a
// whole script file (header line included), probed for its kind and read
// through the top-level loop into a probe root whose objects take every
// value form. Reading the same file twice must give the same result and
// the same values.
#include "FuzzSupport.h"

#include "SGIScriptFile.h"
#include "SGIScriptProbe.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string path = qmfuzz::Wide(qmfuzz::Put("old.scp", data, size));
  GetSGIScriptKind(path.c_str());
  sgiprobe::Root first, second;
  int32_t version = 0, kind = 0;
  const int32_t result = sgiprobe::ReadScript(MString(path.c_str()), first, version, kind);
  if (sgiprobe::ReadScript(MString(path.c_str()), second, version, kind) != result) abort();
  if (first.mLog != second.mLog) abort();
  return 0;
}
