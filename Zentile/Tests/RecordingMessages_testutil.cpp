/*
 * Stores each message passed to ShowMessage and picks the answer in three steps: the queue, then
 * the scripted prefixes, then the default for the style.
 */
#include "RecordingMessages.h"

namespace ZentTest {

// The switcher is the last member, so it is destroyed first, while the records still exist.
RecordingMessages::RecordingMessages() : m_switcher(this, true, false) {}

RecordingMessages::~RecordingMessages() {}

int RecordingMessages::ShowMessage(HWND, const wchar_t* text, const wchar_t*, UINT style) {
  const std::wstring shown = text ? text : L"";
  m_shown.push_back(ShownMessage{shown, style});
  if (!m_answers.empty()) {
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
  }
  // The map is sorted, so of two matching prefixes the shorter wins: "a" before "ab".
  for (std::map<std::wstring, int>::const_iterator i = m_byPrefix.begin(); i != m_byPrefix.end(); ++i)
    if (shown.compare(0, i->first.size(), i->first) == 0) return i->second;
  return Zent::GetDefaultAnswer(style);
}

std::vector<ShownMessage> RecordingMessages::StartingWith(const std::wstring& prefix) const {
  std::vector<ShownMessage> found;
  for (size_t i = 0; i < m_shown.size(); ++i)
    if (m_shown[i].text.compare(0, prefix.size(), prefix) == 0) found.push_back(m_shown[i]);
  return found;
}

}  // namespace ZentTest
