// The lexical analyser of the phrase search: the next blank-delimited chunk
// of a text cut into the words a language processor recognises (with their
// forms) and the punctuation or unrecognised text around them.
#ifndef MORPHOLOGY_TAVIMOLEXICALANALYSER_H
#define MORPHOLOGY_TAVIMOLEXICALANALYSER_H

#include "Array.h"
#include "LanguageProcessor.h"
#include "MorphoForms.h"
#include "Object.h"
#include "UnicodeSet.h"

namespace Morphology {

class CLanguageData;
struct CLexicalCharacterSets;

enum ELexicalTokenKind { TK_Word = 0, TK_Text = 3, TK_Punctuator = 5, TK_OtherPunctuator = 6 };

// Characters of one chunk; the rest of the text is left to the next analyser.
enum { LexicalChunkMaxLength = 80 };

struct CLexicalToken {
  // Out of line: the processor is only declared here.
  CLexicalToken();
  CLexicalToken(const CLexicalToken&);
  CLexicalToken& operator=(const CLexicalToken&);
  ~CLexicalToken();
  int kind;
  // Set for words and punctuation, empty for text.
  Zent::CPtr<CLanguageData> processor;
  // From the beginning of the analysed text, leading blanks included.
  int start;
  int length;
  // Words only.
  CFormArray forms;
};
typedef Zent::CArray<CLexicalToken> CLexicalTokenArray;

// Asks for the forms of text through the processor's stages (its own forms
// operation unless a test gives it another).
void AskLexicalForms(CLanguageData& processor, const wchar_t* text, DWORD flags, CFormArray& forms);

class CTavimoLexicalAnalyser {
 public:
  // Reads the chunk at the start of text (null: an empty chunk).
  CTavimoLexicalAnalyser(const Zent::CPtr<CLanguageData>& processor, const wchar_t* text, DWORD flags);
  ~CTavimoLexicalAnalyser();

  // Empties tokens, then the chunk's tokens in text order.
  void Analyse(CLexicalTokenArray& tokens);

  int GetLeadingBlanks() const { return m_leadingBlanks; }
  int GetChunkLength() const { return m_length; }
  const wchar_t* GetChunk() const { return m_text; }

 private:
  CTavimoLexicalAnalyser(const CTavimoLexicalAnalyser&);
  CTavimoLexicalAnalyser& operator=(const CTavimoLexicalAnalyser&);

  struct CSpan {
    int start, end;
  };

  void readChunk(const wchar_t* text);
  bool isTrimmable(wchar_t c) const;
  CSpan trimPunctuation(int position) const;
  // The first candidate span with forms, as a word token.
  bool findForm(int start, int end, CLexicalToken& token);
  void getWordSpans(int start, int end, Zent::CArray<CSpan>& spans) const;
  void addNonWordToken(int position, int length, bool afterWord, bool beforeWord);

  wchar_t m_text[LexicalChunkMaxLength + 1];
  int m_length;
  Zent::CPtr<CLanguageData> m_processor;
  // Shared by every analyser of the same language and alphabet.
  Zent::CPtr<const CLexicalCharacterSets> m_sets;
  CLexicalTokenArray m_tokens;
  int m_leadingBlanks;
  DWORD m_flags;
};

// The punctuation symbols the analyser trims from chunks (process-wide).
const Zent::CUnicodeSet& LexicalPunctuationSymbols();

}  // namespace Morphology

#endif
