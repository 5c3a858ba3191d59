// The button link row's display text.
#include "ButtonReferencePropertyEntry.h"

#include "AppEntryKind.h"
#include "OHighlightPlay.h"

QM_DEFINE_APP_ENTRY_KIND(CButtonReferencePropertyEntry)

MString CButtonReferencePropertyEntry::GetDisplayText() {
  // A null link falls through to the value text.
  if (mObject && mObject->IsInstanceOf(kOButtonClassId)) {
    if (auto* button = dynamic_cast<OButton*>(mObject)) {
      MString text;
      // One is added for display, so button number 0 reads "Button 1".
      text.Format(u"Button %d", int32_t(button->GetButtonNumber()) + 1);
      return text;
    }
  }
  return GetValueString();
}
