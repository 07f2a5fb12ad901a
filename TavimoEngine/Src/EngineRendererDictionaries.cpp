// The renderer's view of the engine's dictionary collection. The collection
// joins the build on its own; until then the renderer is driven through
// IRendererDictionaries only.
#include "ArticleHtmlRenderer.h"

#if __has_include("Dictionaries.h") && __has_include("TavimoEngine.h")
#include "Dictionaries.h"
#include "TavimoEngine.h"

namespace TavimoNamespace {

namespace {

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

IRendererDictionaries& GetEngineRendererDictionaries() {
  static CEngineRendererDictionaries dictionaries;
  return dictionaries;
}

}  // namespace TavimoNamespace

#endif
