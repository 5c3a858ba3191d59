// The holder of the running program's version numbers.
#include "VersionControl.h"

CVersionControl* CVersionControl::gVersionControl = nullptr;

CVersionControl::CVersionControl() { gVersionControl = this; }

CVersionControl::~CVersionControl() { gVersionControl = nullptr; }
