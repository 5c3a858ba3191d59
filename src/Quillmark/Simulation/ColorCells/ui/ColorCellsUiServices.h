// The colour cells' services record: how the colour conversion cell runs
// its dialog. Its member has a working default, which tests replace.
#pragma once

#include <functional>

#include "Services.h"

class CColorConversionDialog;

struct SColorCellsUiServices : CServiceRecord {
  SColorCellsUiServices();

  // Runs the "Color Conversion" dialog modally; true on OK (a working
  // default here: the dialog's own modal loop).
  TService<std::function<bool(CColorConversionDialog& dialog)>> runConversionDialog;
};

// The process's record.
SColorCellsUiServices& ColorCellsUiServices();
