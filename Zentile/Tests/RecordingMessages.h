// A message display for tests: installed for the whole process while it
// lives, it records every message (text and icon flags) and answers from a
// script instead of asking anyone.
#ifndef ZENTILE_TESTS_RECORDINGMESSAGES_H
#define ZENTILE_TESTS_RECORDINGMESSAGES_H

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "MessageHandlers.h"

namespace ZentTest {

struct ShownMessage {
  std::wstring text;
  unsigned int flags;
};

class RecordingMessages : public Zent::CMessageHandler {
 public:
  RecordingMessages();
  ~RecordingMessages() override;

  // Answers given in order to the next messages; when they run out, a
  // message whose text starts with a scripted prefix gets that answer, and
  // any other the answer of a display that cannot ask.
  void Answer(int code) { m_answers.push_back(code); }
  void AnswerStartingWith(const std::wstring& prefix, int code) { m_byPrefix[prefix] = code; }

  const std::vector<ShownMessage>& Shown() const { return m_shown; }
  // The messages whose text starts with prefix.
  std::vector<ShownMessage> StartingWith(const std::wstring& prefix) const;
  void Clear() { m_shown.clear(); }

  int ShowMessage(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) override;

 private:
  std::vector<ShownMessage> m_shown;
  std::deque<int> m_answers;
  std::map<std::wstring, int> m_byPrefix;
  Zent::CMessageHandlerSwitcher m_switcher;
};

}  // namespace ZentTest

#endif
