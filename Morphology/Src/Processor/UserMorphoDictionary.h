// The user's own words: how a word becomes stems of the extension
// dictionary, and the compilation of a whole word list into a dictionary
// file of one part.
#ifndef MORPHOLOGY_USERMORPHODICTIONARY_H
#define MORPHOLOGY_USERMORPHODICTIONARY_H

#include "EnumWordForms.h"
#include "LanguageDictionaries.h"
#include "MorphologyServices.h"
#include "SourceBuffer.h"

namespace Morphology {

enum {
  // A word longer than this is never added.
  UserWordMaxLength = 80,
  // Without a model a stem is the whole word, and the builder stores at
  // most so many units of it.
  UserStemMaxUnits = 40
};

// Case modes of the add and compile operations.
enum {
  CaseModeImport = 0,  // a lowercase word is stored as mixed case with no capitals
  CaseModeKeep = 1,    // any value but 0 and 2: the case found for the word
  CaseModeBoth = 2     // a mixed-case stem also goes in lowercase
};

// Reasons handed to the rejection callback of the compilation.
enum { RejectedTooLong = 0, RejectedCodePage = 1 };

// The G-paradigm of words that a user adds (none without a model).
DWORD GetNewWordGParadigm(const CLanguageDictionaries& processor);

// Adds the stems of one word to the collector; false when the word is
// refused (too long, not a dictionary word, empty, or without a model
// longer than a stem may be).
bool addWordToSourceBuffer(CLanguageDictionaries& processor, const CWordFormRecord& word, CSourceBuffer& buffer,
                           DWORD gParadigm, int caseMode);

// Writes target as a dictionary of one part of the kind (3 or 7): the
// processor's stems of that kind and the source's words. 2 when every word
// was kept, 1 when at least one was left out. The processor must have no
// model; the target is written in place (the caller chooses the name).
int CompileUserDictionary(CLanguageDictionaries& processor, int kind, int caseMode, IEnumWordForms* source,
                          const Zent::CUnicodeString& target, IRejectedWordCallback* callback);

// The session's compilation: built under a fresh name beside the target
// and renamed over it only when complete, so that a failure leaves the
// previous file in place.
int CompileDictionaryFile(LANGID language, IEnumWordForms* source, DWORD flags, const Zent::CUnicodeString& target,
                          IRejectedWordCallback* callback, int caseMode);

}  // namespace Morphology

#endif
