/*
 * Appends entries to a node page; only an entry with an empty key may lack a page.
 */
#include "CachePage.h"

#include "Assert.h"

namespace TavimoNamespace {

void CCacheNodePage::Add(const CBTreeNode& node) {
  ZENT_ASSERT_AT(node.Page >= 0 || node.Key.IsEmpty(), "Add", "TavimoEngine/Src/CachePage", 8);
  m_entries.Add(node);
}

}  // namespace TavimoNamespace
