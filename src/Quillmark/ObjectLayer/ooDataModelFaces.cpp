// The provider of the disc root that the program installs at start-up.
#include "ooDataModelFaces.h"

#include <atomic>

namespace {

std::atomic<ODVDFace::Provider> gDiscRootProvider{nullptr};

}  // namespace

void ODVDFace::Install(Provider provider) { gDiscRootProvider.store(provider); }

ODVDFace::Provider ODVDFace::Installed() { return gDiscRootProvider.load(); }

ODVDFace* ODVDFace::GetDVD(CZuzDatabaseBase* database) {
  const Provider provider = Installed();
  if (!database || !provider) return nullptr;
  return ooFaceOf<ODVDFace>(provider(database), kODVDClassId);
}
