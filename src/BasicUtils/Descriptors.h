// Descriptors: closing many file descriptors at once.
#pragma once

#include <vector>

// Closes every descriptor of the list and empties it. Descriptors opened
// one after another have consecutive numbers, and one system call closes
// a run of them (a call costs more than the closing of a file it asks
// for); a run is closed whole only where each number in it is in the list,
// so nobody else's descriptor is ever closed.
void CloseDescriptors(std::vector<int>& descriptors);
