// Word-form enumerators over stems: the stems of chosen parts of a
// processor's dictionaries, sorted and without repeats, and the stems of a
// sorted stream; each handed out as its primary form's text with its
// confidence.
#ifndef MORPHOLOGY_DICTIONARYITERATOR_H
#define MORPHOLOGY_DICTIONARYITERATOR_H

#include <memory>

#include "EnumWordForms.h"
#include "LanguageData.h"
#include "SortedStream.h"

namespace Morphology {

// Part-mask value of the extension part alone.
enum { ExtensionPartMask = 1 << DT_Extension };

class CDictionaryIterator : public IEnumWordForms {
 public:
  // Bit k of the mask selects the part of kind k.
  CDictionaryIterator(CLanguageData* processor, DWORD partMask);
  ~CDictionaryIterator() override;

  // From the start; the stems again when the extension dictionary was
  // replaced since they were collected.
  void Reset() override;
  bool GetNextWordForm(CWordFormRecord& form) override;

 private:
  void build();
  LONGLONG currentRevision() const;

  Zent::CPtr<CLanguageData> m_processor;
  DWORD m_partMask;
  std::unique_ptr<CSortedStream> m_stream;
  LONGLONG m_revision;  // of the extension dictionary the stream was built from; -1 without one
};

class CWordStreamIterator : public IEnumWordForms {
 public:
  // The stream may be null: then nothing is handed out.
  CWordStreamIterator(CLanguageData* processor, std::unique_ptr<CSortedStream> stream);
  ~CWordStreamIterator() override;

  void Reset() override;
  bool GetNextWordForm(CWordFormRecord& form) override;

 private:
  Zent::CPtr<CLanguageData> m_processor;
  std::unique_ptr<CSortedStream> m_stream;
};

// The text and confidence a stem of the processor is handed out with.
void StemWordForm(const CLanguageData& processor, const CStem& stem, CWordFormRecord& form);

}  // namespace Morphology

#endif
