// Message handlers: every message the library shows goes through one of
// them, in the manner of a Windows message box.
#ifndef ZENTILE_MESSAGEHANDLERS_H
#define ZENTILE_MESSAGEHANDLERS_H

#include "WinTypes.h"

namespace Zent {

class CException;

class CMessageHandler {
 public:
  virtual ~CMessageHandler();
  virtual int ShowMessage(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) = 0;
  // The icon is ignored by default.
  virtual int ShowMessageWithIcon(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style,
                                  UINT icon);
  // Marks the thread as displaying an error and lets the exception show itself.
  virtual void ShowException(CException* exception);
};

// The answer of a handler that cannot ask: by the button and default-button bits.
int GetDefaultAnswer(UINT style);
// The event type the event-log handler would report for a style.
int GetDefaultEventType(UINT style);

class CEmptyMessageHandler : public CMessageHandler {
 public:
  int ShowMessage(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) override;
};

// Writes to the standard output: CR before bare LFs, CR LF at the end. A
// regular file gets text in its encoding (UTF-16 LE with a mark when empty).
class CConsoleMessageHandler : public CMessageHandler {
 public:
  enum { KindUnknown = 0, KindRegularFile = 1, KindCharacterDevice = 2, KindPipe = 3 };
  CConsoleMessageHandler();
  // A failing fstat of the output throws a CFileException ("<unknown>").
  explicit CConsoleMessageHandler(HANDLE output);
  // The library's instance, built at load: an output it cannot inspect
  // (standard output closed) gives kind unknown instead of an exception
  // that would end the process during loading.
  static CConsoleMessageHandler* CreateForStandardOutput();
  int ShowMessage(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) override;
  int GetOutputKind() const { return m_outputKind; }

 private:
  void init(HANDLE output);
  HANDLE m_output;
  int m_outputKind;
};

// Writes each message as one UTF-8 line to the platform's log (tag
// "TavimoEngine"; an error icon logs as an error, a warning as a warning):
// for a process whose standard output nobody reads, such as a Java
// application's.
class CLogMessageHandler : public CMessageHandler {
 public:
  int ShowMessage(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) override;
};

// Not available on this platform: every message is an assertion failure.
class CMessageBoxHandler : public CMessageHandler {
 public:
  int ShowMessage(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) override;
  int ShowMessageWithIcon(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style,
                          UINT icon) override;
};

class CEventLogMessageHandler : public CMessageHandler {
 public:
  CEventLogMessageHandler() : m_eventSource(0) {}
  ~CEventLogMessageHandler() override;
  int ShowMessage(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) override;
  void ShowException(CException* exception) override;

 private:
  void reportEvent(const wchar_t* text, const wchar_t* caption, UINT style);
  HANDLE m_eventSource;  // never registered on this platform
};

// The static handlers of the library.
CConsoleMessageHandler& GetConsoleMessageHandler();
CLogMessageHandler& GetLogMessageHandler();
CMessageBoxHandler& GetMessageBoxHandler();
CEventLogMessageHandler& GetEventLogMessageHandler();

// The thread's handler, else the process-wide one, else the default (chosen
// once by name: the console handler).
CMessageHandler* GetCurrentMessageHandler();

// Installs a handler for the thread or the process until destroyed.
class CMessageHandlerSwitcher {
 public:
  CMessageHandlerSwitcher(CMessageHandler* handler, bool installNow = true, bool perThread = false);
  ~CMessageHandlerSwitcher();
  void Install();
  void Uninstall();
  bool IsInstalled() const { return m_installed; }

 private:
  CMessageHandlerSwitcher(const CMessageHandlerSwitcher&);
  CMessageHandlerSwitcher& operator=(const CMessageHandlerSwitcher&);
  CMessageHandler* m_handler;
  CMessageHandler* m_saved;
  bool m_installed;
  bool m_perThread;
};

// The message display: logs the text and calls the current handler, under
// the message-handler lock.
int DisplayMessage(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style);

// Where the message log lives (set by the library's start-up); none by default.
typedef void (*MessageLogWriter)(const wchar_t* text);
void SetMessageLogWriter(MessageLogWriter writer);
void WriteToMessageLog(const wchar_t* text);

// The application title shown with every message: "Zentile Kit".
const wchar_t* GetApplicationTitle();

// Shows a text through the current handler with the application title;
// the process heap is the current memory manager meanwhile.
int ShowMessage(const wchar_t* text, UINT flags);

}  // namespace Zent

#endif
