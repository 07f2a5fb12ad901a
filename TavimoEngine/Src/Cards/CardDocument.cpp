/*
 * Loads a card in two stages: first the names of the dictionaries that hold the word, then the
 * selected dictionary's article as DSL texts and, if wanted, card data. A change of request or
 * selection clears what it makes stale, and the next getter runs the stages it needs through
 * ensureDictionaryNames and ensureCardContents. A non-empty name list marks the first stage as
 * done, two non-zero languages the second. Both stages share m_busy, so a call back into the
 * document during a fetch does not start another.
 */
#include "CardDocument.h"

#include "CardDataBuilder.h"
#include "Dictionaries.h"
#include "DictionariesOpeningController.h"
#include "DictionariesGroupWordList.h"
#include "ErrorBoundary.h"
#include "Exception.h"
#include "ITavimoEngine.h"
#include "MessageNames.h"

namespace TavimoNamespace {

// Registered for the application's texts; the engine never looks it up.
ZENT_MESSAGE(MSG_TV_SEARCH_CARD_SUFFIX, 0);

namespace {

// Sets the flag for one fetch and clears it however the fetch ends.
class CBusyScope {
 public:
  // The flag must be clear on entry: a nested scope would clear it while the outer fetch still
  // runs. Both fetches therefore test m_busy before they make one.
  explicit CBusyScope(bool& flag) : m_flag(flag) { m_flag = true; }
  ~CBusyScope() { m_flag = false; }

 private:
  CBusyScope(const CBusyScope&);
  CBusyScope& operator=(const CBusyScope&);
  bool& m_flag;
};

// The one builder of the process: its tag tables are built once.
ICardDataBuilder& getCardBuilder() {
  // The lambda lets Initialize finish before the static counts as built. If it throws, the next
  // call tries again with a new builder.
  static Zent::CPtr<ICardDataBuilder> builder([] {
    Zent::CPtr<ICardDataBuilder> made(new CCardDataBuilder);
    made->Initialize();
    return made;
  }());
  return *builder;
}

}  // namespace

CCardDocument::CCardDocument()
    : m_cardContentUsed(true), m_dictionaryIndex(-1), m_hasOptionalData(false), m_busy(false) {}

CCardDocument::~CCardDocument() {}

// Does not fetch: the index stays -1 until a getter has filled the name list, so a document with a
// valid request still counts as empty before that. A failed selection by name gives -1 too.
bool CCardDocument::IsEmpty() const {
  return m_parameters.Name.IsEmpty() || !IsSupportedLanguagePair(m_parameters.Direction) || m_dictionaryIndex == -1;
}

// Answers whether anything changed, and drops as little as it can: a new word, direction or
// dictionary drops everything, a new length limit only the article, so the name list and the
// selection survive.
bool CCardDocument::SetParameters(const CCardParameters& parameters) {
  const bool sameRequest = parameters.Name == m_parameters.Name &&
                           parameters.Direction.HeadingsLanguage == m_parameters.Direction.HeadingsLanguage &&
                           parameters.Direction.ContentsLanguage == m_parameters.Direction.ContentsLanguage &&
                           parameters.DictionaryName == m_parameters.DictionaryName;
  if (!sameRequest) {
    m_parameters = parameters;
    resetAll();
    return true;
  }
  if (parameters.MaxCardTextLength != m_parameters.MaxCardTextLength) {
    m_parameters = parameters;
    resetCardContents();
    return true;
  }
  if (parameters.IsFullView == m_parameters.IsFullView) return false;
  // m_hasOptionalData is also false while no article is loaded, and then there is nothing to drop:
  // the later build reads the new view from the parameters.
  m_parameters = parameters;
  // Without optional zones both views are the same card.
  if (m_hasOptionalData) resetCardContents();
  return true;
}

bool CCardDocument::SetIsCardContentUsed(bool used) {
  if (used == m_cardContentUsed) return false;
  m_cardContentUsed = used;
  // The article has to be built again because the two modes leave different results: card data is
  // filled in only one of them, and the brief text is cut only in the other.
  resetCardContents();
  return true;
}

bool CCardDocument::Update() {
  resetAll();
  return ensureDictionaryNames();
}

CLanguagePair CCardDocument::Languages() {
  ensureCardContents();
  return m_languages;
}

Zent::CUnicodeString CCardDocument::ActiveDictionaryName() {
  ensureDictionaryNames();
  if (m_dictionaryIndex == -1) return Zent::CUnicodeString();
  return m_activeDictionaryName;
}

bool CCardDocument::HasOptionalData() {
  ensureCardContents();
  return m_hasOptionalData;
}

Zent::CPtr<IDictionary> CCardDocument::GetActiveDictionary() {
  const Zent::CUnicodeString name = ActiveDictionaryName();
  CDictionaries* dictionaries = GetEngineDictionaries();
  if (!dictionaries->HasDictionary(name)) return Zent::CPtr<IDictionary>();
  return dictionaries->Dictionary(name);
}

int CCardDocument::DictionaryCount() {
  ensureDictionaryNames();
  return m_dictionaryNames.GetSize();
}

// Does not fetch the list itself, so the index must come from a list already fetched, for instance
// through DictionaryCount.
bool CCardDocument::SelectDictionary(int index) {
  ZENT_ASSERT(index >= 0 && index < m_dictionaryNames.GetSize());
  if (index == m_dictionaryIndex) return false;
  m_dictionaryIndex = index;
  m_activeDictionaryName = m_dictionaryNames[index];
  resetCardContents();
  return true;
}

bool CCardDocument::SelectDictionary(const Zent::CUnicodeString& name) {
  if (name == m_activeDictionaryName) return true;
  // Comes before the search because a fresh fetch selects the first name; the loop below then
  // replaces that choice.
  ensureDictionaryNames();
  resetCardContents();
  for (int i = 0; i < m_dictionaryNames.GetSize(); ++i) {
    if (m_dictionaryNames[i] == name) {
      m_dictionaryIndex = i;
      m_activeDictionaryName = name;
      return true;
    }
  }
  // An unknown name leaves nothing selected, but the list stays, so another name can still be
  // chosen.
  m_dictionaryIndex = -1;
  m_activeDictionaryName.Empty();
  return false;
}

bool CCardDocument::GetDictionaries(Zent::CArray<Zent::CPtr<IDictionary> >& dictionaries) {
  ensureDictionaryNames();
  dictionaries.RemoveAll();
  CDictionaries* collection = GetEngineDictionaries();
  for (int i = 0; i < m_dictionaryNames.GetSize(); ++i) dictionaries.Add(collection->Dictionary(m_dictionaryNames[i]));
  return dictionaries.GetSize() != 0;
}

bool CCardDocument::GetDictionaryNames(Zent::CArray<Zent::CUnicodeString>& names) {
  ensureDictionaryNames();
  names = m_dictionaryNames;
  return names.GetSize() != 0;
}

// Hands out the document's own object, not a copy: a later reset empties it under whoever still
// holds the reference.
CCardData& CCardDocument::GetCardData() {
  ZENT_ASSERT(m_cardContentUsed);
  ensureCardContents();
  return m_cardData;
}

Zent::CUnicodeString CCardDocument::GetDslHeader() {
  ensureCardContents();
  return m_dslHeader;
}

Zent::CUnicodeString CCardDocument::GetDslArticle() {
  ensureCardContents();
  return m_dslArticle;
}

Zent::CUnicodeString CCardDocument::GetArticleAsHtml(bool showAccents, bool linksAsData,
                                                     IArticlePictureSource* pictures) {
  const Zent::CUnicodeString name = ActiveDictionaryName();
  const Zent::CUnicodeString header = GetDslHeader();
  const Zent::CUnicodeString article = GetDslArticle();
  CArticleHtmlRenderer renderer(GetEngineRendererDictionaries());
  if (!renderer.Render(name, header, article, showAccents, linksAsData, pictures)) return Zent::CUnicodeString();
  return renderer.GetHtml();
}

// An empty answer is not remembered: when no dictionary has the word, each later getter that needs
// the list asks the group again.
bool CCardDocument::ensureDictionaryNames() {
  // A fetch that calls back into this document sees the state as it is.
  if (m_busy || m_dictionaryNames.GetSize() != 0) return true;
  CBusyScope busy(m_busy);
  return Zent::ResultOf(
      [&] {
        const Zent::CPtr<CDictionariesGroup> group = GetEngineDictionaries()->GetGroup(m_parameters.Direction);
        CDictionariesOpeningController opened(group.Get(), true);
        Zent::CArray<Zent::CUnicodeString> names;
        group->GetWordList().GetDictionaryNamesWithWord(m_parameters.Name, names);
        // Moves the requested dictionary to the front, where it becomes the selected one: A, B, C
        // with C requested turns into C, A, B. The search starts at 1 because a name already at 0
        // needs no move.
        for (int i = 1; i < names.GetSize(); ++i) {
          if (names[i] != m_parameters.DictionaryName) continue;
          // A copy, since DeleteAt removes the element it is read from.
          const Zent::CUnicodeString requested = names[i];
          names.DeleteAt(i);
          names.InsertAt(0, requested);
          break;
        }
        // The group's notification may have refilled the list meanwhile; this
        // fetch's answer is the one kept.
        m_dictionaryNames = names;
        if (names.GetSize() != 0) {
          m_dictionaryIndex = 0;
          m_activeDictionaryName = names[0];
        }
        return names.GetSize() != 0;
      },
      false, Zent::ER_Report);
}

bool CCardDocument::ensureCardContents() {
  if (m_dictionaryNames.GetSize() == 0 && !ensureDictionaryNames()) return false;
  if (m_busy) return true;
  // resetCardContents puts back a default pair, and that alone makes the next getter load the
  // article again.
  if (m_languages.HeadingsLanguage != 0 && m_languages.ContentsLanguage != 0) return true;
  CBusyScope busy(m_busy);
  return Zent::ResultOr(
      [&] {
        CDictionaries* dictionaries = GetEngineDictionaries();
        if (!dictionaries->HasDictionary(m_activeDictionaryName)) return false;
        const Zent::CPtr<CShellDictionary> dictionary = dictionaries->GetDictionary(m_activeDictionaryName);
        CDictionariesOpeningController opened(dictionary.Get());
        return buildCardContents();
      },
      [this](Zent::CException& error) {
        // Nothing half-built stays behind: the next getter starts afresh.
        resetCardContents();
        Zent::ReportException(&error);
        return false;
      });
}

bool CCardDocument::buildCardContents() {
  m_hasOptionalData = false;
  CDictionaries* dictionaries = GetEngineDictionaries();
  ZENT_ASSERT(dictionaries->HasDictionary(m_activeDictionaryName));
  const Zent::CPtr<CShellDictionary> dictionary = dictionaries->GetDictionary(m_activeDictionaryName);
  if (!dictionary->GetArticleText(m_parameters.Name, m_dslArticle, m_dslHeader, m_parameters.MaxCardTextLength))
    return false;
  // The direction marks the article as loaded, so it is stored only once
  // the article is complete: a failure here is tried again by the next
  // getter.
  const CLanguagePair languages = dictionary->LanguagePair();
  if (m_cardContentUsed) {
    // A length equal to the limit is taken as a cut: with a limit of 500, an article of 500
    // characters counts as truncated and one of 499 does not. A limit of 0 never does.
    const bool truncated =
        m_parameters.MaxCardTextLength > 0 && m_dslArticle.GetLength() == m_parameters.MaxCardTextLength;
    ICardDataBuilder& builder = getCardBuilder();
    const bool built =
        m_parameters.IsFullView
            ? builder.BuildCardData(languages, m_dslHeader, m_dslArticle, m_cardData, m_hasOptionalData, truncated)
            : builder.BuildBriefCardData(languages, m_dslHeader, m_dslArticle, m_cardData, m_hasOptionalData,
                                         truncated);
    if (!built) return false;
    if (dictionary->IsOldFormat()) m_cardData.ConvertTranscriptions();
  } else {
    m_hasOptionalData = m_dslArticle.Find(L"[*]") != -1;
    // An old dictionary's transcriptions stay in its font's characters
    // here: only card data converts them.
    if (!m_parameters.IsFullView && m_hasOptionalData) removeOptionalZones(m_dslArticle);
  }
  m_languages = languages;
  return true;
}

// Keeps the name list and the selection, so the next getter reloads the article of the same
// dictionary.
void CCardDocument::resetCardContents() {
  m_cardData.Clear();
  m_dslHeader.Empty();
  m_dslArticle.Empty();
  m_languages = CLanguagePair();
  m_hasOptionalData = false;
}

void CCardDocument::resetAll() {
  m_dictionaryNames.RemoveAll();
  m_dictionaryIndex = -1;
  // A name kept from the old list would let SelectDictionary (name) answer
  // true without a list behind it.
  m_activeDictionaryName.Empty();
  resetCardContents();
}

}  // namespace TavimoNamespace
