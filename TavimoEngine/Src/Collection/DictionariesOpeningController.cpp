#include "DictionariesOpeningController.h"

#include "Assert.h"
#include "ErrorBoundary.h"
#include "Exception.h"

namespace TavimoNamespace {

CDictionariesOpeningController::CDictionariesOpeningController(CDictionariesGroup* group, bool notify)
    : m_group(0), m_dictionary(0) {
  ZENT_ASSERT(group != 0);
  if (group->IsOpen()) return;
  group->Open(true, notify);
  m_group = group;
}

CDictionariesOpeningController::CDictionariesOpeningController(CShellDictionary* dictionary)
    : m_group(0), m_dictionary(0) {
  ZENT_ASSERT(dictionary != 0);
  if (dictionary->IsFileOpen()) return;
  dictionary->Open();
  m_dictionary = dictionary;
}

CDictionariesOpeningController::~CDictionariesOpeningController() {
  if (m_dictionary == 0) return;
  // Runs while an exception may be passing: a failing close is dropped
  // rather than ending the process.
  Zent::CatchErrors([this] { m_dictionary->Close(); });
}

}  // namespace TavimoNamespace
