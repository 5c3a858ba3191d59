// The install points of the stream layer's services and their defaults for
// a program of the lower layers alone.
#include "ZuzStreamServices.h"

#include "ZuzError.h"

#include <atomic>

namespace {

class CNoObjectIO final : public IZuzObjectIO {
 public:
  // There is no return statement, so this relies on ZuzThrowError never coming back.
  uint32_t GetMark(const CZuzPersistBase&) override { ZuzThrowError(kZuzErrNoMetaClass); }
  void ReadObject(CZuzPersistBase&, CZuzStream&) override { ZuzThrowError(kZuzErrNoMetaClass); }
  void WriteObject(CZuzPersistBase&, CZuzStream&) override { ZuzThrowError(kZuzErrNoMetaClass); }
};

class CNoKeyIO final : public IZuzKeyIO {
 public:
  void ReadKey(CZuzStream&, TZuzSwizzler<CZuzKeyBase>& out, uint32_t) override {
    // The holder is emptied before the throw, so a caller that catches the error does not go on
    // with the key it held before.
    out.Clear();
    ZuzThrowError(kZuzErrNotDatabase);
  }
  void WriteKeyHeader(CZuzStream&, uint32_t, const CZuzKeyBase&, uint32_t) override {
    ZuzThrowError(kZuzErrNoMetaClass);
  }
  void WriteCompositeHeader(CZuzStream&, uint32_t) override { ZuzThrowError(kZuzErrNoMetaClass); }
  void WritePair(CZuzStream&, const CZuzKeyBase&, const CZuzKeyBase&) override {
    ZuzThrowError(kZuzErrNoMetaClass);
  }
};

class CLowerEnvironment final : public IZuzStreamEnvironment {
 public:
  void Ensure() override {}
  // 2^32 is exact in a float, whereas 4294967295 would round up to it.
  float GetMaxFileLength() override { return 4294967296.0f; }
};

// The defaults are never destroyed either: streams and releases may still
// run while statics are destroyed.
template <typename T>
T& Default() {
  // Each T gets its own static, initialised once even when several threads arrive together.
  static T* made = new T;
  return *made;
}

// Null is set by constant initialisation, before any dynamic initialiser runs, so a service
// installed during another file's static initialisation is not wiped out later.
std::atomic<IZuzObjectIO*> gObjectIO{nullptr};
std::atomic<IZuzKeyIO*> gKeyIO{nullptr};
std::atomic<IZuzStreamEnvironment*> gEnvironment{nullptr};

}  // namespace

IZuzObjectIO::~IZuzObjectIO() = default;
IZuzKeyIO::~IZuzKeyIO() = default;
IZuzStreamEnvironment::~IZuzStreamEnvironment() = default;

// The release store pairs with the acquire load in ZuzObjectIO: a thread that sees the pointer
// also sees the finished object. Null brings the default back.
void ZuzSetObjectIO(IZuzObjectIO* io) { gObjectIO.store(io, std::memory_order_release); }
void ZuzSetKeyIO(IZuzKeyIO* io) { gKeyIO.store(io, std::memory_order_release); }
void ZuzSetStreamEnvironment(IZuzStreamEnvironment* environment) {
  gEnvironment.store(environment, std::memory_order_release);
}

IZuzObjectIO& ZuzObjectIO() {
  // One load into a local keeps the null test and the use on the same pointer, even if another
  // thread installs a service in between.
  IZuzObjectIO* io = gObjectIO.load(std::memory_order_acquire);
  return io ? *io : Default<CNoObjectIO>();
}

IZuzKeyIO& ZuzKeyIO() {
  IZuzKeyIO* io = gKeyIO.load(std::memory_order_acquire);
  return io ? *io : Default<CNoKeyIO>();
}

IZuzStreamEnvironment& ZuzStreamEnvironment() {
  IZuzStreamEnvironment* environment = gEnvironment.load(std::memory_order_acquire);
  return environment ? *environment : Default<CLowerEnvironment>();
}
