// The user's lookup options, read from the registry once per process: the
// application changes them there, the engine never writes them.
#ifndef TAVIMOENGINE_TRANSLATIONOPTIONS_H
#define TAVIMOENGINE_TRANSLATIONOPTIONS_H

namespace TavimoNamespace {

struct TranslationOptions {
  bool SynchronizeEditWord;
  bool UseMorphology;
  bool ShowMorphologyWhenTranslateOneWord;
};

// The values as the registry holds them now (defaults for missing values
// and for texts that are not booleans).
TranslationOptions ReadTranslationOptions();
// Read on the first call; later calls give the same record.
const TranslationOptions& GetTranslationOptions();

}  // namespace TavimoNamespace

#endif
