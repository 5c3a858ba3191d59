// The simulator's source of random numbers (see the header).
#include "NavigationRandom.h"

CNavigationRandom::CNavigationRandom() : mEngine(std::random_device{}()) {}
