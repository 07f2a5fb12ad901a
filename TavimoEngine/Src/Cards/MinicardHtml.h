// The mini-card: the pop-up of a word picked in running text, and its HTML
// fragment built from fixed templates.
#ifndef TAVIMOENGINE_MINICARDHTML_H
#define TAVIMOENGINE_MINICARDHTML_H

#include "Array.h"
#include "EngineTypes.h"
#include "UnicodeString.h"

namespace TavimoNamespace {

// At most five variants are listed. Every text from dictionaries and from
// the caller is escaped.
Zent::CUnicodeString MinicardToHtml(const CMinicard& minicard, const Zent::CUnicodeString& noTranslationText);

}  // namespace TavimoNamespace

#endif
