/*
 * Runs bytes through a 256-entry table built at compile time, one lookup per byte, and carries the
 * remainder in m_value, so input split over several Add calls gives the same value as one call.
 */
#include "CRCCalculator.h"

#include "Assert.h"

namespace {

struct CHeaderTable {
  unsigned int Entries[256];
  constexpr CHeaderTable() : Entries() {
    for (unsigned int i = 0; i < 256; ++i) {
      unsigned int c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0x82608EDBu : c >> 1;
      Entries[i] = c;
    }
  }
};

constexpr CHeaderTable headerTable;

}  // namespace

const unsigned int* CCRCCalculator::GetHeaderTable() { return headerTable.Entries; }

void CCRCCalculator::Add(const void* bytes, int count) {
  ZENT_ASSERT_AT(count >= 0, "Add", "Shared/CRCCalculator", 20);
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  unsigned int crc = m_value;
  // With the header table, entry 0 is 0, so zero bytes at the very start leave the value at 0.
  for (int i = 0; i < count; ++i) crc = m_table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  m_value = crc;
}

void CCRCCalculator::Add(unsigned int value) {
  // Shifting fixes the byte order whatever the machine's own order is.
  unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                            static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  Add(bytes, 4);
}
