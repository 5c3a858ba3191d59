// MAction: the base of the older workstation script's navigation objects
// (titles, program chains, programs, cells, overlays and buttons). It adds
// the "Visible" flag to the element base; the flag is kept with the object
// and read by no later step.
#pragma once

#include <cstdint>

#include "MElement.h"

class CSGIScriptFile;

// The action base answers IsAction false itself; every action class built
// on it answers true.
class MAction : public MElement {
 public:
  // "Visible" after "IconPosition".
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;
  bool IsVisible() const { return mVisible; }

 protected:
  explicit MAction(int32_t elementKind) : MElement(elementKind) {}

 private:
  bool mVisible = true;
};
