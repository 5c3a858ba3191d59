// The encoders the asset designer runs when it must show a still or a
// sub-picture that is not encoded yet (the designerEncoder service,
// SimulationServices.h: the data module's encoders in the program). Both
// run to completion on the calling thread (the user-interface thread,
// which owns the project). Without one nothing is encoded and the
// designer shows what the frame grabber can render without the file.
#pragma once

class OStill;
class OSubPic;

class IDesignerEncoder {
 public:
  virtual ~IDesignerEncoder();
  // The still's encoding task, run at once; the task marks the still.
  virtual void EncodeStill(OStill* still) = 0;
  // The sub-picture's control script written and encoded at once.
  virtual void EncodeSubPicture(OSubPic* subPic) = 0;
};
