// Keeps the messages the engine shows while a shim's call runs, answering
// each as a handler that cannot ask would.
#ifndef JAVATEST_MESSAGERECORDER_H
#define JAVATEST_MESSAGERECORDER_H

#include "Array.h"
#include "MessageHandlers.h"
#include "UnicodeString.h"
#include "ZentString.h"

class CMessageRecorder : public Zent::CMessageHandler {
 public:
  int ShowMessage(HWND, const wchar_t* text, const wchar_t*, UINT style) override {
    shown.Add(Zent::CUnicodeString(text ? text : L""));
    return Zent::GetDefaultAnswer(style);
  }
  Zent::CArray<Zent::CUnicodeString> shown;
};

#endif
