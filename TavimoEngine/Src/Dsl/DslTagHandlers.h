// What each DSL tag does to the formatting state of the text after it: one
// handler per tag id, checking where the tag may stand and its extension and
// parameters, then setting or clearing its attribute in the current block.
#ifndef TAVIMOENGINE_DSLTAGHANDLERS_H
#define TAVIMOENGINE_DSLTAGHANDLERS_H

#include "Array.h"
#include "CardData.h"
#include "DslTags.h"
#include "MessageNames.h"

namespace TavimoNamespace {

// Base of all tag handlers. An object holds fixed facts about one tag id and no state of the text,
// so Process and IsClosed work purely on the block passed in.
class CTagHandler {
 public:
  CTagHandler(int tagId, bool opening, bool keepsMark, bool wordDelimiter, int delimiter, int attribute)
      : m_opening(opening), m_keepsMark(keepsMark), m_tagId(tagId), m_wordDelimiter(wordDelimiter),
        m_delimiter(delimiter), m_attribute(attribute) {}
  virtual ~CTagHandler() {}
  // Applies the tag; false with the message set on failure. Changes made
  // before a failure stay: the reader gives the card up anyway.
  virtual bool Process(const CTagInfo& tag, CWordBlock& block, Zent::CUnicodeString& message) const;
  // False only for a closing handler whose tag is still open in the block.
  virtual bool IsClosed(const CWordBlock& block) const;
  // Number of the block attribute the tag switches; an opening handler and its closing handler
  // return the same one.
  virtual int GetAttribute() const = 0;

  bool IsOpening() const { return m_opening; }
  int TagId() const { return m_tagId; }
  // Has to be asked before DelimiterChar, which gives 0 both for a tag that delimits nothing and
  // for a delimiter whose character is 0.
  bool IsWordDelimiter() const { return m_wordDelimiter; }
  int DelimiterChar() const { return m_delimiter; }

 protected:
  // The nesting rules, then the block-boundary mark.
  bool processNesting(const CTagInfo& tag, CWordBlock& block, Zent::CUnicodeString& message) const;
  // Lets the opening and closing classes answer GetAttribute from the constructor's value; the
  // margin classes return a constant instead.
  int attributeField() const { return m_attribute; }

 private:
  bool m_opening;
  // Value written to the block's CBA_Text attribute each time the tag passes the nesting rules.
  bool m_keepsMark;
  int m_tagId;
  bool m_wordDelimiter;
  int m_delimiter;
  int m_attribute;
};

// Opening half of a pair. Process is the complete treatment for a tag without parameters; derived
// classes that accept a parameter check it themselves and then call open.
class COpeningTagHandler : public CTagHandler {
 public:
  COpeningTagHandler(int tagId, bool keepsMark, bool wordDelimiter, int delimiter, int attribute)
      : CTagHandler(tagId, true, keepsMark, wordDelimiter, delimiter, attribute) {}
  bool Process(const CTagInfo& tag, CWordBlock& block, Zent::CUnicodeString& message) const override;
  int GetAttribute() const override { return attributeField(); }

 protected:
  // Nesting, then the double-open test and the attribute.
  bool open(const CTagInfo& tag, CWordBlock& block, Zent::CUnicodeString& message) const;
};

// Closing half of a pair. It must carry the same attribute as its opening handler, otherwise it
// would report a closing tag that stands alone.
class CClosingTagHandler : public CTagHandler {
 public:
  CClosingTagHandler(int tagId, bool keepsMark, bool wordDelimiter, int delimiter, int attribute)
      : CTagHandler(tagId, false, keepsMark, wordDelimiter, delimiter, attribute) {}
  bool Process(const CTagInfo& tag, CWordBlock& block, Zent::CUnicodeString& message) const override;
  bool IsClosed(const CWordBlock& block) const override;
  int GetAttribute() const override { return attributeField(); }
};

// Behaves as a plain opening tag. What sets sound apart comes from the constructor arguments: the
// text mark is switched off and the attribute is CBA_Multimedia.
class COpeningSoundTagHandler : public COpeningTagHandler {
 public:
  using COpeningTagHandler::COpeningTagHandler;
};

// Behaves as a plain closing tag; its constructor arguments switch the text mark on again after
// the file name.
class CClosingSoundTagHandler : public CClosingTagHandler {
 public:
  using CClosingTagHandler::CClosingTagHandler;
};

// Opening tag with an optional colour name. It owns the sorted colour table, which is filled in
// the constructor and not changed afterwards, so lookups may be repeated freely.
class COpeningColorTagHandler : public COpeningTagHandler {
 public:
  COpeningColorTagHandler(int tagId, bool keepsMark, bool wordDelimiter, int delimiter, int attribute);
  bool Process(const CTagInfo& tag, CWordBlock& block, Zent::CUnicodeString& message) const override;
  // 0x00BBGGRR, or false for a name not in the table (case ignored).
  bool FindColor(const Zent::CUnicodeString& name, DWORD& color) const;
  // With ColorName this lets a caller list the known colours in sorted order, using indexes from 0
  // to ColorCount() - 1.
  int ColorCount() const { return m_colors.GetSize(); }
  const Zent::CUnicodeString& ColorName(int index) const { return m_colors[index].name; }

 private:
  // One entry of the search table; the value already has red in its low byte, unlike the source
  // table.
  struct CColor {
    Zent::CUnicodeString name;
    DWORD value;
  };
  // Sorted by name without regard to case; FindColor depends on that order.
  Zent::CArray<CColor> m_colors;
};

// Closing tag that also puts the block's colour back to 0.
class CClosingColorTagHandler : public CClosingTagHandler {
 public:
  using CClosingTagHandler::CClosingTagHandler;
  bool Process(const CTagInfo& tag, CWordBlock& block, Zent::CUnicodeString& message) const override;
};

// Opening tag of a translation, example or comment zone, refused within a non-indexed span.
class COpeningIndexZoneTagHandler : public COpeningTagHandler {
 public:
  using COpeningTagHandler::COpeningTagHandler;
  bool Process(const CTagInfo& tag, CWordBlock& block, Zent::CUnicodeString& message) const override;
};

// Closing tag of such a zone, refused while a non-indexed span is still open inside it.
class CClosingIndexZoneTagHandler : public CClosingTagHandler {
 public:
  using CClosingTagHandler::CClosingTagHandler;
  bool Process(const CTagInfo& tag, CWordBlock& block, Zent::CUnicodeString& message) const override;
};

// Opening tag of a non-indexed span, allowed only while one of the index zones is open.
class COpeningNonIndexedTagHandler : public COpeningTagHandler {
 public:
  using COpeningTagHandler::COpeningTagHandler;
  bool Process(const CTagInfo& tag, CWordBlock& block, Zent::CUnicodeString& message) const override;
};

// Opening tag of a reference, with an optional dict parameter naming the dictionary in at most 255
// ASCII characters.
class COpeningReferenceTagHandler : public COpeningTagHandler {
 public:
  using COpeningTagHandler::COpeningTagHandler;
  bool Process(const CTagInfo& tag, CWordBlock& block, Zent::CUnicodeString& message) const override;
};

// Opening tag whose single parameter, name or id, is required and selects the language of the text
// that follows.
class COpeningLanguageTagHandler : public COpeningTagHandler {
 public:
  using COpeningTagHandler::COpeningTagHandler;
  bool Process(const CTagInfo& tag, CWordBlock& block, Zent::CUnicodeString& message) const override;
};

// Closing tag that also puts the block's language back to 0.
class CClosingLanguageTagHandler : public CClosingTagHandler {
 public:
  using CClosingTagHandler::CClosingTagHandler;
  bool Process(const CTagInfo& tag, CWordBlock& block, Zent::CUnicodeString& message) const override;
};

// Opening tag that is refused while superscript is open.
class COpeningSubscriptTagHandler : public COpeningTagHandler {
 public:
  using COpeningTagHandler::COpeningTagHandler;
  bool Process(const CTagInfo& tag, CWordBlock& block, Zent::CUnicodeString& message) const override;
};

// Opening tag that is refused while subscript is open.
class COpeningSuperScriptTagHandler : public COpeningTagHandler {
 public:
  using COpeningTagHandler::COpeningTagHandler;
  bool Process(const CTagInfo& tag, CWordBlock& block, Zent::CUnicodeString& message) const override;
};

// Derives from CTagHandler directly, because a margin tag may follow another without a closing tag
// and the double-open test of COpeningTagHandler would refuse that.
class COpeningMarginTagHandler : public CTagHandler {
 public:
  COpeningMarginTagHandler(int tagId, bool keepsMark, bool wordDelimiter, int delimiter)
      : CTagHandler(tagId, true, keepsMark, wordDelimiter, delimiter, CBA_Margin) {}
  bool Process(const CTagInfo& tag, CWordBlock& block, Zent::CUnicodeString& message) const override;
  int GetAttribute() const override { return CBA_Margin; }
};

// Derives from CTagHandler directly, so it may stand alone. The inherited IsClosed returns true,
// so a margin left open is not reported as unclosed.
class CClosingMarginTagHandler : public CTagHandler {
 public:
  CClosingMarginTagHandler(int tagId, bool keepsMark, bool wordDelimiter, int delimiter)
      : CTagHandler(tagId, false, keepsMark, wordDelimiter, delimiter, CBA_Margin) {}
  bool Process(const CTagInfo& tag, CWordBlock& block, Zent::CUnicodeString& message) const override;
  int GetAttribute() const override { return CBA_Margin; }
};

// Owns one handler per tag id and deletes them with itself. Initialize must be called before Get
// is of use.
class CTagHandlers {
 public:
  CTagHandlers();
  ~CTagHandlers();
  // May be called again; the old handlers are deleted and new ones are made.
  void Initialize(const CTagDescription& description);
  // Null for id 0 and ids outside the table.
  const CTagHandler* Get(int tagId) const;

 private:
  // Private so that the table is not copied: two copies would delete the same handlers.
  CTagHandlers(const CTagHandlers&);
  CTagHandlers& operator=(const CTagHandlers&);
  // Indexed by tag id; slot 0 stays null.
  CTagHandler* m_handlers[TagTableSize];
};

// Defined in DslTagHandlers.cpp and declared here so that other code can refer to the same
// messages.
extern Zent::CMessageName MSG_DSL_TAG_NAME_EXTENSION_PROHIBITED;
extern Zent::CMessageName MSG_DSL_TAG_MUST_HAVE_NO_PARAMETERS;
extern Zent::CMessageName MSG_DSL_TAG_INSIDE_MULTIMEDIA;
extern Zent::CMessageName MSG_DSL_TAG_INSIDE_REFERENCE;
extern Zent::CMessageName MSG_DSL_TAG_INSIDE_URL;
extern Zent::CMessageName MSG_DSL_TAG_INSIDE_TRANSCRIPTION;
extern Zent::CMessageName MSG_DSL_DOUBLE_OPEN_TAG;
extern Zent::CMessageName MSG_DSL_ALONE_CLOSE_TAG;
extern Zent::CMessageName MSG_DSL_TAG_MAY_HAVE_ONLY_ONE_PARAMETER;
extern Zent::CMessageName MSG_DSL_UNKNOWN_NAME_OF_TAG_PARAMETER;
extern Zent::CMessageName MSG_DSL_UNKNOWN_COLOR_NAME;
extern Zent::CMessageName MSG_DSL_ILLEGAL_TAG_NAME_EXTENSION;
extern Zent::CMessageName MSG_DSL_TOO_LARGE_MARGIN;
extern Zent::CMessageName MSG_DSL_TAG_CANT_BE_IN_NON_INDEX_ZONE;
extern Zent::CMessageName MSG_DSL_TAG_MUST_BE_IN_INDEX_ZONE;
extern Zent::CMessageName MSG_DSL_WRONG_TAG_PARAMETER_NAME;
extern Zent::CMessageName MSG_DSL_TOO_LONG_DICTIONARY_NAME;
extern Zent::CMessageName MSG_DSL_NOT_ASCII_DICTIONARY_NAME;
extern Zent::CMessageName MSG_DSL_NO_TAG_PARAMETERS;
extern Zent::CMessageName MSG_DSL_NOT_SUPPORTED_LANGUAGE;
extern Zent::CMessageName MSG_DSL_LANGUGE_ID_IS_NOT_NUMBER;
extern Zent::CMessageName MSG_DSL_NOT_SUPPORTED_LANGUAGE_ID;
extern Zent::CMessageName MSG_DSL_USER_LANGUGE_ID_NOT_SUPPORTED;
extern Zent::CMessageName MSG_DSL_TAG2_CANT_BE_IN_TAG1_ZONE;

}  // namespace TavimoNamespace

#endif
