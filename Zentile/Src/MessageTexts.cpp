// Message texts: table lookup with the name fallback, the compiled-in
// texts and the message reports.
#include "MessageTexts.h"

#include <cstdlib>

#include "Exception.h"
#include "MessageHandlers.h"
#include "Singletons.h"
#include "ZentString.h"

namespace Zent {

namespace {

// Built at load: showing "Not enough memory!" must not need an allocation.
const CUnicodeString g_notEnoughMemory(L"Not enough memory!");
// Parameters count from %0. The variant with a code adds %2, so its caller has to supply three
// values.
const CUnicodeString g_internalError(L"Internal Program Error:\n%0, %1.");
const CUnicodeString g_internalErrorWithCode(L"Internal Program Error:\n%0, %1.\nError code: %2");
const CUnicodeString g_doubleInternalError(L"Double internal error!\nApplication terminated.");
const CUnicodeString g_unusedSeparator(L"********** Unused messages ********");

// Searches only the stored language. Callers use the text only after a true result.
bool lookup(const CMessageName& message, CUnicodeString& text) {
  CResourceBase& base = GetResourceBase();
  return base.Lookup(message.GetName(), base.GetStoredLanguageCode(), text);
}

// Fallback when no text is found: the name, then each parameter after a space. Name N with
// parameters "a" and "7" gives "N a 7", so the details still reach the user.
CUnicodeString nameWith(const CMessageName& message, const CUnicodeString* parameters, int count) {
  CUnicodeString text(message.GetName());
  for (int i = 0; i < count; ++i) {
    text += L' ';
    text += parameters[i];
  }
  return text;
}

void sortUnique(CUnicodeStringArray& names) {
  QuickSort(names.GetData(), names.GetSize());
  // Sorting has put duplicates side by side. Running backwards means a deletion shifts only
  // entries already visited: a, a, b keeps b at index 2, drops index 1 and leaves a, b. Empty and
  // single-entry lists skip the loop.
  for (int i = names.GetSize() - 1; i > 0; --i)
    if (names[i] == names[i - 1]) names.DeleteAt(i);
}

}  // namespace

const CUnicodeString& GetNotEnoughMemoryText() { return g_notEnoughMemory; }
const CUnicodeString& GetInternalErrorDefaultText() { return g_internalError; }
const CUnicodeString& GetInternalErrorWithCodeDefaultText() { return g_internalErrorWithCode; }
const CUnicodeString& GetDoubleInternalErrorText() { return g_doubleInternalError; }
const CUnicodeString& GetUnusedMessagesSeparator() { return g_unusedSeparator; }

bool HasMessageText(const CMessageName& message) {
  CUnicodeString text;
  return lookup(message, text);
}

CUnicodeString GetMessageText(const CMessageName& message) {
  CUnicodeString text;
  if (lookup(message, text)) return text;
  // A message without a text shows its name, so a gap in the table stays visible.
  return CUnicodeString(message.GetName());
}

CUnicodeString FormatMessageText(const CMessageName& message, const CUnicodeString& p0) {
  CUnicodeString text;
  if (lookup(message, text)) return SubstParam(text, p0);
  // A single parameter is passed by address as an array of one.
  return nameWith(message, &p0, 1);
}

CUnicodeString FormatMessageText(const CMessageName& message, const CUnicodeString& p0,
                                 const CUnicodeString& p1) {
  CUnicodeString text;
  if (lookup(message, text)) return SubstParam(text, p0, p1);
  const CUnicodeString parameters[] = {p0, p1};
  return nameWith(message, parameters, 2);
}

CUnicodeString FormatMessageText(const CMessageName& message, const CUnicodeString& p0,
                                 const CUnicodeString& p1, const CUnicodeString& p2) {
  CUnicodeString text;
  if (lookup(message, text)) return SubstParam(text, p0, p1, p2);
  const CUnicodeString parameters[] = {p0, p1, p2};
  return nameWith(message, parameters, 3);
}

int ShowMessage(const CMessageName& message, UINT flags) {
  // The local keeps the buffer alive until the display call returns.
  CUnicodeString text = GetMessageText(message);
  return ShowMessage(text.GetText(), flags);
}

void GetUndefinedMessages(CUnicodeStringArray& names) {
  names.SetSize(0);
  {
    // Held during the walk, because a name that is being destroyed unlinks itself from this list.
    CCriticalSectionLock lock(GetMessageListLock());
    for (const CMessageName* m = GetFirstMessageName(); m; m = m->GetNext())
      if (!HasMessageText(*m)) names.Add(CUnicodeString(m->GetName()));
  }
  sortUnique(names);
}

// Lists the resource texts that no registered message refers to. Both lists must be sorted and
// free of duplicates for the single pass below.
void GetUnusedMessages(CUnicodeStringArray& names) {
  CUnicodeStringArray texts;
  GetResourceBase().GetTextNames(texts);
  sortUnique(texts);
  CUnicodeStringArray registered;
  {
    CCriticalSectionLock lock(GetMessageListLock());
    for (const CMessageName* m = GetFirstMessageName(); m; m = m->GetNext())
      registered.Add(CUnicodeString(m->GetName()));
  }
  sortUnique(registered);
  names.SetSize(0);
  // r only moves forward. With texts a, c, d and registered b, c: a stands before b and is unused,
  // c is matched and skipped, and d finds the registered list exhausted and is unused.
  int r = 0;
  for (int i = 0; i < texts.GetSize(); ++i) {
    while (r < registered.GetSize() && registered[r] < texts[i]) ++r;
    if (r < registered.GetSize() && registered[r] == texts[i]) continue;
    names.Add(texts[i]);
  }
}

void FatalDoubleError() {
  // Uses the text built at load, so the last report does not depend on a message lookup.
  ShowMessage(g_doubleInternalError.GetText(), MB_SYSTEMMODAL | MB_ICONERROR);
  // Ends the process without running destructors, which could raise further errors.
  abort();
}

}  // namespace Zent
