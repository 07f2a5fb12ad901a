// The message list and the foundation's own identifiers.
#include "MessageNames.h"
#include "Singletons.h"

namespace Zent {

namespace {

// Zero-initialized before constructors run, so message objects in any source file can register
// during load, whatever order the files are initialized in.
CMessageName* g_firstMessage = 0;

}  // namespace

CMessageName::CMessageName(const wchar_t* name, int parameterCount)
    : m_name(name), m_next(0), m_previous(0), m_parameterCount(parameterCount) {
  CCriticalSectionLock lock(GetMessageListLock());
  // Each entry goes to the front, so a walk meets the newest first: of the identifiers below, the
  // last one registered comes before the others.
  m_next = g_firstMessage;
  if (g_firstMessage) g_firstMessage->m_previous = this;
  g_firstMessage = this;
}

// Unlinks in constant time through both neighbours, so names can be destroyed in any order, for
// example when a library is unloaded.
CMessageName::~CMessageName() {
  CCriticalSectionLock lock(GetMessageListLock());
  // Without a predecessor the entry must be the head to be unlinked; if it is not, the head stays
  // as it is.
  if (m_previous) m_previous->m_next = m_next;
  else if (g_firstMessage == this) g_firstMessage = m_next;
  if (m_next) m_next->m_previous = m_previous;
  m_next = m_previous = 0;
}

// Takes no lock itself. The caller must hold the message list lock for the whole walk, not just
// for this call.
const CMessageName* GetFirstMessageName() { return g_firstMessage; }

// Registered in this order at load.
ZENT_MESSAGE(ERR_CANT_LOAD_DLL, 1);
ZENT_MESSAGE(ERR_RATIONAL_OVERFLOW, 0);
ZENT_MESSAGE(ERR_DIVIDE_ZERO, 0);
ZENT_MESSAGE(ERR_CREATE_TEMP_FILE, 0);
ZENT_MESSAGE(ERR_CANT_WRITE_TO_SETUP, 0);
ZENT_MESSAGE(ERR_CANT_WRITE_TO_REGISTRY, 0);
ZENT_MESSAGE(ERR_NO_TLS, 0);
ZENT_MESSAGE(ERR_BAD_TEXT_FILE, 0);
ZENT_MESSAGE(ERR_BAD_ARCHIVE, 1);
ZENT_MESSAGE(ERR_BAD_ARCHIVE_VERSION, 1);
ZENT_MESSAGE(ERR_CANT_LOAD_RESOURCE, 0);
ZENT_MESSAGE(ERR_NO_GDI_RESOURCE, 0);
ZENT_MESSAGE(ERR_BAD_INI_FILE, 2);
ZENT_MESSAGE(MSG_ASSERT, 4);
ZENT_MESSAGE(MSG_ASSERTLASTERROR, 5);
ZENT_MESSAGE(MSG_PRESUME, 4);
ZENT_MESSAGE(MSG_PRESUMELASTERROR, 5);
// The count of 2 agrees with %0 and %1 in the compiled-in text; the form with an error code has 3,
// for %2.
ZENT_MESSAGE(MSG_INTERNAL_ERROR, 2);
ZENT_MESSAGE(MSG_INTERNAL_ERROR_WITH_CODE, 3);
ZENT_MESSAGE(CURRENT_LANGUAGE_NAME, 0);
ZENT_MESSAGE(ERR_UNKNOWN_LAST_ERROR_TEXT, 1);
ZENT_MESSAGE(ERR_FILE_ACCESS_DENIED, 0);
ZENT_MESSAGE(ERR_FILE_ALREADY_EXISTS, 0);
ZENT_MESSAGE(ERR_FILE_BAD_PATH, 0);
ZENT_MESSAGE(ERR_FILE_BAD_SEEK, 0);
ZENT_MESSAGE(ERR_FILE_DIRECTORY_FULL, 0);
ZENT_MESSAGE(ERR_FILE_DISK_FULL, 0);
ZENT_MESSAGE(ERR_FILE_END_OF_FILE, 0);
ZENT_MESSAGE(ERR_FILE_NOT_FOUND, 0);
ZENT_MESSAGE(ERR_FILE_HARD_IO, 0);
ZENT_MESSAGE(ERR_FILE_INVALID_FILE, 0);
ZENT_MESSAGE(ERR_FILE_LOCK_VIOLATION, 0);
ZENT_MESSAGE(ERR_FILE_REMOVE_CURRENT_DIR, 0);
ZENT_MESSAGE(ERR_FILE_SHARING_VIOLATION, 0);
ZENT_MESSAGE(ERR_FILE_TOO_MANY_OPEN_FILES, 0);
ZENT_MESSAGE(ERR_FILE_GENERIC, 0);
ZENT_MESSAGE(ERR_UNCAUGHT_INTERNAL_ERROR, 0);
ZENT_MESSAGE(ERR_UNKNOWN_COM_ERROR, 0);

}  // namespace Zent
