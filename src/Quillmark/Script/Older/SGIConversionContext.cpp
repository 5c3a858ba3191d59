// The published context of the running older-script conversion.
#include "SGIConversionContext.h"

#include <mutex>

namespace {

// Holds what the running conversion shares. A null root means that none runs, and the maps are
// then null too. The lock covers these three pointers, not the contents of what they point to.
struct SSGIPublishedContext {
  std::mutex lock;
  MVolManager* root = nullptr;
  SGIElementNameMap* names = nullptr;
  SGIHighlightMap* highlights = nullptr;
};

// A local static is built on the first call, and the language makes that safe between threads.
SSGIPublishedContext& PublishedSGIContext() {
  static SSGIPublishedContext context;
  return context;
}

}  // namespace

MVolManager* GetSGIScriptRoot() {
  SSGIPublishedContext& context = PublishedSGIContext();
  std::lock_guard<std::mutex> hold(context.lock);
  return context.root;
}

SGIElementNameMap* GetSGIElementNameMap() {
  SSGIPublishedContext& context = PublishedSGIContext();
  std::lock_guard<std::mutex> hold(context.lock);
  return context.names;
}

SGIHighlightMap* GetSGIHighlightMap() {
  SSGIPublishedContext& context = PublishedSGIContext();
  std::lock_guard<std::mutex> hold(context.lock);
  return context.highlights;
}

bool SetSGIScriptRoot(MVolManager* root, SGIElementNameMap* names, SGIHighlightMap* highlights) {
  SSGIPublishedContext& context = PublishedSGIContext();
  std::lock_guard<std::mutex> hold(context.lock);
  // Even the same root is refused a second time; a null root passes and clears.
  if (root && context.root) return false;
  context.root = root;
  context.names = root ? names : nullptr;
  context.highlights = root ? highlights : nullptr;
  return true;
}

// The maps are declared before mPublished, so they are already built when their addresses are
// published.
CSGIConversionContext::CSGIConversionContext(MVolManager& root)
    : mPublished(SetSGIScriptRoot(&root, &mElementNames, &mHighlights)) {}

CSGIConversionContext::~CSGIConversionContext() {
  // A refused context must not clear here: it would end the other conversion's publication.
  if (mPublished) SetSGIScriptRoot(nullptr);
}
