// The disc converter's entry, fetched by name by the program.
#include "MorphaneCtrl.h"
#include "PremasterArgs.h"

extern "C" __attribute__((visibility("default"))) int morphanemain(MMorphaneArg* arg) {
  if (!arg) return -1;
  CAppMorphaneCtrl ctrl;
  int status = ctrl.SetArgument(arg);
  if (status == 0) status = ctrl.Prepare();
  if (status == 0) status = ctrl.DoConvert();
  if (status == 0) status = ctrl.Finish();
  // Sources go only once the image and its files are complete.
  if (status == 0) ctrl.DeleteMarkedSources();
  return status;
}
