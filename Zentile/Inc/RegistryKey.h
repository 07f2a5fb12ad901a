// The emulated registry: keys and typed values of one XML document kept in
// "Settings.xml" in the documents folder. The document is read on first use
// and written back only by SaveRegistry.
#ifndef ZENTILE_REGISTRYKEY_H
#define ZENTILE_REGISTRYKEY_H

#include "Array.h"
#include "UnicodeString.h"
#include "WinTypes.h"
#include "XMLParser.h"

#ifndef HKEY_CLASSES_ROOT
#define HKEY_CLASSES_ROOT ((DWORD)0x80000000u)
#define HKEY_CURRENT_USER ((DWORD)0x80000001u)
#define HKEY_LOCAL_MACHINE ((DWORD)0x80000002u)
#define HKEY_USERS ((DWORD)0x80000003u)
#define HKEY_CURRENT_CONFIG ((DWORD)0x80000005u)
#endif

#ifndef REG_SZ
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7
#define REG_QWORD 11
#define REG_QWORD_BIG_ENDIAN 12
#endif

namespace Zent {

// The document, loaded on the first call. A damaged file is set aside as
// "Settings.xml.bad" (or kept, with saving refused, when it cannot be moved)
// and the registry starts empty; the error goes to the message log once.
CXMLParser& GetRegistryDocument();
// Writes the document over "Settings.xml" through a temporary file in the
// same folder, so an interrupted save leaves the old file whole.
void SaveRegistry();
// Drops the in-memory document without saving; the next access reads the
// file again.
void ResetRegistryDocument();
// The documents folder joined with "Settings.xml".
CUnicodeString GetRegistryFileName();
// The element name of a root, or null for an unknown one.
const wchar_t* GetRegistryRootName(DWORD root);

class CRegistryKey {
 public:
  enum { ReadMode = 0, WriteMode = 1, ClosedMode = 2 };

  CRegistryKey() : m_root(0), m_mode(ClosedMode), m_node(0) {}
  ~CRegistryKey() { Close(); }

  bool Open(DWORD root, const CUnicodeString& path, int mode);
  void Close();
  void Flush();
  bool IsOpen() const { return m_mode != ClosedMode; }
  bool Exists() const { return m_node != 0; }
  DWORD GetRoot() const { return m_root; }
  const CUnicodeString& GetPath() const { return m_path; }

  CUnicodeString QueryStringValue(const wchar_t* valueName, const wchar_t* defaultValue) const;
  // size: characters for strings, bytes for the other types.
  void SetValue(const wchar_t* valueName, DWORD type, const void* data, int size);
  void SetStringValue(const wchar_t* valueName, const CUnicodeString& value);
  void DeleteValue(const wchar_t* valueName);
  void DeleteSubKey(const wchar_t* name);
  void GetSubKeyNames(CArray<CUnicodeString>& names) const;

  // True when the element carries a "type" of the table (exact case).
  static bool IsValueNode(const CXMLNode* node);
  // The type number of a type name, 0 when unknown.
  static DWORD GetTypeFromName(const CUnicodeString& name);

 private:
  CRegistryKey(const CRegistryKey&);
  CRegistryKey& operator=(const CRegistryKey&);

  DWORD m_root;
  int m_mode;
  CUnicodeString m_path;
  CXMLNode* m_node;
};

}  // namespace Zent

#endif
