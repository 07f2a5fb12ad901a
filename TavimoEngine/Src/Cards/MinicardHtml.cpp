/*
 * Turns a mini-card into one HTML division. The outer class list sums up the state of the card for
 * styling, and the body holds a section for each short card, or a single substitute section,
 * followed by the list of variants. Texts and addresses are escaped in anchor, which the sections
 * and the list items both go through, while the links themselves come from the CardLinks
 * functions.
 */
#include "MinicardHtml.h"

#include "ArticleHtmlRenderer.h"
#include "CardLinks.h"
#include "SoundEngine.h"

namespace TavimoNamespace {

namespace {

// The templates take their values already escaped.
const wchar_t* const divisionTemplate = L"<div class='%0'>%1</div>";
const wchar_t* const anchorTemplate = L"<a class='%0' href='%1'>%2</a>";
const wchar_t* const listTemplate = L"<ul>%0</ul>";
const wchar_t* const listItemTemplate = L"<li>%0</li>";
const wchar_t* const zoneClass = L"minicard-zone";
const wchar_t* const headingClass = L"minicard-heading";
const wchar_t* const soundClass = L"minicard-sound";
const wchar_t* const translationClass = L"minicard-translation";
const wchar_t* const variantsClass = L"minicard-variants";
const wchar_t* const variantClass = L"minicard-variant";
const int listedVariants = 5;

Zent::CUnicodeString division(const Zent::CUnicodeString& cls, const Zent::CUnicodeString& content) {
  return Zent::SubstParam(divisionTemplate, cls, content);
}

// The class goes in as it is, so callers must pass fixed class names and never dictionary text.
Zent::CUnicodeString anchor(const Zent::CUnicodeString& cls, const Zent::CUnicodeString& address,
                            const Zent::CUnicodeString& text) {
  return Zent::SubstParam(anchorTemplate, cls, EscapeHtmlAttribute(address), EscapeHtmlText(text));
}

Zent::CUnicodeString section(const CShortCard& card) {
  Zent::CUnicodeString heading = anchor(zoneClass, GetZoneLink(card.Languages, card.Name, L"heading"), card.Name);
  // A sound link needs both the archive and the file name; the substitute section of
  // MinicardToHtml sets neither.
  if (!card.SoundArchive.IsEmpty() && !card.SoundName.IsEmpty()) {
    Zent::CUnicodeString cls = soundClass;
    // A missing archive only adds a class; the link is written all the same.
    if (!GetSoundEngine().HasSoundArchive(card.SoundArchive)) cls += L" disabled";
    heading += anchor(cls, GetSoundLink(card.SoundArchive, card.SoundName), Zent::CUnicodeString());
  }
  return division(headingClass, heading) +
         division(translationClass,
                  anchor(zoneClass, GetZoneLink(card.Languages, card.Name, L"translation"), card.Translation));
}

}  // namespace

Zent::CUnicodeString MinicardToHtml(const CMinicard& minicard, const Zent::CUnicodeString& noTranslationText) {
  const bool hasCards = !minicard.ShortCards.IsEmpty();
  const bool hasVariants = !minicard.Variants.IsEmpty();
  Zent::CUnicodeString classes = L"minicard";
  if (hasCards || hasVariants) {
    classes += L" has-translation";
    if (hasVariants) classes += L" has-variants";
    // Only the first short card is compared with the heading that was looked up.
    if (hasCards && minicard.ShortCards[0].Name == minicard.Entry.Heading) classes += L" exact-match";
  }
  // When all suggestions were translated into short cards there are no variants, and this class is
  // not set.
  if (minicard.VariantsAreSuggestions && hasVariants) classes += L" has-suggestions";

  Zent::CUnicodeString body;
  if (hasCards) {
    for (int i = 0; i < minicard.ShortCards.GetSize(); ++i) body += section(minicard.ShortCards[i]);
  } else {
    // With no short card the heading is still shown and linked, with the caller's message in place
    // of a translation.
    CShortCard substitute;
    substitute.Name = minicard.Entry.Heading;
    substitute.Translation = noTranslationText;
    body += section(substitute);
  }
  Zent::CUnicodeString items;
  for (int i = 0; i < minicard.Variants.GetSize() && i < listedVariants; ++i) {
    const CCardEntry& variant = minicard.Variants[i];
    items += Zent::SubstParam(listItemTemplate,
                              anchor(variantClass, GetZoneLink(variant.Language, variant.Heading, L"variant"),
                                     variant.Heading));
  }
  // The list is written even when it has no items, so the fragment keeps the same structure.
  body += division(variantsClass, Zent::SubstParam(listTemplate, items));
  return division(classes, body);
}

}  // namespace TavimoNamespace

