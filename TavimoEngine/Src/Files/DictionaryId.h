#ifndef TAVIMOENGINE_DICTIONARYID_H
#define TAVIMOENGINE_DICTIONARYID_H

#include "Archive.h"

namespace TavimoNamespace {

// The identifier block of a dictionary header.
class CDictionaryId {
 public:
  explicit CDictionaryId(unsigned short number = 0) : m_number(number), m_second(0), m_third(0), m_value64(0) {}

  unsigned short GetDictionaryNumber() const { return m_number; }
  void SetDictionaryNumber(unsigned short number) { m_number = number; }

  // Storing only; the header reads the block itself.
  void Serialize(Zent::CArchive& archive) const;

  unsigned short m_number;
  unsigned short m_second;
  unsigned short m_third;
  ULONGLONG m_value64;
};

}  // namespace TavimoNamespace

#endif
