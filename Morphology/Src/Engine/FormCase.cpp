/*
 * Keeps a three-bit case code for each character of a word and works out from the codes how the
 * word may be written in each case type. The codes come either from a written word or from the
 * case type and capital mask stored with a stem. One action table turns a case type, a code and a
 * position into lower, upper or refusal; both the conversion to a single case type and the factory
 * that grows all variants in one pass rely on it. A factory serves one word: Init for the first
 * character, AddChar for each later one in order, then RemoveDeadVariants before the results are
 * read.
 */
#include "FormCase.h"

#include "Assert.h"
#include "DynamicBitSet.h"
#include "Unicode.h"

namespace Morphology {

namespace {

const LANGID EnglishLanguage = 1033, GreekLanguage = 1032;

// ActionCannot is an ordinary refusal: the text cannot be written in that case type. ActionError
// marks a combination that must not occur, and callers assert on it.
enum { ActionLower = 0, ActionUpper = 1, ActionError = 254, ActionCannot = 255 };

// By ((type x 5 + code) x 2 + c), c = 0 for the first or only position.
const int kActions[60] = {
    0, 0, 0, 0, 1, 1, 254, 0, 0, 0,          // native
    1, 0, 255, 0, 1, 1, 254, 0, 0, 0,        // first capital
    1, 1, 255, 255, 1, 1, 254, 1, 0, 0,      // all capitals
    0, 0, 0, 0, 1, 1, 254, 1, 0, 0,          // mixed
    1, 0, 255, 0, 1, 1, 254, 1, 0, 0,        // first and after dashes
    254, 254, 254, 254, 254, 254, 254, 254, 254, 254};

const wchar_t kDashes[] = {0x002D, 0x00AD, 0x058A, 0x1806, 0x2010, 0x2011, 0x2012, 0x2013, 0x2014,
                           0x2015, 0x301C, 0x3030, 0x30A0, 0xFE31, 0xFE32, 0xFE58, 0xFE63, 0xFF0D, 0};

// Only the first position is told apart; inside and last share a column. Case type 2 (all
// capitals) with code 1 inside a word gives (2 x 5 + 1) x 2 + 1 = 23, where 255 refuses the text.
int action(int caseType, int code, UINT position) {
  int c = (position == CaseModeFirst || position == CaseModeWhole) ? 0 : 1;
  if (caseType < 0 || caseType > 5 || code < 0 || code > 4) return ActionError;
  return kActions[(caseType * 5 + code) * 2 + c];
}

// Characters above U+FFFF have no case here: the tables cover only the
// Basic Multilingual Plane, and their low bits would name another letter.
int charCase(wchar_t c) {
  if (static_cast<DWORD>(c) > 0xFFFF) return CharCaseNone;
  return GetCharCase(c);
}

// Gives c itself when there is no optional accent to drop, so a caller can detect one by comparing
// the result with c.
wchar_t dropAccent(wchar_t c, LANGID language) {
  const wchar_t* dropped = DropOptionalAccent(c, language);
  return dropped != 0 && dropped[0] != 0 ? dropped[0] : c;
}

int textLength(const wchar_t* text) {
  int n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// Produces every case variant of a body in one pass over its characters.
class CCaseTypesFactory {
 public:
  // What a variant does with optional accents, tracked apart for its upper and lower letters. It
  // is undecided until the first such accent is met, and from then on all letters of that case are
  // treated alike.
  enum { StateUndecided = 0, StateDropped = 1, StateKept = 2 };

  // With null texts only the case types are worked out. Both arrays belong to the caller and are
  // emptied by Init.
  CCaseTypesFactory(LANGID language, bool upperOption, bool lowerOption, Zent::CArray<CWideWord>* texts,
                    Zent::CArray<int>& caseTypes)
      : m_language(language), m_upperOption(upperOption), m_lowerOption(lowerOption), m_texts(texts),
        m_caseTypes(caseTypes), m_firstLetterLower(false), m_noAllCapitals(false) {
    for (int i = 0; i < 9; ++i) m_produced[i] = 0;
  }

  // A nonzero required is the character that the variant must show here; a variant that shows
  // another one dies.
  void Init(int code, wchar_t c, wchar_t required) {
    m_caseTypes.SetSize(0);
    if (m_texts) m_texts->SetSize(0);
    ZENT_ASSERT(clone(-1, CaseTypeNative));
    // Only a letter that follows the case type can differ between native and first capital, so for
    // other codes the second variant would repeat the first.
    if (code == CaseCodeFollows) {
      clone(-1, CaseTypeFirstCapital);
      m_firstLetterLower = true;
    }
    ZENT_ASSERT(code != CaseCodeAfterDash);
    for (int i = 0; i < m_caseTypes.GetSize(); ++i) {
      // Without a required character nothing can fail here: first capital exists only for a code
      // that it can raise.
      if (!append(i, code, c, CaseModeFirst, required)) {
        ZENT_ASSERT(required != 0);
        m_dead.Include(i);
      }
    }
  }

  void AddChar(int code, wchar_t c, bool isLast, wchar_t required) {
    for (int i = 0; i < m_caseTypes.GetSize(); ++i) {  // the count grows during the pass
      if (m_dead.Has(i)) continue;
      // Variants are split off only at the letter where their text starts to differ, so "a" gives
      // two variants and "ab" three: ab, Ab, AB. The split comes before this letter is appended,
      // so a source that dies on the letter still leaves its copy, which the same loop reaches
      // later and extends.
      if (code == CaseCodeFollows || code == CaseCodeAfterDash) {
        int type = m_caseTypes[i];
        // The source must be the variant whose text so far equals the all-capitals one: first
        // capital if the word began with a lower letter, otherwise native.
        if (!m_noAllCapitals && ((!m_firstLetterLower && type == CaseTypeNative) ||
                                 (m_firstLetterLower && type == CaseTypeFirstCapital)))
          clone(i, CaseTypeAllCapitals);
        // A letter after a dash can rise on its own: "smith-jones" gains Smith-Jones from first
        // capital and smith-Jones from native.
        if (code == CaseCodeAfterDash) {
          if (m_caseTypes[i] == CaseTypeFirstCapital) clone(i, CaseTypeDashCapitals);
          else if (m_caseTypes[i] == CaseTypeNative) clone(i, CaseTypeMixed);
        }
      }
      // An all-capitals variant that already exists is refused by append at this letter; the flag
      // keeps later letters from making a new one.
      if (code == CaseCodeLowerOnly) m_noAllCapitals = true;
      if (!append(i, code, c, isLast ? CaseModeLast : CaseModeInside, required)) m_dead.Include(i);
    }
  }

  void RemoveDeadVariants() {
    // Going from the end keeps the lower indexes in m_dead valid while entries are deleted. The
    // parallel arrays must lose the same index together.
    for (int i = m_caseTypes.GetSize() - 1; i >= 0; --i) {
      if (!m_dead.Has(i)) continue;
      m_caseTypes.DeleteAt(i);
      m_upper.DeleteAt(i);
      m_lower.DeleteAt(i);
      if (m_texts) m_texts->DeleteAt(i);
    }
    m_dead = Zent::CDynamicBitSet<>();
  }

 private:
  // One word for each pair of accent states, with a bit for each case type already made in it:
  // upper kept (2) with lower undecided (0) is word 6.
  DWORD& produced(int upper, int lower) { return m_produced[upper * 3 + lower]; }

  void addVariant(int source, int caseType, int upper, int lower) {
    m_caseTypes.Add(caseType);
    m_upper.Add(upper);
    m_lower.Add(lower);
    // The source text is copied before Add, which may move the array that holds it.
    if (m_texts) m_texts->Add(source >= 0 ? CWideWord((*m_texts)[source]) : CWideWord());
    produced(upper, lower) |= 1u << caseType;
  }

  bool clone(int source, int caseType) {
    int upper = 0, lower = 0;
    if (source >= 0) {
      upper = m_upper[source];
      // An all-capitals variant has no lower letters that could carry an accent, so its lower
      // state starts afresh.
      lower = caseType == CaseTypeAllCapitals ? 0 : m_lower[source];
    }
    if (produced(upper, lower) >> caseType & 1u) return false;
    if (source >= 0 && caseType == CaseTypeAllCapitals && m_language == GreekLanguage && upper == StateKept)
      return false;  // Greek capitals never keep optional accents
    addVariant(source, caseType, upper, lower);
    return true;
  }

  // Called at the first optional accent of a case. Variant i goes on with accents kept; if the
  // option allows, a second variant that drops them is added at the end, still without the current
  // character, and the caller's loop brings it up to date.
  void splitAccentsState(int i, bool upper) {
    int& state = upper ? m_upper[i] : m_lower[i];
    ZENT_ASSERT(state == StateUndecided);
    ZENT_ASSERT(upper || m_caseTypes[i] != CaseTypeAllCapitals);
    int nu = m_upper[i], nl = m_lower[i];
    if (upper && m_upperOption) nu = StateDropped;
    if (!upper && m_lowerOption) nl = StateDropped;
    // Must come before addVariant, which may move the array that this reference points into. The
    // old states were saved in nu and nl above.
    state = StateKept;
    int type = m_caseTypes[i];
    // With the option off, nu and nl are the old states, whose bit is already set for this type,
    // so nothing is added.
    if (!(produced(nu, nl) >> type & 1u)) addVariant(i, type, nu, nl);
    produced(m_upper[i], m_lower[i]) |= 1u << type;
  }

  // Changes c only for a variant that drops accents. An undecided one keeps the accent of this
  // letter and leaves dropping to the variant split off from it.
  bool accent(int i, wchar_t& c, bool upper) {
    int state = upper ? m_upper[i] : m_lower[i];
    if (state == StateDropped) {
      c = dropAccent(c, m_language);
    } else if (state == StateUndecided) {
      if (dropAccent(c, m_language) != c) {
        splitAccentsState(i, upper);
        ZENT_ASSERT((upper ? m_upper[i] : m_lower[i]) == StateKept);
      }
    } else {
      ZENT_ASSERT(state == StateKept);
    }
    return true;
  }

  // Adds one character to variant i in the case that its type asks for. False means that the
  // variant cannot go on, and the caller marks it dead.
  bool append(int i, int code, wchar_t c, UINT position, wchar_t required) {
    int act = action(m_caseTypes[i], code, position);
    if (act == ActionUpper) {
      // A title-case letter counts as a capital already and is left as it is.
      if (charCase(c) != CharCaseUpper && charCase(c) != CharCaseTitle)
        c = ConvertToUpperCase(c, m_language, position);
      // Set before the accent step, so that Greek capitals drop their accents at once and do not
      // split into two variants.
      if (m_language == GreekLanguage && m_caseTypes[i] == CaseTypeAllCapitals) m_upper[i] = StateDropped;
      accent(i, c, true);
    } else if (act == ActionLower) {
      if (charCase(c) == CharCaseUpper) c = ConvertToLowerCase(c, m_language, position);
      accent(i, c, false);
    } else if (act == ActionCannot) {
      return false;
    } else {
      ZENT_ASSERT(act != ActionError);
      return false;
    }
    // Compared after case and accent are settled, so the written form must match exactly.
    if (required != 0 && c != required) return false;
    if (m_texts) {
      ZENT_ASSERT(c != 0);
      (*m_texts)[i] += CWideWord(c, 1).GetText();
    }
    return true;
  }

  LANGID m_language;
  bool m_upperOption, m_lowerOption;
  Zent::CArray<CWideWord>* m_texts;
  Zent::CArray<int>& m_caseTypes;
  // Accent states, parallel to m_caseTypes.
  Zent::CArray<int> m_upper, m_lower;
  // Dead variants keep their places until the pass is over, so that indexes do not shift under the
  // loops.
  Zent::CDynamicBitSet<> m_dead;
  DWORD m_produced[9];
  bool m_firstLetterLower, m_noAllCapitals;
};

}  // namespace

bool IsDashCharacter(wchar_t c) {
  for (const wchar_t* p = kDashes; *p != 0; ++p)
    if (*p == c) return true;
  return false;
}

// Gives the case type of a word whose letters share one code. Letters fixed as lower give mixed,
// as neither native nor a capital type says that they may not rise; a lone capital gives all
// capitals, not first capital.
int ConvertCaseType(int code) {
  if (code == CaseCodeFollows || code == CaseCodeNone) return CaseTypeNative;
  if (code == CaseCodeLowerOnly) return CaseTypeMixed;
  ZENT_ASSERT(code == CaseCodeCapital);
  return CaseTypeAllCapitals;
}

// The object is usable only after one of the Init methods: the queries assert that there is at
// least one code.
CFormCase::CFormCase() : m_caseType(CaseTypeUnknown), m_length(0), m_hasDashLetter(0), m_uniform(0), m_hasLowerOnly(0) {}

CFormCase::CFormCase(const wchar_t* text, int count, int stemCaseType, const DWORD* mask) : CFormCase() {
  InitByStemCaseMask(text, count, stemCaseType, mask);
}

void CFormCase::clearCodes() {
  m_length = 0;
  m_codes.SetSize(0);
}

// Ten codes fill 30 bits of a word, so every tenth one starts a new word. The length grows before
// setCode, which does no range check of its own.
void CFormCase::appendCode(int code) {
  if (m_length % 10 == 0) m_codes.Add(0);
  ++m_length;
  setCode(m_length - 1, code);
}

// Index 12 lies in word 1 at shift 6.
void CFormCase::setCode(int index, int code) {
  DWORD& word = m_codes[index / 10];
  int shift = 3 * (index % 10);
  word = (word & ~(7u << shift)) | (static_cast<DWORD>(code) << shift);
}

// A position outside the word reads as a character without case.
int CFormCase::GetCode(int index) const {
  if (index < 0 || index >= m_length) return CaseCodeNone;
  return static_cast<int>(m_codes[index / 10] >> (3 * (index % 10)) & 7u);
}

void CFormCase::InitByWordText(const wchar_t* word, bool dashHandling) {
  ZENT_ASSERT(word != 0);
  Zent::CArray<int> dashes;
  for (int i = 0; word[i] != 0; ++i)
    if (IsDashCharacter(word[i])) dashes.Add(i);
  InitByWord(word, dashes, dashHandling);
}

// The caller names the dash positions, so they need not come from IsDashCharacter. The codes
// replace earlier ones, and the case type is then detected from them.
void CFormCase::InitByWord(const wchar_t* word, const Zent::CArray<int>& dashIndexes, bool dashHandling) {
  ZENT_ASSERT(word != 0);
  clearCodes();
  int count = textLength(word);
  ZENT_ASSERT(count >= 1 && count <= FormCaseMaxLength);
  for (int i = 0; i < count; ++i) {
    int kind = charCase(word[i]);
    int code = kind == CharCaseLower ? CaseCodeFollows
               : (kind == CharCaseUpper || kind == CharCaseTitle) ? CaseCodeCapital
                                                                   : CaseCodeNone;
    // Without dash handling the lower letters are fixed as written, which rules out all capitals
    // for the word.
    if (code == CaseCodeFollows && !dashHandling) code = CaseCodeLowerOnly;
    if (code == CaseCodeFollows && dashHandling && i >= 1) {
      // Only a lower letter directly behind a dash gets the dash code; a capital there stays a
      // plain capital.
      for (int d = 0; d < dashIndexes.GetSize(); ++d)
        if (dashIndexes[d] == i - 1) code = CaseCodeAfterDash;
    }
    appendCode(code);
  }
  detectCaseType();
}

// Characters without case are skipped when neighbours are compared. With dash handling, "Ab" is
// first capital, "aB" is mixed because of the later capital, and "ab" is uniform and native.
void CFormCase::detectCaseType() {
  ZENT_ASSERT(m_length >= 1);
  bool dash = false, uniform = true, laterCapital = false;
  bool lowerOnly = GetCode(0) == CaseCodeLowerOnly;
  int previous = GetCode(0) != CaseCodeNone ? 0 : -1;
  for (int i = 1; i < m_length; ++i) {
    int k = GetCode(i);
    if (k != CaseCodeNone) {
      if (k == CaseCodeAfterDash) dash = true;
      if (previous >= 0 && uniform) uniform = k == GetCode(previous);
      previous = i;
    }
    laterCapital = laterCapital || k == CaseCodeCapital;
    lowerOnly = lowerOnly || k == CaseCodeLowerOnly;
  }
  m_hasDashLetter = dash;
  m_uniform = uniform;
  m_hasLowerOnly = lowerOnly;
  if (uniform) {
    int first = GetCode(0);
    // A dash code in front cannot happen; the first other code decides.
    m_caseType = ConvertCaseType(first == CaseCodeAfterDash ? CaseCodeFollows : first);
  } else if (laterCapital || lowerOnly) {
    m_caseType = CaseTypeMixed;
  } else {
    m_caseType = GetCode(0) == CaseCodeCapital ? CaseTypeFirstCapital : CaseTypeNative;
  }
}

// The stem and its inflexion are joined first, because the capital mask is applied to positions in
// the whole text.
void CFormCase::InitByStem(const CStem& stem, const wchar_t* inflexion) {
  const CStemAttributes& attributes = stem.GetAttributes();
  const CGString& units = stem.GetText();
  CWideWord text;
  AppendUnits(text, units.GetData(), units.GetLength());
  if (inflexion) text += inflexion;
  InitByStemCaseMask(text.GetText(), text.GetTextLength(), static_cast<int>(attributes.recordForm),
                     attributes.triple);
}

// The stored case type is taken as given, not detected. Lower letters get the code that follows
// the case type, so the form can later be written in other case types.
void CFormCase::InitByStemCaseMask(const wchar_t* text, int count, int stemCaseType, const DWORD* mask) {
  ZENT_ASSERT(stemCaseType >= 0 && stemCaseType <= 3);
  ZENT_ASSERT(text != 0 && count >= 1 && count <= FormCaseMaxLength);
  m_caseType = stemCaseType;
  m_hasDashLetter = 0;
  m_uniform = 1;
  m_hasLowerOnly = 0;
  clearCodes();
  int previousLetter = -1;
  for (int i = 0; i < count; ++i) {
    int code = CaseCodeNone;
    if (charCase(text[i]) != CharCaseNone) {
      // The mask counts for mixed only: position 35 is bit 3 of mask[1], and a null mask means no
      // capitals. First capital looks at position 0 alone, even if that character has no case.
      bool capital = stemCaseType == CaseTypeMixed
                         ? (mask != 0 && (mask[i / 32] >> (i % 32) & 1u) != 0)
                         : (stemCaseType == CaseTypeAllCapitals || (stemCaseType == CaseTypeFirstCapital && i == 0));
      code = capital ? CaseCodeCapital : CaseCodeFollows;
      if (previousLetter >= 0 && code != previousLetter) m_uniform = 0;
      previousLetter = code;
    }
    appendCode(code);
  }
  ZENT_ASSERT(m_length == count);
}

// The codes are overwritten to suit the new type, so capitals and fixed lower letters are lost and
// a later change cannot bring them back. Mixed changes the type alone and keeps every code.
void CFormCase::ChangeCaseType(int caseType) {
  ZENT_ASSERT(caseType >= CaseTypeNative && caseType <= CaseTypeMixed);
  m_caseType = caseType;
  if (caseType == CaseTypeMixed) return;
  m_uniform = 1;
  m_hasDashLetter = 0;
  m_hasLowerOnly = 0;
  int earlier = -1;
  for (int i = 0; i < m_length; ++i) {
    int code = GetCode(i);
    if (code == CaseCodeNone) continue;
    if (caseType == CaseTypeFirstCapital) {
      // The dash code survives here, so the letter can still be raised by the type with capitals
      // after dashes.
      if (code == CaseCodeAfterDash) m_hasDashLetter = 1;
      else code = i == 0 ? CaseCodeCapital : CaseCodeFollows;
    } else if (caseType == CaseTypeAllCapitals) {
      code = CaseCodeCapital;
    } else {
      code = CaseCodeFollows;
    }
    setCode(i, code);
    if (earlier >= 0 && m_uniform) m_uniform = code == earlier;
    earlier = code;
  }
}

// Builds the mask that InitByStemCaseMask reads. It is filled for mixed only, since the other
// types imply their capitals: "aBc" gives mask[0] = 2.
bool CFormCase::GetCaseInfo(int zero, CCaseInfo& info) const {
  ZENT_ASSERT(zero == 0);
  ZENT_ASSERT(m_length >= 1);
  info.caseType = m_caseType;
  info.mask[0] = info.mask[1] = info.mask[2] = 0;
  if (m_caseType == CaseTypeMixed) {
    for (int i = 0; i < m_length && i < AnalysisWordMaxLength; ++i)
      if (GetCode(i) == CaseCodeCapital) info.mask[i / 32] |= 1u << (i % 32);
    // No capitals is legal: the words of a word list are stored so.
  }
  return true;
}

// Body may be shorter than the stored codes but not longer. False means that a letter cannot take
// the case type, such as a fixed lower letter in all capitals; out is meaningful only on true.
bool CFormCase::ConvertBodyToCaseType(LANGID language, int caseType, const wchar_t* body, CWideWord& out,
                                      bool dropUpper, bool dropLower) const {
  out.Assign(0, 0);
  ZENT_ASSERT(body != 0);
  if (language == GreekLanguage && caseType == CaseTypeAllCapitals) dropUpper = true;
  int n = textLength(body);
  ZENT_ASSERT(m_length >= n);
  for (int i = 0; i < n; ++i) {
    UINT position = WordPositionMode(i, n);
    int act = action(caseType, GetCode(i), position);
    wchar_t c;
    if (act == ActionLower) {
      c = ConvertToLowerCase(body[i], language, position);
      if (dropLower) c = dropAccent(c, language);
    } else if (act == ActionUpper) {
      c = ConvertToUpperCase(body[i], language, position);
      if (dropUpper) c = dropAccent(c, language);
    } else {
      ZENT_ASSERT(act == ActionCannot);
      return false;
    }
    out.Append(&c, 1);
  }
  return true;
}

namespace {

// An unaccented letter of the code's case, enough to run the factory when no text is at hand.
wchar_t representative(int code) {
  return code == CaseCodeCapital ? L'A' : code == CaseCodeNone ? L'-' : L'a';
}

}  // namespace

// The variants come in the order in which the factory made them, native first. With an option set,
// a text with optional accents in that case also gives variants without them.
void CFormCase::ConvertBodyToAllCases(LANGID language, const wchar_t* body, Zent::CArray<CWideWord>& out,
                                      bool upperOption, bool lowerOption) const {
  ZENT_ASSERT(m_length >= 1);
  ZENT_ASSERT(body != 0 && textLength(body) == m_length);
  Zent::CArray<int> caseTypes;
  CCaseTypesFactory factory(language, upperOption, lowerOption, &out, caseTypes);
  factory.Init(GetCode(0), body[0], 0);
  for (int i = 1; i < m_length; ++i) factory.AddChar(GetCode(i), body[i], i == m_length - 1, 0);
  factory.RemoveDeadVariants();
}

// Runs the factory without texts and with accent options off, so a case type is not repeated for
// different accents. Returns the number of types found.
int CFormCase::GetCaseTypes(Zent::CArray<int>& caseTypes) const {
  ZENT_ASSERT(m_caseType != CaseTypeUnknown);
  ZENT_ASSERT(m_length >= 1);
  CCaseTypesFactory factory(EnglishLanguage, false, false, 0, caseTypes);
  factory.Init(GetCode(0), representative(GetCode(0)), 0);
  for (int i = 1; i < m_length; ++i)
    factory.AddChar(GetCode(i), representative(GetCode(i)), i == m_length - 1, 0);
  factory.RemoveDeadVariants();
  return caseTypes.GetSize();
}

// Finds the case type in which body reads exactly as written. Each written character is passed as
// the required one, so for "AB" over "ab" native dies at A and first capital at B, after leaving
// the all-capitals copy that survives.
bool CFormCase::GetInscriptionCaseType(LANGID language, const wchar_t* written, const wchar_t* body, int& caseType,
                                       bool upperOption, bool lowerOption) const {
  ZENT_ASSERT(body != 0 && body[0] != 0);
  ZENT_ASSERT(written != 0);
  ZENT_ASSERT(m_length >= 1);
  int n = textLength(body);
  ZENT_ASSERT(textLength(written) == n && n == m_length);
  Zent::CArray<int> caseTypes;
  CCaseTypesFactory factory(language, upperOption, lowerOption, 0, caseTypes);
  factory.Init(GetCode(0), body[0], written[0]);
  for (int i = 1; i < n; ++i) factory.AddChar(GetCode(i), body[i], i == n - 1, written[i]);
  factory.RemoveDeadVariants();
  if (caseTypes.GetSize() == 0) return false;
  // The earliest survivor wins: "A" over "a" is first capital, as all capitals is not split off
  // for one letter. When none survives, caseType is left untouched.
  caseType = caseTypes[0];
  return true;
}

}  // namespace Morphology
