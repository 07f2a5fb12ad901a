// Forms and lexemes as the rest of the library sees them: a form is one
// reading of a written word, a lexeme a word with all its forms. Both are
// reference counted and made by a language processor.
#ifndef MORPHOLOGY_MORPHOFORMS_H
#define MORPHOLOGY_MORPHOFORMS_H

#include "Array.h"
#include "FastArray.h"
#include "Object.h"
#include "UnicodeString.h"
#include "WinTypes.h"

namespace Morphology {

class IForm;
class ILexeme;
class CInternalForm;

// A grammar value as the rest of the library sees it: one grammeme (or -1)
// per grammar category of the language's model.
class IGrammarValue : public virtual Zent::IObject {
 public:
  virtual int GetCategoriesCount() const = 0;
  virtual Zent::CUnicodeString GetGrammemeName(int c) const = 0;
  virtual Zent::CUnicodeString GetGrammemeDisplayName(int c) const = 0;
  virtual Zent::CUnicodeString GetCategoryName(int c) const = 0;
  virtual void GetGrammemes(Zent::CArray<int>& grammemes) const = 0;
  virtual int GetGrammeme(int c) const = 0;
  virtual void SetGrammeme(int c, int v) = 0;
  virtual int Compare(const IGrammarValue* other) const = 0;
  virtual unsigned int GetHashCode() const = 0;
  ~IGrammarValue() override {}
};

// One part of a form made of other forms: the two parts and two values
// whose meaning the compound forms give.
struct CFormComponent {
  Zent::CPtr<IForm> first;
  Zent::CPtr<IForm> second;
  int value0;
  int value1;
};
typedef Zent::CArray<CFormComponent> CFormComponentArray;

// Where the parts of a compound join in its text: kind 1 with a separator
// character at position (length 1), 0 when the parts are written together.
struct CSeparatorComponent {
  DWORD kind;
  DWORD position;
  DWORD length;
};

// A form as the recognition services report it.
struct CRecognitionVariant {
  CRecognitionVariant() : bonus(0), variantIndex(-1), kind(0), flags(0), cacheMark(0) {}
  int bonus;
  int variantIndex;
  int kind;  // 6 number form, 5 template form, else 0
  Zent::CFastArray<CSeparatorComponent, 1> components;
  Zent::CUnicodeString text;
  DWORD flags;
  BYTE cacheMark;
};

// Form properties.
enum {
  FormPropertyTwoPart = 1,
  FormPropertyCapital = 2,
  FormPropertyNotCompound = 4,
  FormPropertyNumber = 8,
  FormPropertyMixedLanguages = 16,
  FormPropertyUniversal = 64,
  FormPropertyTemplate = 128,
  FormPropertyMarked = 256,
  FormPropertyNoFlagA = 512,
  FormPropertyFlagB = 1024
};

class IForm : public virtual Zent::IObject {
 public:
  // The text in a case type (0-4, or 5 as stored).
  virtual Zent::CUnicodeString GetText(int caseType) = 0;
  // The case types the form can be written in.
  virtual int GetCaseTypes(Zent::CArray<int>& caseTypes) = 0;
  virtual Zent::CPtr<IGrammarValue> GrammarValue() = 0;
  virtual void GetRecognitionVariant(CRecognitionVariant& variant) = 0;
  virtual DWORD GetProperties() = 0;
  // May be null.
  virtual Zent::CPtr<ILexeme> GetLexeme() = 0;
  virtual void GetComponents(DWORD flags, CFormComponentArray& components) = 0;
  virtual Zent::CUnicodeString GetRuleName() = 0;
  virtual bool IsCompositePartOnly() = 0;
  virtual Zent::CUnicodeString GetNormalFormText() = 0;
  // -1.0 when unknown.
  virtual double GetRelativeFrequency() = 0;
  ~IForm() override {}
};

typedef Zent::CArray<Zent::CPtr<CInternalForm> > CInternalFormArray;

// Lexeme types.
enum { LexemeMainDictionary = 0, LexemeExtensionDictionary = 1, LexemeByAnalysis = 2 };

class ILexeme : public virtual Zent::IObject {
 public:
  virtual Zent::CPtr<IForm> GetPrimaryForm() = 0;
  virtual Zent::CUnicodeString GetPrimaryFormText(int caseType) = 0;
  virtual Zent::CPtr<IGrammarValue> GetClassifyingGrammarValue() = 0;
  virtual int GetLexemeType() = 0;
  virtual Zent::CUnicodeString GetParadigmId() = 0;
  virtual int GetParadigmNumber() = 0;
  virtual void GetForms(CInternalFormArray& forms) = 0;
  // A null value gives every form.
  virtual void GetCompatibleForms(const IGrammarValue* value, CInternalFormArray& forms) = 0;
  virtual void GetFormsByGrammarValue(const IGrammarValue* value, CInternalFormArray& forms) = 0;
  virtual Zent::CUnicodeString GetParadigmAsHtml(int option) = 0;
  virtual DWORD GetParadigmFlags() { return 0; }
  ~ILexeme() override {}
};

}  // namespace Morphology

#endif
