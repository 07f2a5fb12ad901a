// The language pair of the text services. Until that header is linked into
// this folder, the same value type is declared here under the same name.
#ifndef TAVIMOENGINE_SHELLLANGUAGEPAIR_H
#define TAVIMOENGINE_SHELLLANGUAGEPAIR_H

#if __has_include("LanguagePair.h")
#include "LanguagePair.h"
#else
#include "WinTypes.h"

struct CLanguagePair {
  WORD HeadingsLanguage;
  WORD ContentsLanguage;

  CLanguagePair() : HeadingsLanguage(0), ContentsLanguage(0) {}
  CLanguagePair(WORD headings, WORD contents) : HeadingsLanguage(headings), ContentsLanguage(contents) {}

  DWORD GetValue() const { return static_cast<DWORD>(HeadingsLanguage) | (static_cast<DWORD>(ContentsLanguage) << 16); }
  bool IsEmpty() const { return GetValue() == 0; }
  bool operator==(const CLanguagePair& other) const { return GetValue() == other.GetValue(); }
  bool operator!=(const CLanguagePair& other) const { return GetValue() != other.GetValue(); }
};

inline unsigned int GetLanguagePairHashKey(const CLanguagePair& pair) {
  return (static_cast<unsigned int>(pair.HeadingsLanguage) << 5) ^ pair.ContentsLanguage;
}
#endif

#endif
