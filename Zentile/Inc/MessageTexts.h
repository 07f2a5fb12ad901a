// Texts of message identifiers. Without a message table (this system has
// none) a message reads as its name, followed by one blank and each
// parameter given.
#ifndef ZENTILE_MESSAGETEXTS_H
#define ZENTILE_MESSAGETEXTS_H

#include "MessageNames.h"
#include "UnicodeString.h"

namespace Zent {

bool HasMessageText(const CMessageName& message);
CUnicodeString GetMessageText(const CMessageName& message);
CUnicodeString FormatMessageText(const CMessageName& message, const CUnicodeString& p0);
CUnicodeString FormatMessageText(const CMessageName& message, const CUnicodeString& p0,
                                 const CUnicodeString& p1);
CUnicodeString FormatMessageText(const CMessageName& message, const CUnicodeString& p0,
                                 const CUnicodeString& p1, const CUnicodeString& p2);

// Through the current message handler, with the application title.
int ShowMessage(const wchar_t* text, UINT flags);
int ShowMessage(const CMessageName& message, UINT flags);

// Names of registered messages without a text, and texts no registered
// message carries; both sorted and each name once.
void GetUndefinedMessages(CUnicodeStringArray& names);
void GetUnusedMessages(CUnicodeStringArray& names);

// Compiled-in texts, built at load.
const CUnicodeString& GetNotEnoughMemoryText();
const CUnicodeString& GetInternalErrorDefaultText();
const CUnicodeString& GetInternalErrorWithCodeDefaultText();
const CUnicodeString& GetDoubleInternalErrorText();
const CUnicodeString& GetUnusedMessagesSeparator();

}  // namespace Zent

#endif
