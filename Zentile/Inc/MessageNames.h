// Message identifiers and the resource base that would hold their texts.
#ifndef ZENTILE_MESSAGENAMES_H
#define ZENTILE_MESSAGENAMES_H

#include "Sync.h"
#include "UnicodeString.h"
#include "WinTypes.h"

namespace Zent {

// One static object per identifier, linked into the process-wide message
// list (newest first). Never copied, never on the heap.
class CMessageName {
 public:
  CMessageName(const wchar_t* name, int parameterCount);
  ~CMessageName();

  const wchar_t* GetName() const { return m_name; }
  int GetParameterCount() const { return m_parameterCount; }
  const CMessageName* GetNext() const { return m_next; }
  const CMessageName* GetPrevious() const { return m_previous; }

 private:
  CMessageName(const CMessageName&);
  CMessageName& operator=(const CMessageName&);
  const wchar_t* m_name;
  CMessageName* m_next;
  CMessageName* m_previous;
  int m_parameterCount;
};

// Head of the message list (take GetMessageListLock() while walking it).
const CMessageName* GetFirstMessageName();

// Declares an identifier of a unit: ZENT_MESSAGE(ERR_TV_SOMETHING, 1);
#define ZENT_MESSAGE(name, parameterCount) ::Zent::CMessageName name(L## #name, parameterCount)

// The foundation's own identifiers.
extern CMessageName ERR_CANT_LOAD_DLL;
extern CMessageName ERR_RATIONAL_OVERFLOW;
extern CMessageName ERR_DIVIDE_ZERO;
extern CMessageName ERR_CREATE_TEMP_FILE;
extern CMessageName ERR_CANT_WRITE_TO_SETUP;
extern CMessageName ERR_CANT_WRITE_TO_REGISTRY;
extern CMessageName ERR_NO_TLS;
extern CMessageName ERR_BAD_TEXT_FILE;
extern CMessageName ERR_BAD_ARCHIVE;
extern CMessageName ERR_BAD_ARCHIVE_VERSION;
extern CMessageName ERR_CANT_LOAD_RESOURCE;
extern CMessageName ERR_NO_GDI_RESOURCE;
extern CMessageName ERR_BAD_INI_FILE;
extern CMessageName MSG_ASSERT;
extern CMessageName MSG_ASSERTLASTERROR;
extern CMessageName MSG_PRESUME;
extern CMessageName MSG_PRESUMELASTERROR;
extern CMessageName MSG_INTERNAL_ERROR;
extern CMessageName MSG_INTERNAL_ERROR_WITH_CODE;
extern CMessageName CURRENT_LANGUAGE_NAME;
extern CMessageName ERR_UNKNOWN_LAST_ERROR_TEXT;
extern CMessageName ERR_FILE_ACCESS_DENIED;
extern CMessageName ERR_FILE_ALREADY_EXISTS;
extern CMessageName ERR_FILE_BAD_PATH;
extern CMessageName ERR_FILE_BAD_SEEK;
extern CMessageName ERR_FILE_DIRECTORY_FULL;
extern CMessageName ERR_FILE_DISK_FULL;
extern CMessageName ERR_FILE_END_OF_FILE;
extern CMessageName ERR_FILE_NOT_FOUND;
extern CMessageName ERR_FILE_HARD_IO;
extern CMessageName ERR_FILE_INVALID_FILE;
extern CMessageName ERR_FILE_LOCK_VIOLATION;
extern CMessageName ERR_FILE_REMOVE_CURRENT_DIR;
extern CMessageName ERR_FILE_SHARING_VIOLATION;
extern CMessageName ERR_FILE_TOO_MANY_OPEN_FILES;
extern CMessageName ERR_FILE_GENERIC;
extern CMessageName ERR_UNCAUGHT_INTERNAL_ERROR;
extern CMessageName ERR_UNKNOWN_COM_ERROR;

// A message table entry: the name and its text in UTF-8.
struct CMessageTextEntry {
  const wchar_t* name;
  const char* utf8Text;
};

// The resource base: the interface language and the message tables (none
// is compiled into this system, so every lookup misses).
class CResourceBase {
 public:
  CResourceBase();
  void Initialize();
  void Reset();
  void SetCurrentLanguageCode(int code) { m_currentLanguageCode = code; }
  int GetCurrentLanguageCode();
  int FindLanguageCode(int code);
  static LANGID LanguageCodeToLANGID(int code);
  bool IsInitialized() const { return m_initialized; }

  // Tables are registered by whoever owns them and must outlive the base;
  // entries end with a null name.
  void RegisterMessageTable(int code, const CMessageTextEntry* entries);
  // The text of a name in the given language's table; false when absent.
  bool Lookup(const wchar_t* name, int code, CUnicodeString& text);
  // The code as stored, read without the lock and without the check.
  int GetStoredLanguageCode() const { return m_currentLanguageCode; }
  // The names all registered tables carry texts for.
  void GetTextNames(CUnicodeStringArray& names);

 private:
  struct CTable;
  CTable* findTable(int code);
  CCriticalSection m_lock;
  bool m_initialized;
  int m_currentLanguageCode;
  CTable* m_tables;
};

CResourceBase& GetResourceBase();

void SetCurrentLanguageCode(int code);
int GetCurrentLanguageCode();
int FindLanguageCode(int code);
LANGID LanguageCodeToLANGID(int code);

}  // namespace Zent

#endif
