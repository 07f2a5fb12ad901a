// The merged, alphabetical word list over the open dictionaries of one
// group. Made by the group on first request and dropped with every change
// that can alter what a lookup finds.
#ifndef TAVIMOENGINE_DICTIONARIESGROUPWORDLIST_H
#define TAVIMOENGINE_DICTIONARIESGROUPWORDLIST_H

namespace TavimoNamespace {

class CDictionariesGroup;

class CDictionariesGroupWordList {
 public:
  // Keeps a plain pointer: the list never outlives its group.
  explicit CDictionariesGroupWordList(CDictionariesGroup* group) : m_group(group) {}
  virtual ~CDictionariesGroupWordList() {}

  CDictionariesGroup* Group() const { return m_group; }

 private:
  CDictionariesGroupWordList(const CDictionariesGroupWordList&);
  CDictionariesGroupWordList& operator=(const CDictionariesGroupWordList&);

  CDictionariesGroup* m_group;
};

}  // namespace TavimoNamespace

#endif
