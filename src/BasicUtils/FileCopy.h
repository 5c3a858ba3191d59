// Copying a whole file into a new one in the kernel (copy_file_range),
// which lets a file system that can share blocks do so and never brings
// the bytes up to the program.
#pragma once

#include <string>

// Creates target exclusively (it must not exist) and copies the source's
// bytes into it. A file system that cannot copy between the two files in
// the kernel gets a plain read and write of the bytes instead. False, with
// the target removed again, when the source cannot be read or the target
// cannot be made or written; errno then names the fault.
bool CopyFileInKernel(const std::string& source, const std::string& target);
