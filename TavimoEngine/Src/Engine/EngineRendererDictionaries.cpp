// The renderer's view of the engine's dictionary collection.
#include "ArticleHtmlRenderer.h"
#include "Dictionaries.h"
#include "TavimoEngine.h"

namespace TavimoNamespace {

namespace {

// Keeps no pointer to the collection: each call asks the engine again, so a collection replaced by
// the engine's Reset is picked up at once.
class CEngineRendererDictionaries : public IRendererDictionaries {
 public:
  bool HasDictionary(const Zent::CUnicodeString& name) override {
    return GetEngineDictionaries()->HasDictionary(name);
  }
  Zent::CPtr<IDictionary> Dictionary(const Zent::CUnicodeString& name) override {
    return GetEngineDictionaries()->Dictionary(name);
  }
};

}  // namespace

// Built on the first call; later calls return the same object.
IRendererDictionaries& GetEngineRendererDictionaries() {
  static CEngineRendererDictionaries dictionaries;
  return dictionaries;
}

}  // namespace TavimoNamespace
