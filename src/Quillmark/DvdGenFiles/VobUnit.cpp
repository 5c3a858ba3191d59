// VOB unit records (see VobUnit.h); the record is plain data.
#include "VobUnit.h"
