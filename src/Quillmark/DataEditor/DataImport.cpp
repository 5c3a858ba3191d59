/*
 * Starts the encoding of stills and sub-pictures as tasks through one shared encoder object, which
 * the shell's services hand to the batch import and the two asset functions use directly.
 */
#include "DataImport.h"

#include "BatchCreateDataObjectThread.h"
#include "EncodeStillThread.h"
#include "ShellServices.h"
#include "SubPicEncode.h"

#include "OStill.h"
#include "OSubPic.h"

namespace {

class CDataImportEncoder : public IBatchImportEncoder {
 public:
  void EncodeSubPicture(OSubPic* subPic) override {
    CSubPicEncode encode;
    encode.EncodeInTask(subPic, nullptr);
  }
  void EncodeStill(OStill* still) override { (new CEncodeStillThread(still))->Execute(); }
};

}  // namespace

IBatchImportEncoder& GetDataImportEncoder() {
  static CDataImportEncoder encoder;
  return encoder;
}

// The services keep a plain pointer; it stays valid because the encoder is a function-local
// static.
void InstallDataImportEncoder() { ShellServices().importEncoder = &GetDataImportEncoder(); }

void EncodeStillAsset(ooObj& still) {
  // The cast gives null for an object of another class, so nothing is started.
  if (auto* asset = dynamic_cast<OStill*>(&still)) GetDataImportEncoder().EncodeStill(asset);
}

void EncodeSubPictureAsset(ooObj& subPicture) {
  if (auto* asset = dynamic_cast<OSubPic*>(&subPicture)) GetDataImportEncoder().EncodeSubPicture(asset);
}
