// Running reflected 32-bit CRC of the dictionary headers: no pre- or
// post-inversion, start value 0.
#ifndef SHARED_CRCCALCULATOR_H
#define SHARED_CRCCALCULATOR_H

class CCRCCalculator {
 public:
  // The header table (right-shift constant 0x82608EDB).
  static const unsigned int* GetHeaderTable();

  explicit CCRCCalculator(const unsigned int* table = GetHeaderTable()) : m_table(table), m_value(0) {}

  void Add(const void* bytes, int count);
  // A 32-bit value as its four bytes, low byte first.
  void Add(unsigned int value);

  unsigned int GetValue() const { return m_value; }

 private:
  const unsigned int* m_table;
  unsigned int m_value;
};

#endif
