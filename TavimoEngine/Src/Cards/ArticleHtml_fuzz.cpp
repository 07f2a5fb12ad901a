// Any article markup through the HTML renderer, as a card window shows it.
// The first byte picks the options: accents (1), links as data (2), the
// brief text without optional zones first (4), the bytes as Latin-1, UTF-8
// or 16-bit units that may be lone surrogates (bits 3-4), and how often the
// article is repeated (bits 5-7, up to 4,096 times and 64 K characters), so
// that deep nesting and long runs of repeated tags come from small inputs.
// A byte 0x1F splits the header from the article. Anything thrown, a
// character of the page that is no Unicode character, or a page whose
// elements are not closed in order or whose markup did not come from the
// renderer is a finding. The time limit per input (10 s: a linear page of
// 64 K characters takes well under one under the sanitizers) catches paths
// that grow with the square of the article.
#include <stdint.h>

#include <string>
#include <vector>

#include "ArticleHtmlRenderer.h"
#include "CardDocument.h"
#include "Exception.h"
#include "FakeRendererDictionary.h"
#include "FuzzSupport.h"
#include "MessageHandlers.h"
#include "Utils.h"
#include "ZentString.h"

using namespace TavimoNamespace;

namespace {

bool startsWith(const Zent::CUnicodeString& page, int at, const wchar_t* text) {
  for (int i = 0; text[i]; ++i)
    if (at + i >= page.GetLength() || page[at + i] != text[i]) return false;
  return true;
}

// The elements the renderer writes; anything else after "<" came from the
// dictionary's text.
const wchar_t* const elements[] = {L"div", L"span", L"a", L"b", L"i", L"u", L"sup", L"sub", L"br", L"img"};

void checkPage(const Zent::CUnicodeString& page) {
  std::vector<std::wstring> open;
  for (int i = 0; i < page.GetLength(); ++i) {
    const unsigned int c = static_cast<unsigned int>(page[i]);
    ZentFuzz::Expect(!(c >= 0xD800 && c <= 0xDFFF) && c <= 0x10FFFF, "a unit of the page that is no character");
    if (c != L'<') continue;
    const bool closing = i + 1 < page.GetLength() && page[i + 1] == L'/';
    int at = i + (closing ? 2 : 1);
    std::wstring name;
    for (const wchar_t* e : elements) {
      const int n = static_cast<int>(wcslen(e));
      if (startsWith(page, at, e) && at + n < page.GetLength() &&
          (page[at + n] == L'>' || page[at + n] == L' ' || page[at + n] == L'/') && name.size() < wcslen(e))
        name = e;
    }
    ZentFuzz::Expect(!name.empty(), "markup that the renderer did not write");
    // To the end of the tag; attribute values hold no quotation mark.
    bool quoted = false;
    int end = at + static_cast<int>(name.size());
    for (; end < page.GetLength(); ++end) {
      if (page[end] == L'"') quoted = !quoted;
      if (page[end] == L'>' && !quoted) break;
    }
    ZentFuzz::Expect(end < page.GetLength(), "a tag that does not end");
    if (closing) {
      ZentFuzz::Expect(!open.empty() && open.back() == name, "an element closed out of order");
      open.pop_back();
    } else if (name != L"br" && name != L"img") {
      open.push_back(name);
    }
    i = end;
  }
  ZentFuzz::Expect(open.empty(), "an element left open");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitLanguageNames();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZentFuzz::QuietMessages();
  static CardTest::FakeRendererDictionary* dictionaries = new CardTest::FakeRendererDictionary(false, L"En");
  static Zent::CPtr<IDictionary> held(dictionaries);  // Dictionary() hands it out counted
  if (size == 0) return 0;
  const uint8_t options = data[0];
  Zent::CUnicodeString text;
  switch ((options >> 3) & 3) {
    case 1:
      text = Zent::Utf8ToUnicode(Zent::CString(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1)));
      break;
    case 2:
      for (size_t i = 1; i + 1 < size; i += 2) text += static_cast<wchar_t>(data[i] | data[i + 1] << 8);
      break;
    default:
      for (size_t i = 1; i < size; ++i) text += static_cast<wchar_t>(data[i]);
  }
  Zent::CUnicodeString header = L"h", article = text;
  const int split = text.FindChar(0x1F);
  if (split >= 0) {
    header = text.Mid(0, split);
    article = text.Mid(split + 1, text.GetLength() - split - 1);
  }
  const int repeats = 1 << (((options >> 5) & 7) * 2 > 12 ? 12 : ((options >> 5) & 7) * 2);
  if (repeats > 1 && !article.IsEmpty()) {
    const Zent::CUnicodeString once = article;
    for (int k = 1; k < repeats && article.GetLength() + once.GetLength() <= 64 * 1024; ++k) article += once;
  }
  try {
    if (options & 4) removeOptionalZones(article);
    CArticleHtmlRenderer renderer(*dictionaries);
    if (renderer.Render(L"D", header, article, options & 1, options & 2, 0)) checkPage(renderer.GetHtml());
  } catch (Zent::CException* error) {
    ZentFuzz::Finding("render", error);
  }
  return 0;
}
