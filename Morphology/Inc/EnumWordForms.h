// The enumerator of word forms that imports and the dictionary builder
// consume: a word's text and its confidence.
#ifndef MORPHOLOGY_ENUMWORDFORMS_H
#define MORPHOLOGY_ENUMWORDFORMS_H

#include "Object.h"
#include "UnicodeString.h"

namespace Morphology {

struct CWordFormRecord {
  CWordFormRecord() : confidence(100) {}
  CWordFormRecord(const Zent::CUnicodeString& t, int c) : text(t), confidence(c) {}
  Zent::CUnicodeString text;
  int confidence;
};

class IEnumWordForms : public virtual Zent::IObject {
 public:
  // Starts again from the first word.
  virtual void Reset() = 0;
  // False at the end.
  virtual bool GetNextWordForm(CWordFormRecord& form) = 0;
  ~IEnumWordForms() override {}
};

}  // namespace Morphology

#endif
