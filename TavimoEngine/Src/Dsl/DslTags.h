// The tags of the DSL article markup: the tag table, the parse of the text
// between "[" and "]" into a tag with its name extension and parameters.
#ifndef TAVIMOENGINE_DSLTAGS_H
#define TAVIMOENGINE_DSLTAGS_H

#include "Array.h"
#include "MessageNames.h"
#include "UnicodeString.h"

namespace TavimoNamespace {

// Tag ids: an opening tag at an odd id, its closing tag at the next one.
enum TDslTagId {
  DT_None = 0,
  DT_Bold = 1, DT_BoldEnd,
  DT_Italic = 3, DT_ItalicEnd,
  DT_Underline = 5, DT_UnderlineEnd,
  DT_Color = 7, DT_ColorEnd,
  DT_Optional = 9, DT_OptionalEnd,
  DT_Sound = 11, DT_SoundEnd,
  DT_Transcription = 13, DT_TranscriptionEnd,
  DT_Margin = 15, DT_MarginEnd,
  DT_Label = 17, DT_LabelEnd,
  DT_Translation = 19, DT_TranslationEnd,
  DT_Example = 21, DT_ExampleEnd,
  DT_Comment = 23, DT_CommentEnd,
  DT_NotIndexed = 25, DT_NotIndexedEnd,
  DT_Url = 27, DT_UrlEnd,
  DT_Reference = 29, DT_ReferenceEnd,
  DT_Language = 31, DT_LanguageEnd,
  DT_Subscript = 33, DT_SubscriptEnd,
  DT_Superscript = 35, DT_SuperscriptEnd,
  DT_Accent = 37, DT_AccentEnd
};

const int TagTableSize = 39;

struct CTagTableEntry {
  int id;
  Zent::CUnicodeString name;
};

// Entry i has the id i; entry 0 has the empty name.
const CTagTableEntry* GetTagTable();

struct CTagParameter {
  Zent::CUnicodeString name;  // empty for a nameless parameter
  Zent::CUnicodeString value;
  int flag;
  CTagParameter() : flag(0) {}
};

struct CTagInfo {
  int id;
  Zent::CUnicodeString name;
  Zent::CUnicodeString extension;  // the digits right after the name
  Zent::CArray<CTagParameter> parameters;
  Zent::CUnicodeString message;  // the text of the last parse failure
  CTagInfo() : id(0) {}
  void Clear();
};

// A set of 8-bit character codes.
class CCharClass {
 public:
  CCharClass() { Clear(); }
  explicit CCharClass(const char* members);
  void Clear();
  void Add(const CCharClass& other);
  bool Has(unsigned int c) const { return c < 256 && ((m_bits[c >> 5] >> (c & 31)) & 1); }

 private:
  unsigned int m_bits[8];
};

class CTagDescription {
 public:
  CTagDescription() : m_initialized(false) {}
  void Initialize();
  // Index into the sorted names, or -1.
  int FindTag(const Zent::CUnicodeString& name) const;
  // The same for a name of tag name characters only, where no letter has
  // another case to compare.
  int FindTagName(const wchar_t* name, int length) const;
  int GetId(int index) const { return m_sorted[index].id; }

  const CCharClass& TagNameChars() const { return m_nameChars; }
  const CCharClass& TagDigitChars() const { return m_digitChars; }
  const CCharClass& TagChars() const { return m_tagChars; }
  const CCharClass& ParameterNameChars() const { return m_parameterChars; }

 private:
  Zent::CArray<CTagTableEntry> m_sorted;
  // Each sorted name packed into one number that sorts the same way.
  Zent::CArray<unsigned long long> m_keys;
  CCharClass m_nameChars;
  CCharClass m_digitChars;
  CCharClass m_tagChars;
  CCharClass m_parameterChars;
  bool m_initialized;
};

// Parses the text between the brackets; false with info.message set.
bool ParseTag(const CTagDescription& description, const Zent::CUnicodeString& text, CTagInfo& info);
bool parseTagParameters(const CTagDescription& description, const Zent::CUnicodeString& parameters,
                        CTagInfo& info);
// Empties the info and names it after the table entry.
void InitTagInfo(int id, CTagInfo& info);

extern Zent::CMessageName MSG_DSL_TAG_NAME_MISSED;
extern Zent::CMessageName MSG_DSL_PROHIBITED_SYMBOLS_IN_TAG_NAME;
extern Zent::CMessageName MSG_DSL_UNKNOWN_TAG_NAME;
extern Zent::CMessageName MSG_DSL_UNCLOSED_QUOTATION_MARKS_IN_TAG_PARAMETERS_STRING;
extern Zent::CMessageName MSG_DSL_INVALID_FORMAT_OF_TAG_PARAMETERS;
extern Zent::CMessageName MSG_DSL_PROHIBITED_USE_OF_QUOTE_MARKS_IN_TAG_PARAMETER;
extern Zent::CMessageName MSG_DSL_EMPTY_TAG_PARAMETER_NAME;
extern Zent::CMessageName MSG_DSL_PROHIBITED_SYMBOLS_IN_TAG_PARAMETER_NAME;
extern Zent::CMessageName MSG_DSL_EMPTY_TAG_PARAMETER_VALUE;
extern Zent::CMessageName MSG_DSL_INVALID_FORMAT_OF_ONE_TAG_PARAMETER;
extern Zent::CMessageName MSG_DSL_PROHIBITED_SYMBOLS_IN_TAG_PARAMETER_VALUE;

}  // namespace TavimoNamespace

#endif
