#include "GParadigmModel.h"

#include "Archive.h"
#include "Exception.h"
#include "FileException.h"
#include "GrammarCategories.h"
#include "LanguageModel.h"

namespace Morphology {

CGParadigmModel::CGParadigmModel(const CMorphologicalLanguageModel* model) : m_model(model) {}

CGParadigmModel::~CGParadigmModel() {}

void CGParadigmModel::Attach(const CModelImage& image, CMorphologicalLanguageModel& model) {
  static const ModelSection arrays[] = {SectionGRules, SectionGParadigms, SectionNumberGOperands};
  for (ModelSection s : arrays) model.m_arrays[CMorphologicalLanguageModel::slot(s)]->Attach(image, image.SectionStart(s));
  model.m_blocks[CMorphologicalLanguageModel::slot(SectionGRuleLists)].Attach(image, image.SectionStart(SectionGRuleLists));
  static const ModelSection storages[] = {SectionGFunctions, SectionReverseGFunctions, SectionGOperandLists,
                                          SectionStringGOperands};
  for (ModelSection s : storages) {
    model.m_storages[CMorphologicalLanguageModel::slot(s)].Attach(image, image.SectionStart(s));
  }
  model.m_storages[CMorphologicalLanguageModel::slot(SectionStringGOperands)].CheckTexts(image);
  readIdentifiers(image);
}

void CGParadigmModel::readIdentifiers(const CModelImage& image) {
  // Its own file and archive, opened and closed here.
  ReadModelArchive(image, [&](Zent::CArchive& archive) {
    SeekSection(archive, image, SectionGParadigmIds);
    // An entry takes at least its one-byte string count and its index.
    int count = ReadArchiveCount(archive, image, 5);
    m_ids.DeleteAll();
    for (int i = 0; i < count; ++i) {
      Zent::CString id;
      int index;
      archive >> id >> index;
      m_ids.Set(id, index);
    }
  });
}

int CGParadigmModel::FindGParadigm(const Zent::CString& id) const {
  int index;
  return m_ids.Lookup(id, index) ? index : -1;
}

Zent::CString CGParadigmModel::GetGParadigmId(int index) const {
  for (int p = m_ids.GetFirst(); p >= 0; p = m_ids.GetNext(p)) {
    if (m_ids.GetValueAt(p) == index) return m_ids.GetKeyAt(p);
  }
  return Zent::CString();
}

}  // namespace Morphology
