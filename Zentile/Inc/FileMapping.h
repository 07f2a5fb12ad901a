// A file mapped into memory in views at arbitrary offsets.
#ifndef ZENTILE_FILEMAPPING_H
#define ZENTILE_FILEMAPPING_H

#include "File.h"
#include "Map.h"

namespace Zent {

struct CAddressHash {
  static unsigned int Hash(const void* p) {
    return static_cast<unsigned int>(reinterpret_cast<UINT_PTR>(p) >> 4);
  }
  static bool Equal(const void* a, const void* b) { return a == b; }
};

class CFileMapping : public CFile {
 public:
  enum { ReadOnly = 0, ReadWrite = 1 };

  CFileMapping();
  ~CFileMapping() override;

  // Maps the whole file; an empty file cannot be mapped (EINVAL).
  void Open(const CUnicodeString& path, int mode);
  // The address of the byte at offset, in a read-only view.
  const BYTE* OpenView(LONGLONG offset, int size);
  const BYTE* OpenFullView();
  void CloseView(const void* address);
  void Close() override;

  bool IsMapped() const { return m_mapping != 0; }
  int GetOpenMode() const { return m_mode; }
  int GetViewCount() const { return m_views.GetCount(); }
  static DWORD GetAllocationGranularity();

 private:
  const BYTE* openView(DWORD access, LONGLONG offset, int size);

  HANDLE m_mapping;
  int m_mode;
  CMap<const void*, void*, CAddressHash> m_views;  // caller's address -> view base
};

}  // namespace Zent

#endif
