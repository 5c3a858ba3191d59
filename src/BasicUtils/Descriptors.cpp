// Descriptors: see Descriptors.h.
#include "Descriptors.h"

#include <unistd.h>

#include <algorithm>

// Sorting puts consecutive numbers side by side, and dropping duplicates keeps a number from being
// closed twice, when another thread may already have been given it again. The list {7, 4, 5, 5}
// becomes 4, 5, 7: one call closes 4 to 5, a plain close ends 7.
void CloseDescriptors(std::vector<int>& descriptors) {
  std::sort(descriptors.begin(), descriptors.end());
  descriptors.erase(std::unique(descriptors.begin(), descriptors.end()), descriptors.end());
  for (size_t first = 0; first < descriptors.size();) {
    size_t last = first;
    while (last + 1 < descriptors.size() && descriptors[last + 1] == descriptors[last] + 1) ++last;
    const unsigned low = static_cast<unsigned>(descriptors[first]);
    const unsigned high = static_cast<unsigned>(descriptors[last]);
    // A system without the call closes them one by one.
    if (last == first || ::close_range(low, high, 0) != 0) {
      for (size_t k = first; k <= last; ++k) ::close(descriptors[k]);
    }
    first = last + 1;
  }
  descriptors.clear();
}
