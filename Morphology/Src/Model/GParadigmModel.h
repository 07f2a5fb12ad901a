// The G-paradigm model: G-rules, G-paradigms, G-functions and their
// operands, and the identifiers of the paradigms.
#ifndef MORPHOLOGY_GPARADIGMMODEL_H
#define MORPHOLOGY_GPARADIGMMODEL_H

#include "Map.h"
#include "ModelStorage.h"
#include "ZentString.h"

namespace Morphology {

class CMorphologicalLanguageModel;

enum { InvalidGParadigmIndex = 32767 };

class CGParadigmModel {
 public:
  explicit CGParadigmModel(const CMorphologicalLanguageModel* model);
  ~CGParadigmModel();

  // Sections 104-132, then the identifiers through their own file and archive.
  void Attach(const CModelImage& image, CMorphologicalLanguageModel& model);

  const CMorphologicalLanguageModel* GetModel() const { return m_model; }
  int GetIdentifiersCount() const { return m_ids.GetCount(); }
  // The index of an identifier, or -1.
  int FindGParadigm(const Zent::CString& id) const;
  Zent::CString GetGParadigmId(int index) const;

 private:
  CGParadigmModel(const CGParadigmModel&);
  CGParadigmModel& operator=(const CGParadigmModel&);
  void readIdentifiers(const CModelImage& image);

  const CMorphologicalLanguageModel* m_model;
  Zent::CMap<Zent::CString, int> m_ids;
};

}  // namespace Morphology

#endif
