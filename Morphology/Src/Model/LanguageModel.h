// The read-only morphological model of one language: its sections are views
// into the mapped model file, apart from the few read through an archive.
#ifndef MORPHOLOGY_LANGUAGEMODEL_H
#define MORPHOLOGY_LANGUAGEMODEL_H

#include "FileMapping.h"
#include "GrammarCategories.h"
#include "GrammarValue.h"
#include "Map.h"
#include "ModelStorage.h"
#include "SymbolTable.h"
#include "TemplateRules.h"

namespace Morphology {

class CGParadigm;
class CGParadigmModel;
class CPhraseGrammar;

// Offsets of the section entries in the model header.
enum ModelSection {
  SectionVersion = 0,
  SectionLanguage = 4,
  SectionMasksTable = 12,
  SectionInflexions = 16,
  SectionComplexInflexions = 20,
  SectionAClasses = 24,
  SectionGClasses = 28,
  SectionGrammarValues = 32,
  SectionStemLists = 36,
  SectionInflexionLists = 40,
  SectionComplexLists = 44,
  SectionCompositeRules = 48,
  SectionCompoundSeparators = 52,
  SectionCompositeRuleNames = 56,
  SectionUnread60 = 60,
  SectionPrefixSymbols = 64,
  SectionContextPatterns = 68,
  SectionVParadigms = 72,
  SectionSecondNames = 76,
  SectionVParadigmTexts = 80,
  SectionAClassLists = 84,
  SectionGTemplates = 88,
  SectionTemplateStrings = 92,
  SectionTemplateStringLists = 96,
  SectionTemplateLists = 100,
  SectionGRules = 104,
  SectionGRuleLists = 108,
  SectionGParadigms = 112,
  SectionGFunctions = 116,
  SectionReverseGFunctions = 120,
  SectionGOperandLists = 124,
  SectionStringGOperands = 128,
  SectionNumberGOperands = 132,
  SectionCategories = 136,
  SectionGParadigmIds = 140,
  SectionNewWordQuestions = 144,
  SectionGrammemeQuestions = 148,
  SectionGParadigmLists = 152,
  SectionGClassParadigms = 156,
  SectionGClassListParadigms = 160,
  SectionPhraseGrammar = 164
};

enum { CompositeRuleSize = 60, GTemplateSize = 8, GRuleSize = 16, GParadigmSize = 24 };

class CMorphologicalLanguageModel {
 public:
  explicit CMorphologicalLanguageModel(LANGID language);
  ~CMorphologicalLanguageModel();

  // Attaches the sections of the mapped file and reads the archive ones;
  // the mapping must stay open while the model lives.
  void Load(Zent::CFileMapping& mapping, const CModelFileHead& head);

  WORD GetModelId() const { return m_modelId; }
  LANGID GetLanguage() const { return m_language; }
  const CGrammarCategoriesMasksTable& GetMasksTable() const { return *m_masksTable; }
  const CGParadigmModel& GetGParadigmModel() const { return *m_gParadigmModel; }
  const CPhraseGrammar& GetPhraseGrammar() const { return *m_phraseGrammar; }
  const Zent::CMap<int, Zent::CUnicodeString>& GetCompositeRuleNames() const { return m_compositeRuleNames; }
  // Empty for a model file without the table.
  const CTemplateRuleTable& GetTemplateRules() const { return m_templateRules; }

  // Classes, inflexions and lists.
  bool IsSimpleFormat() const;
  CGrammarValue GetInvariableGrammarValue() const;
  int GetInflexionLength(DWORD inflexionId) const;
  const WORD* GetInflexionText(DWORD inflexionId) const;
  // The complex inflexion record: a count word (low 16 bits), then the ids.
  const BYTE* GetComplexInflexion(DWORD inflexionId) const;
  int GetComplexInflexionCount(DWORD inflexionId) const;
  const BYTE* GetAClass(DWORD aClassId) const;
  const BYTE* GetGClass(DWORD gClassId) const;
  CGrammarValue getFormGrammarBits(const BYTE* gClass, int form) const;
  const BYTE* GetInflexionGClassesList(DWORD inflexionId) const;
  bool HasInflexion(DWORD stemGClassId, DWORD inflexionId) const;
  // Whether a 16-bit id names a G-class or a stem G-class list of the model
  // (neither -1 nor a complex list).
  bool HasGClass(DWORD gClassId) const;
  bool IsCompoundSeparator(DWORD symbol) const;
  int GetCompoundSeparatorsCount() const;
  int GetPrefixSymbolsLength(const WORD* word, int length) const;
  void GetAllCompositeRules(Zent::CArray<int>& rules) const;
  Zent::CUnicodeString GetCompositeRuleName(int key) const;
  DWORD AddComplexGClassesList(const Zent::CArray<DWORD>& gClassIds);
  // A grammar-value list of the grammar-value block, checked to fit.
  CGrammarValueList GetGrammarValueList(DWORD offset) const;

  // V-paradigms and questions.
  void FindVParadigmCandidates(const CGrammarValue& value, DWORD aClassId, Zent::CArray<int>& candidates) const;
  int getVParadigmFromArray(const Zent::CArray<int>& candidates) const;
  int FindVParadigmByGParadigm(const CGrammarValue& value, DWORD aClassId) const;
  int FindVParadigm(const CGrammarValue& value, const CGParadigm& paradigm) const;
  CGrammarValue GetVParadigmGrammarValue(int index) const;
  // The table text of a V-paradigm: word 6's in the alternative mode when it has one.
  const WORD* GetVParadigmText(int index, bool alternative, int& length) const;
  const WORD* GetNewWordQuestionText(int i) const;
  int GetNewWordQuestionTextLength(int i) const;
  const BYTE* GetGrammemesQuestion(int i) const;
  int GetGrammemesQuestionsCount() const;
  // A G-class past the G-paradigm list arrays refuses the model file.
  DWORD GetGClassesParadigms(DWORD gClassId) const;
  // Damage found in the model after its load: the model file's check error.
  [[noreturn]] void Refuse(const char* check = __builtin_FILE(), int line = __builtin_LINE()) const;

  // The views, for the accessors of the classes, lists and paradigms.
  const CDataStorage& Storage(ModelSection section) const;
  const CDataBlock& Block(ModelSection section) const;
  const CMappedArray& Array(ModelSection section) const;

 private:
  CMorphologicalLanguageModel(const CMorphologicalLanguageModel&);
  CMorphologicalLanguageModel& operator=(const CMorphologicalLanguageModel&);
  friend class CGParadigmModel;

  void attachSections(const CModelImage& image);
  void readArchiveSections(const CModelImage& image);
  void checkRecords(const CModelImage& image) const;
  static int slot(ModelSection section) { return section / 4; }

  WORD m_modelId;
  LANGID m_language;
  CGrammarCategoriesMasksTable* m_masksTable;
  CPhraseGrammar* m_phraseGrammar;
  CGParadigmModel* m_gParadigmModel;
  // One view per header entry, by entry index (offset / 4); only the
  // entries of the matching form are used.
  CDataStorage m_storages[42];
  CDataBlock m_blocks[42];
  CMappedArray* m_arrays[42];
  Zent::CMap<int, Zent::CUnicodeString> m_compositeRuleNames;
  Zent::CMap<int, Zent::CUnicodeString> m_secondNames;
  CTemplateRuleTable m_templateRules;
  Zent::CUnicodeString m_fileName;
};

// What the language processor does with a model file: maps it, checks the
// head, loads the symbol table and the model. The model is kept only when
// everything loaded.
class CModelFile {
 public:
  CModelFile();
  ~CModelFile();

  // tablesModelId is the model id that the processor's frequency and
  // confidence tables carry, or -1.
  void Load(const Zent::CUnicodeString& path, LANGID language, int tablesModelId = -1);

  bool HasModel() const { return m_model != 0; }
  const CMorphologicalLanguageModel& GetModel() const { return *m_model; }
  const CSymbolConversionTable& GetSymbols() const { return m_symbols; }
  const CModelFileHead& GetHead() const { return m_head; }

 private:
  CModelFile(const CModelFile&);
  CModelFile& operator=(const CModelFile&);

  Zent::CFileMapping m_mapping;
  CSymbolConversionTable m_symbols;
  CModelFileHead m_head;
  CMorphologicalLanguageModel* m_model;
};

}  // namespace Morphology

#endif
