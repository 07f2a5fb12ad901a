/*
 * Binds three user options to registry values and gives them out as one plain record, either read
 * afresh or from a copy kept since the first request.
 */
#include "TranslationOptions.h"

#include "Setup.h"

namespace TavimoNamespace {

namespace {

const wchar_t* const optionsKey = L"Options\\General";

struct COptionSetups {
  Zent::CSetup<bool> synchronizeEditWord;
  Zent::CSetup<bool> useMorphology;
  Zent::CSetup<bool> showMorphologyWhenTranslateOneWord;
  // With nothing stored, the first two options are on and the third is off.
  COptionSetups()
      : synchronizeEditWord(optionsKey, L"SynchronizeEditWord", Zent::CSetupBase::KindUserSection, true),
        useMorphology(optionsKey, L"UseMorphology", Zent::CSetupBase::KindUserSection, true),
        showMorphologyWhenTranslateOneWord(optionsKey, L"ShowMorphologyWhenTranslateOneWord",
                                           Zent::CSetupBase::KindUserSection, false) {}
};

const COptionSetups& setups() {
  static COptionSetups instance;
  return instance;
}

// This reference has the setups built during static initialisation instead of at the first read.
// Being local to the function, they are also ready if another static initialiser asks earlier.
const COptionSetups& setupsAtLoad = setups();

}  // namespace

TranslationOptions ReadTranslationOptions() {
  TranslationOptions options;
  options.SynchronizeEditWord = setups().synchronizeEditWord.Get();
  options.UseMorphology = setups().useMorphology.Get();
  options.ShowMorphologyWhenTranslateOneWord = setups().showMorphologyWhenTranslateOneWord.Get();
  return options;
}

const TranslationOptions& GetTranslationOptions() {
  // A registry change after this first read is seen only through ReadTranslationOptions.
  static const TranslationOptions options = ReadTranslationOptions();
  return options;
}

}  // namespace TavimoNamespace
