// The video manager files of the generator's driver (see DvdGenFiles.h).
#include "DvdGenFiles.h"

#include "VmgInfo.h"

int CDvdGenFiles::WriteVMG(C_VmgInfo* vmg) {
  if (!vmg) return -1;
  return WriteVmgFiles(*vmg, dvdRoot);
}
