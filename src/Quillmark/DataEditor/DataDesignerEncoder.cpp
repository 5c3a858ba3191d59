// The asset designer's encoders. See DataDesignerEncoder.h.
#include "DataDesignerEncoder.h"

#include "EncodeStillThread.h"
#include "SubPicEncode.h"

#include "DesignerEncoder.h"

namespace {

class CDataDesignerEncoder final : public IDesignerEncoder {
 public:
  void EncodeStill(OStill* still) override {
    // SetWorkerThread(false) comes before Execute so that the encoding runs on the calling thread
    // and is over when this method returns.
    auto* task = new CEncodeStillThread(still);
    task->SetWorkerThread(false);
    task->Execute();
  }
  void EncodeSubPicture(OSubPic* subPic) override {
    CSubPicEncode encode;
    encode.Encode(subPic, nullptr);
  }
};

}  // namespace

IDesignerEncoder& GetDataDesignerEncoder() {
  static CDataDesignerEncoder encoder;
  return encoder;
}
