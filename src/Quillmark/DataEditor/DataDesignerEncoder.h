// The data module's encoders for the asset designer of the simulation
// window: a still's encoding task and a sub-picture's encoder, each run
// to completion on the calling thread when the designer must show the
// asset before it was encoded (the simulation's designerEncoder service
// in the program).
#pragma once

class IDesignerEncoder;

IDesignerEncoder& GetDataDesignerEncoder();
