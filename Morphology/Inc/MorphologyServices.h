// What the text services use of the morphology engine: the session, its
// per-language processors and their support levels. The morphology subsystem
// defines these; tests of the users run against the double in
// Morphology/Tests/Contract/MorphoSessionDouble.h.
#ifndef MORPHOLOGY_MORPHOLOGYSERVICES_H
#define MORPHOLOGY_MORPHOLOGYSERVICES_H

#include "Array.h"
#include "FastArray.h"
#include "Object.h"
#include "UnicodeString.h"
#include "WinTypes.h"

namespace Morphology {

class ILanguageProcessor;
class IEnumWordForms;

// What fits a language best: its level (0-4) and the language that has it.
struct CLanguageSupport {
  DWORD Level;
  WORD Language;
};

struct CWordFormRecord;

// Asked about each word a compilation would leave out: reason 0 longer
// than a stem may be, 1 not written in the language's code page. True
// keeps the word.
class IRejectedWordCallback {
 public:
  virtual bool KeepWord(const CWordFormRecord& word, int reason) = 0;

 protected:
  ~IRejectedWordCallback() {}
};

class IEngine : public virtual Zent::IObject {
 public:
  // Shuts down what a previous Init loaded, keeps a copy of the folders and
  // finds the language dictionaries in them.
  virtual void Init(const Zent::CArray<Zent::CUnicodeString>& folders) = 0;
  // Empties the folder list and releases the shared per-language data.
  virtual void Deinit() = 0;
  virtual void GetSupportedLanguages(int minimumLevel, Zent::CFastArray<unsigned short, 1>& languages) = 0;
  // 0 no row, 1 no standard dictionary, 2 files missing, 3 or 4 usable.
  virtual DWORD GetSupportLevel(LANGID language) = 0;
  virtual Zent::CUnicodeString GetDictionaryBaseName(LANGID language) = 0;
  virtual void GetBestSupportLevel(LANGID language, CLanguageSupport& support) = 0;
  // The language's processor, loaded, from the process-wide cache.
  virtual Zent::CPtr<ILanguageProcessor> CreateLanguageProcessor(LANGID language) = 0;
  // A new loaded processor over exactly these files; not cached.
  virtual Zent::CPtr<ILanguageProcessor> CreateLanguageProcessorForFiles(LANGID language,
                                                                         const Zent::CUnicodeString& modelPath,
                                                                         const Zent::CUnicodeString& dictionaryPath,
                                                                         const Zent::CUnicodeString& extensionPath) = 0;
  virtual void ConvertDictionary() = 0;
  virtual int CompileDictionary(LANGID language, IEnumWordForms* source, DWORD flags,
                                const Zent::CUnicodeString& targetPath, IRejectedWordCallback* rejected,
                                int caseMode) = 0;
  virtual void GetFolders(Zent::CArray<Zent::CUnicodeString>& folders) = 0;
  virtual void SetFolders(const Zent::CArray<Zent::CUnicodeString>& folders) = 0;
  virtual Zent::CUnicodeString GetExtensionFolder() = 0;
  virtual void SetExtensionFolder(const Zent::CUnicodeString& folder) = 0;
  virtual void GetExtensionDictionaries(Zent::CArray<Zent::CUnicodeString>& paths) = 0;
  virtual void GetStandardDictionaries(LANGID language, Zent::CArray<Zent::CUnicodeString>& paths) = 0;
  virtual int HasStandardDictionary(LANGID language) = 0;
};

}  // namespace Morphology

// A new session with no folders, held once.
Zent::CPtr<Morphology::IEngine> CreateMorphoSession();

#endif
