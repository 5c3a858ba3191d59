// CMediaType's format block allocation.
#include "MediaType.h"

#include <new>

// Replaces the format block with zeroed bytes; if memory runs out, the block ends up empty.
bool CMediaType::AllocFormat(size_t bytes) {
  try {
    mFormat.assign(bytes, 0);
  } catch (const std::bad_alloc&) {
    mFormat.clear();
    return false;
  }
  return true;
}
