// A stem's text with an inflexion in a letter case.
#include <cstring>

#include "Assert.h"
#include "FormCase.h"
#include "LanguageData.h"
#include "ModelClasses.h"
#include "MorphoDictionary.h"
#include "WordBuffers.h"

namespace Morphology {

namespace {

// The stem's symbols and the inflexion's, as characters.
void appendBody(const CStem& stem, const CLanguageData& processor, DWORD inflexionId,
                Zent::CArray<wchar_t>& body) {
  // Both sources are added symbol by symbol, each widened to a character of its own.
  const CGString& text = stem.GetText();
  for (int i = 0; i < text.GetLength(); ++i) body.Add(text[i]);
  if (IsValidInflexionId(inflexionId)) {
    const CMorphologicalLanguageModel* model = processor.GetModel();
    ZENT_ASSERT(model != 0);
    const WORD* inflexion = model->GetInflexionText(inflexionId);
    const int n = model->GetInflexionLength(inflexionId);
    for (int i = 0; i < n; ++i) body.Add(inflexion[i]);
  }
  // The terminator counts in the array's size, which is why convertBody takes one off: four stem
  // symbols and two of the inflexion give size 7 and length 6.
  body.Add(0);
}

bool convertBody(const CStem& stem, const CLanguageData& processor, DWORD inflexionId, int caseType,
                 CWideWord& out) {
  Zent::CArray<wchar_t> body;
  appendBody(stem, processor, inflexionId, body);
  const int n = body.GetSize() - 1;
  // With no symbols there is no case to convert, so any caseType succeeds with the empty word.
  if (n == 0) {
    out.Assign(0, 0);
    return true;
  }
  const CStemAttributes& a = stem.GetAttributes();
  const CFormCase stored(body.GetData(), n, static_cast<int>(a.recordForm), a.triple);
  return stored.ConvertBodyToCaseType(processor.GetLanguageId(), caseType, body.GetData(), out, false, false);
}

}  // namespace

CStem::CStem(const WORD* text, const CStemAttributes& attributes)
    : m_part(0), m_childIndex(0), m_wordIndex(0), m_block(0), m_recordOffset(0), m_decoded(true),
      m_attributes(attributes), m_positionId(0) {
  // The text must be non-null and end in a zero, since this loop has no other bound.
  int n = 0;
  while (text[n]) ++n;
  m_text.Assign(text, n);
}

// Asks for the case the stem is stored in, so no failure is passed to the caller.
void CStem::BuildFormText(const CLanguageData& processor, DWORD inflexionId, CWideWord& out) const {
  bool done = convertBody(*this, processor, inflexionId, static_cast<int>(GetAttributes().recordForm), out);
  ZENT_ASSERT(done);  // the stored case always writes
}

// Here the case is the caller's choice and the conversion may refuse it, so the result has to be
// tested before out is used.
bool CStem::GetPrimaryFormText(const CLanguageData& processor, DWORD inflexionId, int caseType,
                               CWideWord& out) const {
  return convertBody(*this, processor, inflexionId, caseType, out);
}

}  // namespace Morphology
