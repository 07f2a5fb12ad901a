// A dictionary's annotation in several languages: the sections that
// "#LANGUAGE <name>" lines start, and the choice of one for a language.
#ifndef TAVIMOENGINE_ANNOTATION_H
#define TAVIMOENGINE_ANNOTATION_H

#include "Map.h"
#include "UnicodeString.h"
#include "WinTypes.h"

namespace TavimoNamespace {

// Language 0 holds the text before the first marker.
typedef Zent::CMap<LANGID, Zent::CUnicodeString> AnnotationSections;

// Empties the map, then files each section's trimmed text under its language;
// sections of unknown languages and blank sections are not stored.
void ParseAnnotationSections(AnnotationSections& sections, const Zent::CUnicodeString& text);

// The requested language, else language 0, else English, else the first
// section the map yields; "" for an empty map.
Zent::CUnicodeString ChooseAnnotationSection(const AnnotationSections& sections, LANGID language);

}  // namespace TavimoNamespace

#endif
