/*
 * Splits an annotation into sections by language and picks one of them for display. The parser
 * gathers lines into the current section until a marker line, stores what it has and switches
 * language; the end of the text closes the last section.
 */
#include "Annotation.h"

#include "StringsCompare.h"

namespace TavimoNamespace {

namespace {

const Zent::CUnicodeString annotationLanguageKeyword(L"#LANGUAGE");
const LANGID droppedSection = 65535;

void storeSection(AnnotationSections& sections, LANGID language, Zent::CUnicodeString text) {
  text.Trim();
  if (!text.IsEmpty()) sections.Set(language, text);
}

// The runs between carriage returns and line feeds; empty runs vanish.
void splitLines(const Zent::CUnicodeString& text, Zent::CArray<Zent::CUnicodeString>& lines) {
  const int length = text.GetLength();
  int start = 0;
  // Runs one step past the end, so that the last line is closed like the others: "a\r\n\r\nb"
  // gives "a" and "b".
  for (int i = 0; i <= length; ++i) {
    if (i < length && text[i] != L'\r' && text[i] != L'\n') continue;
    if (i > start) lines.Add(text.Mid(start, i - start));
    start = i + 1;
  }
}

}  // namespace

void ParseAnnotationSections(AnnotationSections& sections, const Zent::CUnicodeString& text) {
  sections.DeleteAll();
  Zent::CArray<Zent::CUnicodeString> lines;
  splitLines(text, lines);
  LANGID language = 0;
  Zent::CUnicodeString current;
  const int keywordLength = annotationLanguageKeyword.GetLength();
  for (int i = 0; i < lines.GetSize(); ++i) {
    const Zent::CUnicodeString& line = lines[i];
    const int p = line.Find(annotationLanguageKeyword);
    if (p < 0) {
      if (language != droppedSection) {
        current += line;
        current += L"\r\n";
      }
      continue;
    }
    // Text in front of a marker joins the section being closed only if that section already has
    // some; otherwise it is lost.
    if (p > 0 && !current.IsEmpty()) current += line.Mid(0, p);
    // After an unknown language nothing was gathered, so the blank test in storeSection keeps
    // 65535 out of the map.
    storeSection(sections, language, current);
    current = Zent::CUnicodeString();
    // The character right after the keyword (normally a blank) is skipped.
    const int nameStart = p + keywordLength + 1;
    Zent::CUnicodeString name;
    if (nameStart < line.GetLength()) name = line.Mid(nameStart, line.GetLength() - nameStart);
    // With the marker at 0 the name starts at 9 + 1 = 10, and the quotes around it go here.
    name.ReplaceAll(L"\"", L"");
    language = IsSupportedLanguage(name) ? GetLanguageId(name) : droppedSection;
  }
  storeSection(sections, language, current);
}

Zent::CUnicodeString ChooseAnnotationSection(const AnnotationSections& sections, LANGID language) {
  static const LANGID fallbacks[2] = {0, 1033};
  Zent::CUnicodeString text;
  if (sections.Lookup(language, text)) return text;
  for (int i = 0; i < 2; ++i)
    if (sections.Lookup(fallbacks[i], text)) return text;
  const int first = sections.GetFirst();
  if (first >= 0) return sections.GetValueAt(first);
  return Zent::CUnicodeString();
}

}  // namespace TavimoNamespace
