/*
 * Applies one parsed tag to a CWordBlock: checks its extension, parameters and position, then
 * records its effect as an attribute flag and, for some tags, a colour, margin, language or
 * dictionary name. CTagHandlers builds the handlers and hands them out by tag id, so Get finds
 * nothing until Initialize has run. Process usually goes from the extension and parameter checks
 * through processNesting to the tag's own attribute and value. State between tags lives in the
 * block alone, so one handler object can serve any number of blocks. A refused tag gives false and
 * a message text.
 */
#include "DslTagHandlers.h"

#include "Assert.h"
#include "MessageTexts.h"
#include "StringsCompare.h"

namespace TavimoNamespace {

// The number after each name matches how many texts the fail calls below put into that message, so
// the two have to change together.
ZENT_MESSAGE(MSG_DSL_TAG_NAME_EXTENSION_PROHIBITED, 1);
ZENT_MESSAGE(MSG_DSL_TAG_MUST_HAVE_NO_PARAMETERS, 1);
ZENT_MESSAGE(MSG_DSL_TAG_INSIDE_MULTIMEDIA, 0);
ZENT_MESSAGE(MSG_DSL_TAG_INSIDE_REFERENCE, 0);
ZENT_MESSAGE(MSG_DSL_TAG_INSIDE_URL, 0);
ZENT_MESSAGE(MSG_DSL_TAG_INSIDE_TRANSCRIPTION, 0);
ZENT_MESSAGE(MSG_DSL_DOUBLE_OPEN_TAG, 1);
ZENT_MESSAGE(MSG_DSL_ALONE_CLOSE_TAG, 1);
ZENT_MESSAGE(MSG_DSL_TAG_MAY_HAVE_ONLY_ONE_PARAMETER, 1);
ZENT_MESSAGE(MSG_DSL_UNKNOWN_NAME_OF_TAG_PARAMETER, 0);
ZENT_MESSAGE(MSG_DSL_UNKNOWN_COLOR_NAME, 1);
ZENT_MESSAGE(MSG_DSL_ILLEGAL_TAG_NAME_EXTENSION, 1);
ZENT_MESSAGE(MSG_DSL_TOO_LARGE_MARGIN, 1);
ZENT_MESSAGE(MSG_DSL_TAG_CANT_BE_IN_NON_INDEX_ZONE, 1);
ZENT_MESSAGE(MSG_DSL_TAG_MUST_BE_IN_INDEX_ZONE, 1);
ZENT_MESSAGE(MSG_DSL_WRONG_TAG_PARAMETER_NAME, 2);
ZENT_MESSAGE(MSG_DSL_TOO_LONG_DICTIONARY_NAME, 1);
ZENT_MESSAGE(MSG_DSL_NOT_ASCII_DICTIONARY_NAME, 1);
ZENT_MESSAGE(MSG_DSL_NO_TAG_PARAMETERS, 0);
ZENT_MESSAGE(MSG_DSL_NOT_SUPPORTED_LANGUAGE, 1);
ZENT_MESSAGE(MSG_DSL_LANGUGE_ID_IS_NOT_NUMBER, 1);
ZENT_MESSAGE(MSG_DSL_NOT_SUPPORTED_LANGUAGE_ID, 1);
ZENT_MESSAGE(MSG_DSL_USER_LANGUGE_ID_NOT_SUPPORTED, 0);
ZENT_MESSAGE(MSG_DSL_TAG2_CANT_BE_IN_TAG1_ZONE, 2);

namespace {

// Returns false so that a check can set the message and leave its caller in a single return
// statement.
bool fail(Zent::CUnicodeString& message, const Zent::CMessageName& id) {
  message = Zent::GetMessageText(id);
  return false;
}

bool fail(Zent::CUnicodeString& message, const Zent::CMessageName& id, const Zent::CUnicodeString& p0) {
  message = Zent::FormatMessageText(id, p0);
  return false;
}

bool fail(Zent::CUnicodeString& message, const Zent::CMessageName& id, const Zent::CUnicodeString& p0,
          const Zent::CUnicodeString& p1) {
  message = Zent::FormatMessageText(id, p0, p1);
  return false;
}

// Guards tags whose name must stand alone. The opening margin handler does without it, since it
// reads its number from the extension.
bool noExtension(const CTagInfo& tag, Zent::CUnicodeString& message) {
  if (tag.extension.IsEmpty()) return true;
  return fail(message, MSG_DSL_TAG_NAME_EXTENSION_PROHIBITED, tag.name);
}

// Guards tags that take no parameters. The opening colour, reference and language handlers count
// their parameters themselves instead.
bool noParameters(const CTagInfo& tag, Zent::CUnicodeString& message) {
  if (tag.parameters.IsEmpty()) return true;
  return fail(message, MSG_DSL_TAG_MUST_HAVE_NO_PARAMETERS, tag.name);
}

// The parameter as written, for messages.
Zent::CUnicodeString parameterText(const CTagParameter& parameter) {
  // A nameless value is shown without "=", so "red" stays "red", while the name "dict" with the
  // value "X" becomes "dict=X".
  if (parameter.name.IsEmpty()) return parameter.value;
  return parameter.name + L"=" + parameter.value;
}

// True when at least one of the three zones is open. Several can be open together, since each has
// its own attribute and opening one does not test the others.
bool isIndexZoneOpen(const CWordBlock& block) {
  return block.HasAttribute(CBA_Translation) || block.HasAttribute(CBA_Example) ||
         block.HasAttribute(CBA_Comment);
}

// The CSS colour keywords in their gray spellings, as 0xRRGGBB.
struct CColorName {
  const wchar_t* name;
  DWORD rgb;
};
// Row order carries no meaning, because the colour handler's constructor sorts its own copy. Names
// sharing a value, such as aqua and cyan, are separate rows and are both found.
const CColorName colorNames[] = {
    {L"aliceblue", 0xF0F8FF}, {L"antiquewhite", 0xFAEBD7}, {L"aqua", 0x00FFFF}, {L"aquamarine", 0x7FFFD4},
    {L"azure", 0xF0FFFF}, {L"beige", 0xF5F5DC}, {L"bisque", 0xFFE4C4}, {L"black", 0x000000},
    {L"blanchedalmond", 0xFFEBCD}, {L"blue", 0x0000FF}, {L"blueviolet", 0x8A2BE2}, {L"brown", 0xA52A2A},
    {L"burlywood", 0xDEB887}, {L"cadetblue", 0x5F9EA0}, {L"chartreuse", 0x7FFF00}, {L"chocolate", 0xD2691E},
    {L"coral", 0xFF7F50}, {L"cornflower", 0x6495ED}, {L"cornsilk", 0xFFF8DC}, {L"crimson", 0xDC143C},
    {L"cyan", 0x00FFFF}, {L"darkblue", 0x00008B}, {L"darkcyan", 0x008B8B}, {L"darkgoldenrod", 0xB8860B},
    {L"darkgray", 0xA9A9A9}, {L"darkgreen", 0x006400}, {L"darkkhaki", 0xBDB76B}, {L"darkmagenta", 0x8B008B},
    {L"darkolivegreen", 0x556B2F}, {L"darkorange", 0xFF8C00}, {L"darkorchid", 0x9932CC}, {L"darkred", 0x8B0000},
    {L"darksalmon", 0xE9967A}, {L"darkseagreen", 0x8FBC8B}, {L"darkslateblue", 0x483D8B},
    {L"darkslategray", 0x2F4F4F}, {L"darkturquoise", 0x00CED1}, {L"darkviolet", 0x9400D3},
    {L"deeppink", 0xFF1493}, {L"deepskyblue", 0x00BFFF}, {L"dimgray", 0x696969}, {L"dodgerblue", 0x1E90FF},
    {L"firebrick", 0xB22222}, {L"floralwhite", 0xFFFAF0}, {L"forestgreen", 0x228B22}, {L"fuchsia", 0xFF00FF},
    {L"gainsboro", 0xDCDCDC}, {L"ghostwhite", 0xF8F8FF}, {L"gold", 0xFFD700}, {L"goldenrod", 0xDAA520},
    {L"gray", 0x808080}, {L"green", 0x008000}, {L"greenyellow", 0xADFF2F}, {L"honeydew", 0xF0FFF0},
    {L"hotpink", 0xFF69B4}, {L"indianred", 0xCD5C5C}, {L"indigo", 0x4B0082}, {L"ivory", 0xFFFFF0},
    {L"khaki", 0xF0E68C}, {L"lavender", 0xE6E6FA}, {L"lavenderblush", 0xFFF0F5}, {L"lawngreen", 0x7CFC00},
    {L"lemonchiffon", 0xFFFACD}, {L"lightblue", 0xADD8E6}, {L"lightcoral", 0xF08080}, {L"lightcyan", 0xE0FFFF},
    {L"lightgoldenrodyellow", 0xFAFAD2}, {L"lightgray", 0xD3D3D3}, {L"lightgreen", 0x90EE90},
    {L"lightpink", 0xFFB6C1}, {L"lightsalmon", 0xFFA07A}, {L"lightseagreen", 0x20B2AA},
    {L"lightskyblue", 0x87CEFA}, {L"lightslategray", 0x778899}, {L"lightsteelblue", 0xB0C4DE},
    {L"lightyellow", 0xFFFFE0}, {L"lime", 0x00FF00}, {L"limegreen", 0x32CD32}, {L"linen", 0xFAF0E6},
    {L"magenta", 0xFF00FF}, {L"maroon", 0x800000}, {L"mediumaquamarine", 0x66CDAA}, {L"mediumblue", 0x0000CD},
    {L"mediumorchid", 0xBA55D3}, {L"mediumpurple", 0x9370DB}, {L"mediumseagreen", 0x3CB371},
    {L"mediumslateblue", 0x7B68EE}, {L"mediumspringgreen", 0x00FA9A}, {L"mediumturquoise", 0x48D1CC},
    {L"mediumvioletred", 0xC71585}, {L"midnightblue", 0x191970}, {L"mintcream", 0xF5FFFA},
    {L"mistyrose", 0xFFE4E1}, {L"moccasin", 0xFFE4B5}, {L"navajowhite", 0xFFDEAD}, {L"navy", 0x000080},
    {L"oldlace", 0xFDF5E6}, {L"olive", 0x808000}, {L"olivedrab", 0x6B8E23}, {L"orange", 0xFFA500},
    {L"orangered", 0xFF4500}, {L"orchid", 0xDA70D6}, {L"palegoldenrod", 0xEEE8AA}, {L"palegreen", 0x98FB98},
    {L"paleturquoise", 0xAFEEEE}, {L"palevioletred", 0xDB7093}, {L"papayawhip", 0xFFEFD5},
    {L"peachpuff", 0xFFDAB9}, {L"peru", 0xCD853F}, {L"pink", 0xFFC0CB}, {L"plum", 0xDDA0DD},
    {L"powderblue", 0xB0E0E6}, {L"purple", 0x800080}, {L"red", 0xFF0000}, {L"rosybrown", 0xBC8F8F},
    {L"royalblue", 0x4169E1}, {L"saddlebrown", 0x8B4513}, {L"salmon", 0xFA8072}, {L"sandybrown", 0xF4A460},
    {L"seagreen", 0x2E8B57}, {L"seashell", 0xFFF5EE}, {L"sienna", 0xA0522D}, {L"silver", 0xC0C0C0},
    {L"skyblue", 0x87CEEB}, {L"slateblue", 0x6A5ACD}, {L"slategray", 0x708090}, {L"snow", 0xFFFAFA},
    {L"springgreen", 0x00FF7F}, {L"steelblue", 0x4682B4}, {L"tan", 0xD2B48C}, {L"teal", 0x008080},
    {L"thistle", 0xD8BFD8}, {L"tomato", 0xFF6347}, {L"turquoise", 0x40E0D0}, {L"violet", 0xEE82EE},
    {L"wheat", 0xF5DEB3}, {L"white", 0xFFFFFF}, {L"whitesmoke", 0xF5F5F5}, {L"yellow", 0xFFFF00},
    {L"yellowgreen", 0x9ACD32}};

// Red in the low byte.
DWORD toBgr(DWORD rgb) { return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16); }

}  // namespace

// Applies the nesting rules and the text mark but leaves the handler's own attribute alone. The
// classes derived directly from this one replace it and call processNesting themselves.
bool CTagHandler::Process(const CTagInfo& tag, CWordBlock& block, Zent::CUnicodeString& message) const {
  return processNesting(tag, block, message);
}

// Four kinds of span accept nothing but their own closing tag, so at most one of them is open at a
// time. This runs before a handler's double-open or alone-close test, so a second opening tag
// inside such a span is reported as being inside it, not as a double open.
bool CTagHandler::processNesting(const CTagInfo& tag, CWordBlock& block, Zent::CUnicodeString& message) const {
  // Inside these no other tag stands, not even another pair's closing tag.
  if (block.HasAttribute(CBA_Multimedia) && tag.id != DT_SoundEnd) return fail(message, MSG_DSL_TAG_INSIDE_MULTIMEDIA);
  // The closing tag of the open span has to be let through, otherwise the span could never end.
  if (block.HasAttribute(CBA_Reference) && tag.id != DT_ReferenceEnd)
    return fail(message, MSG_DSL_TAG_INSIDE_REFERENCE);
  if (block.HasAttribute(CBA_Url) && tag.id != DT_UrlEnd) return fail(message, MSG_DSL_TAG_INSIDE_URL);
  if (block.HasAttribute(CBA_Transcription) && tag.id != DT_TranscriptionEnd)
    return fail(message, MSG_DSL_TAG_INSIDE_TRANSCRIPTION);
  // Reached only when nesting is in order. The mark is written here, before the callers' later
  // tests, so a tag refused by one of those has already changed it.
  block.SetAttribute(CBA_Text, m_keepsMark);
  return true;
}

bool CTagHandler::IsClosed(const CWordBlock&) const { return true; }

// Expects the caller to have checked extension and parameters. Values such as a colour are stored
// by the caller after this returns true.
bool COpeningTagHandler::open(const CTagInfo& tag, CWordBlock& block, Zent::CUnicodeString& message) const {
  if (!processNesting(tag, block, message)) return false;
  // An attribute is a flag and not a counter, so bold inside bold is refused; otherwise the first
  // closing tag would end both.
  if (block.HasAttribute(GetAttribute())) return fail(message, MSG_DSL_DOUBLE_OPEN_TAG, tag.name);
  block.SetAttribute(GetAttribute(), true);
  return true;
}

// Used as it stands by tags with no value of their own; the index zone, non-indexed, subscript and
// superscript handlers call it first and then add their own test.
bool COpeningTagHandler::Process(const CTagInfo& tag, CWordBlock& block, Zent::CUnicodeString& message) const {
  if (!noExtension(tag, message) || !noParameters(tag, message)) return false;
  return open(tag, block, message);
}

// Tests just this tag's own attribute, not which tag was opened last. Pairs may therefore overlap:
// bold, italic, bold end, italic end is accepted.
bool CClosingTagHandler::Process(const CTagInfo& tag, CWordBlock& block, Zent::CUnicodeString& message) const {
  if (!noExtension(tag, message) || !noParameters(tag, message)) return false;
  if (!processNesting(tag, block, message)) return false;
  // Covers a closing tag with no opening one and a second closing tag in a row, since the first
  // has already cleared the attribute.
  if (!block.HasAttribute(GetAttribute())) return fail(message, MSG_DSL_ALONE_CLOSE_TAG, tag.name);
  block.SetAttribute(GetAttribute(), false);
  return true;
}

// Lets a caller holding the closing handler find out whether its tag is still waiting to be closed
// in this block.
bool CClosingTagHandler::IsClosed(const CWordBlock& block) const { return !block.HasAttribute(GetAttribute()); }

// Fills m_colors in the order FindColor searches. Both compare with CompareNoCase under
// DefaultLanguageId; if either used another comparison, the binary search could miss names that
// are present.
COpeningColorTagHandler::COpeningColorTagHandler(int tagId, bool keepsMark, bool wordDelimiter, int delimiter,
                                                 int attribute)
    : COpeningTagHandler(tagId, keepsMark, wordDelimiter, delimiter, attribute) {
  for (const CColorName& c : colorNames) {
    CColor color;
    color.name = c.name;
    // Converted once here, so lookups return the block's byte order directly: aliceblue 0xF0F8FF
    // is stored as 0xFFF8F0.
    color.value = toBgr(c.rgb);
    // Insertion sort: step back from the end past each name that sorts after the new one, then
    // insert there. A name that compares equal would go behind the earlier one.
    int at = m_colors.GetSize();
    while (at > 0 && CompareNoCase(m_colors[at - 1].name, color.name, DefaultLanguageId) > 0) --at;
    m_colors.InsertAt(at, color);
  }
}

// Binary search over the sorted names. On a miss the color argument keeps the value it had.
bool COpeningColorTagHandler::FindColor(const Zent::CUnicodeString& name, DWORD& color) const {
  int low = 0, high = m_colors.GetSize() - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    // Negative means the middle name sorts before the wanted one, so the search goes on in the
    // upper half.
    const int c = CompareNoCase(m_colors[middle].name, name, DefaultLanguageId);
    if (c == 0) {
      color = m_colors[middle].value;
      return true;
    }
    if (c < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return false;
}

// Accepts no parameter or one nameless colour name. Everything about the parameter is checked
// before open, so an unknown colour leaves the block as it was.
bool COpeningColorTagHandler::Process(const CTagInfo& tag, CWordBlock& block,
                                      Zent::CUnicodeString& message) const {
  if (!noExtension(tag, message)) return false;
  // Stays 0 when the tag names no colour, which is also the value black converts to.
  DWORD color = 0;
  if (tag.parameters.GetSize() > 1) return fail(message, MSG_DSL_TAG_MAY_HAVE_ONLY_ONE_PARAMETER, tag.name);
  if (tag.parameters.GetSize() == 1) {
    const CTagParameter& parameter = tag.parameters[0];
    // A colour is written by itself, as in "c red"; a form such as "name=red" is refused even if
    // the value is a known colour.
    if (!parameter.name.IsEmpty()) return fail(message, MSG_DSL_UNKNOWN_NAME_OF_TAG_PARAMETER);
    if (!FindColor(parameter.value, color)) return fail(message, MSG_DSL_UNKNOWN_COLOR_NAME, parameter.value);
  }
  if (!open(tag, block, message)) return false;
  // Stored after open, so a tag refused for nesting or double opening does not replace the colour
  // in force.
  block.SetColor(color);
  return true;
}

// Returns the colour to 0 once the base class has accepted the tag; a stray closing tag leaves the
// colour alone.
bool CClosingColorTagHandler::Process(const CTagInfo& tag, CWordBlock& block,
                                      Zent::CUnicodeString& message) const {
  if (!CClosingTagHandler::Process(tag, block, message)) return false;
  block.SetColor(0);
  return true;
}

// A translation, example or comment zone cannot start within a non-indexed span. The base call has
// set the zone's attribute by the time this is tested, so it remains set on refusal.
bool COpeningIndexZoneTagHandler::Process(const CTagInfo& tag, CWordBlock& block,
                                          Zent::CUnicodeString& message) const {
  if (!COpeningTagHandler::Process(tag, block, message)) return false;
  if (block.HasAttribute(CBA_NotIndexed)) return fail(message, MSG_DSL_TAG_CANT_BE_IN_NON_INDEX_ZONE, tag.name);
  return true;
}

// The non-indexed span has to be closed before a zone around it. With translation and then
// non-indexed open, closing the translation first fails here.
bool CClosingIndexZoneTagHandler::Process(const CTagInfo& tag, CWordBlock& block,
                                          Zent::CUnicodeString& message) const {
  if (!CClosingTagHandler::Process(tag, block, message)) return false;
  if (block.HasAttribute(CBA_NotIndexed)) return fail(message, MSG_DSL_TAG_CANT_BE_IN_NON_INDEX_ZONE, tag.name);
  return true;
}

// A non-indexed span may begin only inside one of the three index zones. As the zone handlers
// refuse to close while it is open, its closing tag needs no zone test and uses the plain closing
// handler.
bool COpeningNonIndexedTagHandler::Process(const CTagInfo& tag, CWordBlock& block,
                                           Zent::CUnicodeString& message) const {
  if (!COpeningTagHandler::Process(tag, block, message)) return false;
  if (!isIndexZoneOpen(block)) return fail(message, MSG_DSL_TAG_MUST_BE_IN_INDEX_ZONE, tag.name);
  return true;
}

// Takes no parameter or one written dict=name, and keeps the name with the block. The checks come
// before open, so a bad name does not touch the block.
bool COpeningReferenceTagHandler::Process(const CTagInfo& tag, CWordBlock& block,
                                          Zent::CUnicodeString& message) const {
  if (!noExtension(tag, message)) return false;
  Zent::CUnicodeString dictionary;
  if (tag.parameters.GetSize() > 1) return fail(message, MSG_DSL_TAG_MAY_HAVE_ONLY_ONE_PARAMETER, tag.name);
  if (tag.parameters.GetSize() == 1) {
    const CTagParameter& parameter = tag.parameters[0];
    // This message is defined in DslTags.cpp, where the parser uses it for a missing name as well.
    if (parameter.name.IsEmpty()) return fail(message, MSG_DSL_EMPTY_TAG_PARAMETER_NAME, parameterText(parameter));
    if (parameter.name != L"dict")
      return fail(message, MSG_DSL_WRONG_TAG_PARAMETER_NAME, parameterText(parameter), tag.name);
    // The longest name accepted is 255 characters; 256 is already refused.
    if (parameter.value.GetLength() >= 256) return fail(message, MSG_DSL_TOO_LONG_DICTIONARY_NAME, parameter.value);
    if (!IsASCIIStr(parameter.value)) return fail(message, MSG_DSL_NOT_ASCII_DICTIONARY_NAME, parameter.value);
    dictionary = parameter.value;
  }
  if (!open(tag, block, message)) return false;
  // Called with or without a parameter, so a reference that names no dictionary does not pass on
  // the name of an earlier one.
  block.SetStringInfo(dictionary);
  return true;
}

// Needs exactly one parameter, either name= with a language name or id= with a number. Both forms
// end in one LANGID, which is stored only after open accepts the tag.
bool COpeningLanguageTagHandler::Process(const CTagInfo& tag, CWordBlock& block,
                                         Zent::CUnicodeString& message) const {
  if (!noExtension(tag, message)) return false;
  if (tag.parameters.IsEmpty()) return fail(message, MSG_DSL_NO_TAG_PARAMETERS);
  if (tag.parameters.GetSize() > 1) return fail(message, MSG_DSL_TAG_MAY_HAVE_ONLY_ONE_PARAMETER, tag.name);
  const CTagParameter& parameter = tag.parameters[0];
  if (parameter.name.IsEmpty()) return fail(message, MSG_DSL_EMPTY_TAG_PARAMETER_NAME, parameterText(parameter));
  LANGID language = 0;
  if (parameter.name == L"name") {
    // Checked before GetLanguageId is called, so that the lookup runs only for names known to be
    // supported.
    if (!IsSupportedLanguage(parameter.value)) return fail(message, MSG_DSL_NOT_SUPPORTED_LANGUAGE, parameter.value);
    language = GetLanguageId(parameter.value);
  } else if (parameter.name == L"id") {
    int id = 0;
    if (!Zent::StringToInt(parameter.value, id, 10))
      return fail(message, MSG_DSL_LANGUGE_ID_IS_NOT_NUMBER, parameter.value);
    // The upper bound keeps the cast below from dropping high bits: a LANGID has 16 bits, so
    // without it 66569 would turn into 1033 and might pass as a supported language.
    if (id <= 0 || id > 65535) return fail(message, MSG_DSL_NOT_SUPPORTED_LANGUAGE_ID, parameter.value);
    if (id == 27) return fail(message, MSG_DSL_USER_LANGUGE_ID_NOT_SUPPORTED);
    // Numbers from 1 to 26 are translated by GetLangID, while 28 and above are taken as a LANGID
    // directly. So 5 goes through GetLangID and 1033 is used as written.
    language = id <= 26 ? GetLangID(id) : static_cast<LANGID>(id);
    // Tests the result of either route, so a number within range is still refused when no known
    // language stands behind it.
    if (CheckLanguageId(language) == 0) return fail(message, MSG_DSL_NOT_SUPPORTED_LANGUAGE_ID, parameter.value);
  } else {
    return fail(message, MSG_DSL_WRONG_TAG_PARAMETER_NAME, parameterText(parameter), tag.name);
  }
  if (!open(tag, block, message)) return false;
  block.SetLanguage(language);
  return true;
}

// Sets the language back to 0 and not to an earlier one; language tags cannot nest, so there is no
// outer language to return to.
bool CClosingLanguageTagHandler::Process(const CTagInfo& tag, CWordBlock& block,
                                         Zent::CUnicodeString& message) const {
  if (!CClosingTagHandler::Process(tag, block, message)) return false;
  block.SetLanguage(0);
  return true;
}

// Subscript and superscript exclude each other. Each opening handler tests for the other, because
// either of them may come first.
bool COpeningSubscriptTagHandler::Process(const CTagInfo& tag, CWordBlock& block,
                                          Zent::CUnicodeString& message) const {
  if (!COpeningTagHandler::Process(tag, block, message)) return false;
  // The message takes the enclosing tag's name first and the refused tag's name second.
  if (block.HasAttribute(CBA_Superscript))
    return fail(message, MSG_DSL_TAG2_CANT_BE_IN_TAG1_ZONE, GetTagTable()[DT_Superscript].name,
                GetTagTable()[DT_Subscript].name);
  return true;
}

// Mirror of the subscript rule, with the two names in the message swapped to match.
bool COpeningSuperScriptTagHandler::Process(const CTagInfo& tag, CWordBlock& block,
                                            Zent::CUnicodeString& message) const {
  if (!COpeningTagHandler::Process(tag, block, message)) return false;
  if (block.HasAttribute(CBA_Subscript))
    return fail(message, MSG_DSL_TAG2_CANT_BE_IN_TAG1_ZONE, GetTagTable()[DT_Subscript].name,
                GetTagTable()[DT_Superscript].name);
  return true;
}

// The width comes from the digits joined to the tag name, so "m3" gives 3 and a bare "m" gives 0.
// There is no double-open test: a margin tag after another simply replaces the width, without a
// closing tag in between.
bool COpeningMarginTagHandler::Process(const CTagInfo& tag, CWordBlock& block,
                                       Zent::CUnicodeString& message) const {
  if (!noParameters(tag, message)) return false;
  int margin = 0;
  // The extension is converted only if there is one; an empty extension is valid and leaves margin
  // at 0.
  if (!tag.extension.IsEmpty() && !Zent::StringToInt(tag.extension, margin, 10))
    return fail(message, MSG_DSL_ILLEGAL_TAG_NAME_EXTENSION, tag.name + tag.extension);
  if (!processNesting(tag, block, message)) return false;
  // Widths 0 to 9 are accepted, so "m10" is refused with the limit "9" in the message. The range
  // also makes the cast to short lossless.
  if (margin < 0 || margin > 9) return fail(message, MSG_DSL_TOO_LARGE_MARGIN, L"9");
  block.SetMargin(static_cast<short>(margin));
  block.SetAttribute(CBA_Margin, true);
  return true;
}

// Accepted even when no margin is open; it then just sets the width to 0 and clears an attribute
// that is not set. This is the one kind of closing tag without the alone-close test.
bool CClosingMarginTagHandler::Process(const CTagInfo& tag, CWordBlock& block,
                                       Zent::CUnicodeString& message) const {
  if (!noExtension(tag, message) || !noParameters(tag, message)) return false;
  if (!processNesting(tag, block, message)) return false;
  block.SetMargin(0);
  block.SetAttribute(CBA_Margin, false);
  return true;
}

// Null entries let Initialize and the destructor delete every slot without knowing whether it was
// ever filled.
CTagHandlers::CTagHandlers() {
  for (CTagHandler*& handler : m_handlers) handler = 0;
}

CTagHandlers::~CTagHandlers() {
  for (CTagHandler*& handler : m_handlers) {
    delete handler;
    handler = 0;
  }
}

// Builds one handler per tag id. Handlers from an earlier call are deleted first, so pointers
// obtained from Get before a repeated call must not be used after it.
void CTagHandlers::Initialize(const CTagDescription&) {
  for (CTagHandler*& handler : m_handlers) {
    delete handler;
    handler = 0;
  }
  // A separate value is needed because 0 is itself a valid delimiter argument: it makes the tag a
  // word delimiter whose character is 0.
  const int none = -1;  // not a word delimiter
  CTagHandler** h = m_handlers;
  // Relies on a closing tag's id being its opening tag's id plus one, the same layout the name
  // table in DslTags.cpp has.
  auto pair = [&](int id, CTagHandler* opening, CTagHandler* closing) {
    h[id] = opening;
    h[id + 1] = closing;
  };
  auto delimiterOf = [](int d) { return d != none; };
  // Keeps the marker value out of the handler: with none, DelimiterChar gives 0 and
  // IsWordDelimiter gives false.
  auto charOf = [](int d) { return d == none ? 0 : d; };
// Gives both handlers of a pair the same delimiter and attribute, which is what lets the closing
// one find and clear what the opening one set. The closing handler keeps the text mark in every
// pair; only the opening one can be told not to.
#define ZENT_PAIR(id, Open, Close, keepsOpen, d, attribute)                                             \
  pair(id, new Open(id, keepsOpen, delimiterOf(d), charOf(d), attribute),                               \
       new Close(id + 1, true, delimiterOf(d), charOf(d), attribute))
  ZENT_PAIR(DT_Bold, COpeningTagHandler, CClosingTagHandler, true, none, CBA_Bold);
  ZENT_PAIR(DT_Italic, COpeningTagHandler, CClosingTagHandler, true, none, CBA_Italic);
  ZENT_PAIR(DT_Underline, COpeningTagHandler, CClosingTagHandler, true, none, CBA_Underline);
  ZENT_PAIR(DT_Color, COpeningColorTagHandler, CClosingColorTagHandler, true, none, CBA_Color);
  ZENT_PAIR(DT_Optional, COpeningTagHandler, CClosingTagHandler, true, 32, CBA_Optional);
  // A sound file name is no text block.
  ZENT_PAIR(DT_Sound, COpeningSoundTagHandler, CClosingSoundTagHandler, false, 32, CBA_Multimedia);
  ZENT_PAIR(DT_Transcription, COpeningTagHandler, CClosingTagHandler, true, 0, CBA_Transcription);
  ZENT_PAIR(DT_Label, COpeningTagHandler, CClosingTagHandler, true, 0, CBA_Label);
  ZENT_PAIR(DT_Translation, COpeningIndexZoneTagHandler, CClosingIndexZoneTagHandler, true, 0, CBA_Translation);
  ZENT_PAIR(DT_Example, COpeningIndexZoneTagHandler, CClosingIndexZoneTagHandler, true, 0, CBA_Example);
  ZENT_PAIR(DT_Comment, COpeningIndexZoneTagHandler, CClosingIndexZoneTagHandler, true, 0, CBA_Comment);
  ZENT_PAIR(DT_NotIndexed, COpeningNonIndexedTagHandler, CClosingTagHandler, true, 0, CBA_NotIndexed);
  ZENT_PAIR(DT_Url, COpeningTagHandler, CClosingTagHandler, true, 0, CBA_Url);
  ZENT_PAIR(DT_Reference, COpeningReferenceTagHandler, CClosingTagHandler, true, 0, CBA_Reference);
  ZENT_PAIR(DT_Language, COpeningLanguageTagHandler, CClosingLanguageTagHandler, true, 0, CBA_Language);
  ZENT_PAIR(DT_Subscript, COpeningSubscriptTagHandler, CClosingTagHandler, true, none, CBA_Subscript);
  ZENT_PAIR(DT_Superscript, COpeningSuperScriptTagHandler, CClosingTagHandler, true, none, CBA_Superscript);
  ZENT_PAIR(DT_Accent, COpeningTagHandler, CClosingTagHandler, true, none, CBA_Accent);
#undef ZENT_PAIR
  // Built outside the macro because the margin constructors take no attribute; they fix CBA_Margin
  // themselves.
  h[DT_Margin] = new COpeningMarginTagHandler(DT_Margin, true, true, 10);
  h[DT_MarginEnd] = new CClosingMarginTagHandler(DT_MarginEnd, true, true, 10);

  // Checks the finished table. Opening and closing handlers are collected apart, since the two
  // halves of a pair share an attribute by design.
  DWORD openingAttributes = 0, closingAttributes = 0;
  // Starts at 1, as id 0 stands for no tag and its slot remains null.
  for (int id = 1; id < TagTableSize; ++id) {
    // Catches an id that was added to the tag table without a handler, or a handler stored in the
    // wrong slot.
    ZENT_ASSERT(m_handlers[id] != 0 && m_handlers[id]->TagId() == id);
    DWORD& used = m_handlers[id]->IsOpening() ? openingAttributes : closingAttributes;
    // Attribute numbers are used as bit positions, so they have to stay below 32 to fit the DWORD.
    const DWORD bit = 1u << m_handlers[id]->GetAttribute();
    // Two opening tags with one attribute would be reported as double opens of each other, and
    // either closing tag would end both.
    ZENT_ASSERT((used & bit) == 0);
    used |= bit;
  }
}

// The table keeps ownership of the handler; the pointer is good until the next Initialize or the
// destruction of the table.
const CTagHandler* CTagHandlers::Get(int tagId) const {
  if (tagId <= 0 || tagId >= TagTableSize) return 0;
  return m_handlers[tagId];
}

}  // namespace TavimoNamespace
