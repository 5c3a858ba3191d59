// The colour cells' services record and the working default of its
// member.
#include "ColorCellsUiServices.h"

#include "ColorConversionDialog.h"

SColorCellsUiServices::SColorCellsUiServices()
    : CServiceRecord("colorCellsUi"),
      runConversionDialog(this, "runConversionDialog",
                          [](CColorConversionDialog& dialog) { return dialog.exec() == QDialog::Accepted; }) {
}

SColorCellsUiServices& ColorCellsUiServices() {
  static SColorCellsUiServices services;
  return services;
}
