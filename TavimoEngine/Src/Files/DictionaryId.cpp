/*
 * Writes a dictionary id as a packed count of 1, which loadFields requires, then its four fields.
 */
#include "DictionaryId.h"

#include "Assert.h"

namespace TavimoNamespace {

void CDictionaryId::Serialize(Zent::CArchive& archive) const {
  ZENT_ASSERT_AT(archive.IsStoring(), "Serialize", "TavimoEngine/Src/DictionaryId", 6);
  archive.WritePackedCount(1);
  archive << m_number << m_second << m_third << m_value64;
}

}  // namespace TavimoNamespace
