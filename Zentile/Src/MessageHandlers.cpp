// The message handlers and their selection.
#include "MessageHandlers.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <cwctype>

#include <android/log.h>

#include "ErrorBoundary.h"
#include "Exception.h"
#include "FileException.h"
#include "Singletons.h"
#include "TextEncoding.h"
#include "UtfConvertor.h"

#define HANDLERS_SOURCE "Zentile/Src/MessageHandlers"

namespace Zent {

// Default answers

namespace {

// The answers belong to the first, second and third default button. Sets with fewer buttons repeat
// the first answer in the places they lack, so a style naming a missing button still gets a valid
// reply.
struct CDefaultAnswers {
  int first, second, third, eventType;
};

// Indexed by the button bits 0..5.
const CDefaultAnswers kDefaults[] = {
    {IDOK, IDOK, IDOK, 4},            // OK
    {IDOK, IDCANCEL, IDOK, 2},        // OK, Cancel
    {IDABORT, IDRETRY, IDIGNORE, 1},  // Abort, Retry, Ignore
    {IDYES, IDNO, IDCANCEL, 4},       // Yes, No, Cancel
    {IDYES, IDNO, IDYES, 4},          // Yes, No
    {IDRETRY, IDCANCEL, IDRETRY, 1},  // Retry, Cancel
};

}  // namespace

// Gives the reply of a user who accepts the default button. OK/Cancel with MB_DEFBUTTON2 picks row
// 1, second column: IDCANCEL. Button values above 5 have no row and yield IDABORT; a default
// button other than the second or third counts as the first.
int GetDefaultAnswer(UINT style) {
  UINT buttons = style & MB_TYPEMASK;
  if (buttons > 5) return IDABORT;
  const CDefaultAnswers& row = kDefaults[buttons];
  switch (style & MB_DEFMASK) {
    case MB_DEFBUTTON2: return row.second;
    case MB_DEFBUTTON3: return row.third;
    default: return row.first;
  }
}

int GetDefaultEventType(UINT style) {
  UINT buttons = style & MB_TYPEMASK;
  return buttons > 5 ? 1 : kDefaults[buttons].eventType;
}

// The base handler

CMessageHandler::~CMessageHandler() {}

int CMessageHandler::ShowMessageWithIcon(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style,
                                         UINT icon) {
  (void)icon;
  return ShowMessage(owner, text, caption, style);
}

void CMessageHandler::ShowException(CException* exception) {
  // Marks the thread of control as displaying for as long as Show runs; the guard's destructor
  // also ends the mark if Show throws.
  CErrorStateGuard displaying(CErrorStateGuard::Displaying);
  exception->Show();
}

int CEmptyMessageHandler::ShowMessage(HWND, const wchar_t*, const wchar_t*, UINT style) {
  return GetDefaultAnswer(style);
}

// The console handler

namespace {

// A growable byte buffer on the C heap; output must not depend on the
// thread's allocator.
class CBytes {
 public:
  CBytes() : m_data(0), m_size(0), m_capacity(0) {}
  ~CBytes() { free(m_data); }
  void add(unsigned char b) {
    if (m_size == m_capacity) {
      size_t grown = m_capacity ? m_capacity * 2 : 256;
      // The result goes to a local first: if realloc fails, m_data still owns the old block and
      // the destructor frees it during the throw. Capacity runs 256, 512, 1024 and so on.
      unsigned char* data = static_cast<unsigned char*>(realloc(m_data, grown));
      if (!data) ThrowMemoryException();
      m_data = data;
      m_capacity = grown;
    }
    m_data[m_size++] = b;
  }
  // Expects a value of at most 16 bits. 0x20AC becomes 20 AC in big-endian order and AC 20
  // otherwise.
  void add16(unsigned v, bool bigEndian) {
    add(static_cast<unsigned char>(bigEndian ? v >> 8 : v & 0xFF));
    add(static_cast<unsigned char>(bigEndian ? v & 0xFF : v >> 8));
  }
  const unsigned char* data() const { return m_data; }
  size_t size() const { return m_size; }

 private:
  // Private so that two buffers cannot own, and later free, the same block.
  CBytes(const CBytes&);
  CBytes& operator=(const CBytes&);
  unsigned char* m_data;
  size_t m_size;
  size_t m_capacity;
};

void encode(const wchar_t* text, size_t length, int encoding, bool bigEndian, CBytes& out) {
  for (size_t i = 0; i < length; ++i) {
    unsigned c = static_cast<unsigned>(text[i]);
    // Each wchar_t is taken as one whole code point. Surrogates and values past the Unicode range
    // become U+FFFD, so the encoders below get only valid scalars; in 8-bit output that
    // replacement ends up as '?'.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    switch (encoding) {
      case TE_Utf8: {
        unsigned char sequence[4];
        int n = EncodeScalarToUtf8(c, sequence);
        for (int k = 0; k < n; ++k) out.add(sequence[k]);
        break;
      }
      case TE_Utf16: {
        unsigned short units[2];
        int n = EncodeScalarToUtf16(c, units);
        for (int k = 0; k < n; ++k) out.add16(units[k], bigEndian);
        break;
      }
      case TE_Utf32: {
        unsigned char unit[4];
        EncodeUtf32Unit(c, bigEndian, unit);
        for (int k = 0; k < 4; ++k) out.add(unit[k]);
        break;
      }
      default:  // 8-bit text: Latin-1 range as is, anything else unknown
        out.add(static_cast<unsigned char>(c < 0x100 ? c : '?'));
        break;
    }
  }
}

// Text encoding of an existing file from its byte-order mark.
int encodingFromMark(int fd, bool* bigEndian) {
  // The filler is nonzero so that bytes a short read leaves untouched cannot pass for the zeros in
  // a UTF-32 mark.
  unsigned char mark[4] = {1, 1, 1, 1};
  // pread leaves the file offset alone, so the later write still lands where the descriptor stood.
  // A failed read counts as zero bytes.
  ssize_t n = pread(fd, mark, 4, 0);
  *bigEndian = false;
  return DetectByteOrderMark(mark, n > 0 ? static_cast<int>(n) : 0, *bigEndian);
}

// Continues after partial writes and interrupted calls. On another error, or when nothing is
// accepted, the rest is dropped and the caller is not told.
void writeAll(int fd, const unsigned char* data, size_t size) {
  while (size) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<size_t>(n);
  }
}

// The handle holds the descriptor number itself, not a pointer to anything; handle 1 is therefore
// standard output.
int fdOf(HANDLE h) { return static_cast<int>(reinterpret_cast<LONG_PTR>(h)); }

}  // namespace

CConsoleMessageHandler::CConsoleMessageHandler() { init(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(1))); }

CConsoleMessageHandler::CConsoleMessageHandler(HANDLE output) { init(output); }

void CConsoleMessageHandler::init(HANDLE output) {
  m_output = output;
  m_outputKind = KindUnknown;
  // Must come before the descriptor is examined: CreateForStandardOutput falls back to this value
  // and relies on construction not failing on it.
  if (output == INVALID_HANDLE_VALUE) return;
  int fd = fdOf(output);
  if (isatty(fd)) {
    m_outputKind = KindCharacterDevice;
    return;
  }
  struct stat st;
  // Reached with a closed descriptor, for instance: isatty just reports no terminal, and fstat
  // then supplies the error.
  if (fstat(fd, &st) != 0) ThrowFileExceptionFromErrno(errno, L"<unknown>");
  if (S_ISREG(st.st_mode)) m_outputKind = KindRegularFile;
  else if (S_ISCHR(st.st_mode)) m_outputKind = KindCharacterDevice;
  else if (S_ISFIFO(st.st_mode)) m_outputKind = KindPipe;
}

int CConsoleMessageHandler::ShowMessage(HWND, const wchar_t* text, const wchar_t*, UINT style) {
  // Held until the bytes are written, so messages from several threads do not mix in the output.
  CCriticalSectionLock lock(GetConsoleLock());
  ZENT_ASSERT_AT(text != 0, "preprocessStringForFileOutput", HANDLERS_SOURCE, 120);
  // CR before every LF that does not follow one, CR LF at the end.
  size_t length = wcslen(text);
  // In the worst case each character is a lone LF and doubles; CR, LF and one spare follow. Three
  // LFs need 6 + 2 = 8 of the 9 places.
  wchar_t* prepared = static_cast<wchar_t*>(malloc((2 * length + 3) * sizeof(wchar_t)));
  if (!prepared) ThrowMemoryException();
  size_t n = 0;
  for (size_t i = 0; i < length; ++i) {
    // "a\nb" turns into a, CR, LF, b, while an existing CR LF pair passes unchanged. Text that
    // already ends in a line break still gets the closing pair, which shows as an empty line.
    if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) prepared[n++] = L'\r';
    prepared[n++] = text[i];
  }
  prepared[n++] = L'\r';
  prepared[n++] = L'\n';

  int fd = fdOf(m_output);
  CBytes bytes;
  if (m_outputKind == KindRegularFile) {
    struct stat st;
    bool bigEndian = false;
    int encoding = TE_Utf16;
    // Checked on each message, since the first one makes the file non-empty. Later messages follow
    // the mark found at the start of the file, so text appended to an existing file keeps its
    // encoding.
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
      encoding = encodingFromMark(fd, &bigEndian);
    } else {
      const unsigned char* mark;
      // An empty file is started with a little-endian UTF-16 mark, matching the encoding and byte
      // order set above. The next message then finds this mark.
      int length = GetByteOrderMark(TE_Utf16, false, mark);
      for (int k = 0; k < length; ++k) bytes.add(mark[k]);
    }
    encode(prepared, n, encoding, bigEndian, bytes);
  } else {
    // Terminals, pipes and outputs of unknown kind get UTF-8 without a mark.
    encode(prepared, n, TE_Utf8, false, bytes);
  }
  free(prepared);
  writeAll(fd, bytes.data(), bytes.size());
  return GetDefaultAnswer(style);
}

const char* const kLogTag = "TavimoEngine";

int CLogMessageHandler::ShowMessage(HWND, const wchar_t* text, const wchar_t*, UINT style) {
  ZENT_ASSERT(text != 0);
  CBytes bytes;
  encode(text, wcslen(text), TE_Utf8, false, bytes);
  // The log call takes a C string, and encode adds no terminator.
  bytes.add(0);
  const UINT icon = style & MB_ICONMASK;
  // Only the error and warning icons raise the priority; a question, an information icon or no
  // icon logs as information.
  const int priority = icon == MB_ICONERROR     ? ANDROID_LOG_ERROR
                       : icon == MB_ICONWARNING ? ANDROID_LOG_WARN
                                                : ANDROID_LOG_INFO;
  __android_log_write(priority, kLogTag, reinterpret_cast<const char*>(bytes.data()));
  return GetDefaultAnswer(style);
}

// Handlers that are not available here

int CMessageBoxHandler::ShowMessage(HWND, const wchar_t*, const wchar_t*, UINT) {
  ZENT_ASSERT_FAIL_AT("ShowMessage", HANDLERS_SOURCE, 214);
}

int CMessageBoxHandler::ShowMessageWithIcon(HWND, const wchar_t*, const wchar_t*, UINT, UINT) {
  ZENT_ASSERT_FAIL_AT("ShowMessageWithIcon", HANDLERS_SOURCE, 222);
}

CEventLogMessageHandler::~CEventLogMessageHandler() {
  if (m_eventSource) {
    // Cleared before the assertion. CatchErrors keeps the resulting exception inside, because one
    // that leaves a destructor would terminate the process.
    m_eventSource = 0;
    CatchErrors([] { ZENT_ASSERT_FAIL_AT("~CEventLogMessageHandler", HANDLERS_SOURCE, 386); });
  }
}

void CEventLogMessageHandler::reportEvent(const wchar_t*, const wchar_t*, UINT) {
  ZENT_ASSERT_FAIL_AT("reportEvent", HANDLERS_SOURCE, 376);
}

int CEventLogMessageHandler::ShowMessage(HWND, const wchar_t* text, const wchar_t* caption, UINT style) {
  reportEvent(text, caption, style);
  return GetDefaultAnswer(style);
}

void CEventLogMessageHandler::ShowException(CException* exception) {
  CUnicodeString text = exception->GetErrorText();
  reportEvent(text.GetText(), GetApplicationTitle(), MB_ICONERROR);
}

// The static handlers, the selection and the switchers

CConsoleMessageHandler* CConsoleMessageHandler::CreateForStandardOutput() {
  // The handler is kept for the life of the process, so it must not come from an allocator the
  // current thread has installed for a while.
  CMemoryManagerSwitcher toProcessHeap(0);
  CConsoleMessageHandler* handler = 0;
  // If standard output cannot be examined, a handler on the invalid handle takes its place. Its
  // writes fail and the text is dropped, but callers still get a handler and the default answer.
  if (!CatchErrors([&] { handler = new CConsoleMessageHandler(); }))
    handler = new CConsoleMessageHandler(INVALID_HANDLE_VALUE);
  return handler;
}

CConsoleMessageHandler& GetConsoleMessageHandler() {
  // Built once, on the first call, and not deleted, so messages can still be shown while static
  // objects are being destroyed.
  static CConsoleMessageHandler* handler = CConsoleMessageHandler::CreateForStandardOutput();
  return *handler;
}

CLogMessageHandler& GetLogMessageHandler() {
  static CLogMessageHandler* handler = CreateSingleton<CLogMessageHandler>();
  return *handler;
}

CMessageBoxHandler& GetMessageBoxHandler() {
  static CMessageBoxHandler* handler = CreateSingleton<CMessageBoxHandler>();
  return *handler;
}

CEventLogMessageHandler& GetEventLogMessageHandler() {
  static CEventLogMessageHandler* handler = CreateSingleton<CEventLogMessageHandler>();
  return *handler;
}

namespace {

// Built at load, like the library's static handlers.
struct CStaticHandlers {
  // Creates these handlers during load rather than inside the first message. The log handler is
  // left to its first use.
  CStaticHandlers() {
    GetMessageBoxHandler();
    GetConsoleMessageHandler();
    GetEventLogMessageHandler();
  }
} g_staticHandlers;

CMessageHandler* g_processHandler = 0;
CMessageHandler* g_defaultHandler = 0;

// Returns a reference to the calling thread's slot, which lets the switchers assign through it. A
// null slot means this thread has no handler of its own.
CMessageHandler*& threadHandler() {
  static CThreadObject<CMessageHandler*>* handlers = CreateSingleton<CThreadObject<CMessageHandler*> >();
  return handlers->GetData();
}

bool sameNoCase(const wchar_t* a, const wchar_t* b) {
  for (; *a && *b; ++a, ++b)
    if (towupper(static_cast<wint_t>(*a)) != towupper(static_cast<wint_t>(*b))) return false;
  return *a == *b;
}

// Ignores case; a name other than the two tested selects the console.
CMessageHandler* chooseDefault(const wchar_t* name) {
  if (sameNoCase(name, L"EVENTLOG")) return &GetEventLogMessageHandler();
  if (sameNoCase(name, L"MESSAGEBOX")) return &GetMessageBoxHandler();
  return &GetConsoleMessageHandler();
}

}  // namespace

// The thread's handler wins over the process handler, which wins over the default. DisplayMessage
// calls this while already holding the same lock, so the lock has to permit re-entry by its owner.
CMessageHandler* GetCurrentMessageHandler() {
  CCriticalSectionLock lock(GetMessageHandlerLock());
  if (CMessageHandler* mine = threadHandler()) return mine;
  if (g_processHandler) return g_processHandler;
  // The default is chosen once and kept. "CONSOLE" matches neither special name and so reaches the
  // fallback in chooseDefault.
  if (!g_defaultHandler) g_defaultHandler = chooseDefault(L"CONSOLE");
  return g_defaultHandler;
}

// Switchers nest like a stack, each remembering what it replaced, and must be undone in reverse
// order. If A and then B are installed and A is removed first, the slot returns to the original,
// and removing B afterwards puts A's handler back. A per-thread switcher must be removed on the
// thread that installed it, since the slot is looked up again.
CMessageHandlerSwitcher::CMessageHandlerSwitcher(CMessageHandler* handler, bool installNow, bool perThread)
    : m_handler(handler), m_saved(0), m_installed(false), m_perThread(perThread) {
  if (installNow) Install();
}

CMessageHandlerSwitcher::~CMessageHandlerSwitcher() { Uninstall(); }

void CMessageHandlerSwitcher::Install() {
  CCriticalSectionLock lock(GetMessageHandlerLock());
  // A second pass would save this switcher's own handler as the previous one and lose the real
  // one.
  if (m_installed) return;
  CMessageHandler*& slot = m_perThread ? threadHandler() : g_processHandler;
  m_saved = slot;
  slot = m_handler;
  m_installed = true;
}

void CMessageHandlerSwitcher::Uninstall() {
  CCriticalSectionLock lock(GetMessageHandlerLock());
  // Makes the destructor harmless after an explicit Uninstall, or when nothing was installed;
  // otherwise it would overwrite the slot with a stale value.
  if (!m_installed) return;
  CMessageHandler*& slot = m_perThread ? threadHandler() : g_processHandler;
  slot = m_saved;
  m_installed = false;
}

// The message display

namespace {

MessageLogWriter g_logWriter = 0;

}  // namespace

void SetMessageLogWriter(MessageLogWriter writer) {
  CCriticalSectionLock lock(GetMessageHandlerLock());
  g_logWriter = writer;
}

void WriteToMessageLog(const wchar_t* text) {
  // The copy ensures that the pointer tested is the pointer called.
  MessageLogWriter writer = g_logWriter;
  if (writer) writer(text);
}

int DisplayMessage(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) {
  // Held through the handler's whole run, so the log entry and the display belong together and no
  // switcher changes the handler in between. The console handler takes the console lock inside
  // this one; code that holds the console lock must not call here.
  CCriticalSectionLock lock(GetMessageHandlerLock());
  WriteToMessageLog(text);
  return GetCurrentMessageHandler()->ShowMessage(owner, text, caption, style);
}

const wchar_t* GetApplicationTitle() { return L"Zentile Kit"; }

int ShowMessage(const wchar_t* text, UINT flags) {
  // Whatever gets allocated while displaying comes from the process heap and not from the caller's
  // allocator.
  CMemoryManagerSwitcher toProcessHeap(0);
  return DisplayMessage(0, text, GetApplicationTitle(), flags);
}

}  // namespace Zent
