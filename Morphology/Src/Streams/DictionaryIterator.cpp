/*
 * Hands out stems as word-form records, one per call, through two enumerators that share
 * StemWordForm. The dictionary enumerator collects the stems of its chosen parts on first use and
 * then reads them from one sorted stream. The other reads a stream it was given and owns. Both
 * return false once the stream is used up, and Reset starts them again.
 */
#include "DictionaryIterator.h"

#include "Assert.h"
#include "DictionaryWalk.h"
#include "ModelClasses.h"
#include "SourceBuffer.h"
#include "WordBuffers.h"

namespace Morphology {

void StemWordForm(const CLanguageData& processor, const CStem& stem, CWordFormRecord& form) {
  const CStemAttributes& a = stem.GetAttributes();
  DWORD inflexion = InvalidInflexionId;
  const CMorphologicalLanguageModel* model = processor.GetModel();
  // Only a single valid class has a primary form to look up; otherwise InvalidInflexionId goes to
  // BuildFormText.
  if (model && IsValidGClassId(a.gClass) && !IsComplexGClassList(a.gClass))
    inflexion = CStemGClassesList(*model, stem.GetGClass()).GetPrimaryFormInflexion().id;
  CWideWord text;
  stem.BuildFormText(processor, inflexion, text);
  form.text = Zent::CUnicodeString(text.GetText());
  // Three bits are stored for four classes: a damaged class counts as the
  // least confident.
  int confidenceClass = a.confidenceClass >= 0 && a.confidenceClass <= 3 ? a.confidenceClass : 3;
  form.confidence = GetConfidenceByClass(confidenceClass, processor.HasNoDictionary());
}

CDictionaryIterator::CDictionaryIterator(CLanguageData* processor, DWORD partMask)
    : m_processor(processor), m_partMask(partMask), m_revision(-1) {
  ZENT_ASSERT(processor != 0);
}

CDictionaryIterator::~CDictionaryIterator() {}

LONGLONG CDictionaryIterator::currentRevision() const {
  // A mapped revision is widened from 32 unsigned bits, so it can't equal -1; bytes 1, 2, 0, 0
  // give 513.
  if (!m_processor->HasExtensionMapping()) return -1;
  const BYTE* header = m_processor->GetExtensionHeader() + MorphoDictionaryRevision;
  return static_cast<LONGLONG>(header[0] | header[1] << 8 | header[2] << 16 | static_cast<DWORD>(header[3]) << 24);
}

void CDictionaryIterator::build() {
  // Dropped first: if collecting throws, the stream stays null and the next call builds again.
  m_stream.reset();
  CSourceBuffer buffer;
  for (int kind = 0; kind < DictionaryKindCount; ++kind) {
    const CDictionaryPart* part = m_processor->GetPart(kind);
    // Mask 5 takes kinds 0 and 2.
    if ((m_partMask >> kind & 1) && part) CollectPartStems(*part, buffer);
  }
  m_stream = buffer.MakeSortedStream();
  m_revision = currentRevision();
}

void CDictionaryIterator::Reset() {
  if (m_stream && m_revision == currentRevision()) m_stream->Rewind();
  else build();
}

bool CDictionaryIterator::GetNextWordForm(CWordFormRecord& form) {
  // The revision isn't compared here, so a replaced extension dictionary shows only after Reset.
  if (!m_stream) build();
  CStem stem;
  if (!m_stream->ReadRecord(stem)) return false;
  StemWordForm(*m_processor, stem, form);
  return true;
}

CWordStreamIterator::CWordStreamIterator(CLanguageData* processor, std::unique_ptr<CSortedStream> stream)
    : m_processor(processor), m_stream(std::move(stream)) {
  ZENT_ASSERT(processor != 0);
  if (m_stream) m_stream->Rewind();
}

CWordStreamIterator::~CWordStreamIterator() {}

void CWordStreamIterator::Reset() {
  if (m_stream) m_stream->Rewind();
}

bool CWordStreamIterator::GetNextWordForm(CWordFormRecord& form) {
  if (!m_stream) return false;
  CStem stem;
  if (!m_stream->ReadRecord(stem)) return false;
  StemWordForm(*m_processor, stem, form);
  return true;
}

}  // namespace Morphology
