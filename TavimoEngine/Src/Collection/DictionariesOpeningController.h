// Keeps the files of a group, or of one dictionary, open while a request
// reads them. A group stays open afterwards (until its next change); a
// dictionary opened here is closed again when the controller ends.
#ifndef TAVIMOENGINE_DICTIONARIESOPENINGCONTROLLER_H
#define TAVIMOENGINE_DICTIONARIESOPENINGCONTROLLER_H

#include "DictionariesGroup.h"
#include "ShellDictionary.h"

namespace TavimoNamespace {

class CDictionariesOpeningController {
 public:
  CDictionariesOpeningController(CDictionariesGroup* group, bool notify);
  explicit CDictionariesOpeningController(CShellDictionary* dictionary);
  ~CDictionariesOpeningController();

 private:
  CDictionariesOpeningController(const CDictionariesOpeningController&);
  CDictionariesOpeningController& operator=(const CDictionariesOpeningController&);

  CDictionariesGroup* m_group;
  CShellDictionary* m_dictionary;
};

}  // namespace TavimoNamespace

#endif
