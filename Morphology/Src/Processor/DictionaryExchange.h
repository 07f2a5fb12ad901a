// Moving the user's words in and out of the extension dictionary as text:
// the portable dictionary and the source text of a processor.
#ifndef MORPHOLOGY_DICTIONARYEXCHANGE_H
#define MORPHOLOGY_DICTIONARYEXCHANGE_H

#include "DictionarySourceFile.h"
#include "LanguageDictionaries.h"
#include "PortableDictionary.h"

namespace Morphology {

// Writes the extension dictionary's lexemes (for a language without a
// model: its words, then those of its core part).
void ExportPortableDictionary(CLanguageDictionaries& processor, CPortableMorphologicalDictionary& file);
// Reads every line; the lexemes found again by guessing go into the
// extension dictionary, the words of the others are added as words. False
// when a line raised an error (the other lines are imported all the same).
bool ImportPortableDictionary(CLanguageDictionaries& processor, CPortableMorphologicalDictionary& file);
// One line per extension stem that has a primary form.
void ExportDictionarySource(CLanguageDictionaries& processor, CDictionarySourceFile& file);

// Writes the extension dictionary's words as a user word list with the
// mode's encoding bits (TFM_CodePage or TFM_Unicode).
void exportDictionaryToTextFile(CLanguageDictionaries& processor, const Zent::CUnicodeString& path, int mode);

}  // namespace Morphology

#endif
