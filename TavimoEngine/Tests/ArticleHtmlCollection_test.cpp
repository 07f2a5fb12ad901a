// The HTML renderer over the engine's own collection: languages, the
// dictionary's folder and its sound archive come from the loaded dictionary.
#include <gtest/gtest.h>

#include "ArticleHtmlRenderer.h"
#include "CollectionTestUtil.h"
#include "SoundEngine.h"
#include "Utils.h"

using namespace EngineTest;
using namespace TavimoNamespace;

namespace {

// Reference links name the direction by the short language names.
class ArticleHtmlCollection : public CollectionTest {
 protected:
  static void SetUpTestSuite() { InitLanguageNames(); }
  static void TearDownTestSuite() { DeinitLanguageNames(); }
};

// Returns the article's part of the page, cut out by length alone: the fixed heading division in
// front and the 7 characters of the closing division with its line end. A refused article gives a
// text that no expected value equals.
std::wstring page(const wchar_t* dictionary, const wchar_t* article) {
  CArticleHtmlRenderer renderer(GetEngineRendererDictionaries());
  if (!renderer.Render(dictionary, L"h", article, false, false, 0)) return L"(not rendered)";
  const std::wstring html = renderer.GetHtml().GetText();
  const std::wstring head = L"<div class=\"card\">\n<div class=\"heading no-click\">h</div>\n";
  return html.substr(head.size(), html.size() - head.size() - 7);
}

TEST_F(ArticleHtmlCollection, WritersReadTheLoadedDictionary) {
  Put("Sound.tsd", "d/Sound.tsd");
  Put("EnDe.tsd", "d/EnDe.tsd");
  Load({"d"});
  ASSERT_TRUE(Collection().HasDictionary(L"Sound"));
  EXPECT_EQ(page(L"EnDe", L"[trn]t[/trn]"), L"<span class=\"lang\" data-lang=\"1031\">t</span>");
  EXPECT_EQ(page(L"Sound", L"<<cat>>"), L"<a href=\"tavimo://reference/En-Ru/cat\" class=\"ref\">cat</a>");
  const std::wstring picture = page(L"Sound", L"[s]p.png[/s]");  // beside the dictionary's file
  // The folder is a temporary one whose full path varies, so only the 10 characters of the tag's
  // start and the end of the path are compared.
  EXPECT_EQ(picture.substr(0, 10), L"<img src=\"") << picture;
  EXPECT_NE(picture.find(L"/d/p.png\">"), std::wstring::npos) << picture;
  // No sound folder is set at this point, so the link is marked disabled.
  EXPECT_EQ(page(L"Sound", L"[s]a.wav[/s]"), L"<a href=\"tavimo://sound/En/a.wav\" class=\"sound disabled\"></a>");
  Zent::CArray<Zent::CUnicodeString> sounds;
  sounds.Add(DictTest::Wide(folders.Folder("sounds")));
  GetSoundEngine().SetSoundPathes(sounds);
  // An empty file is enough: the link depends on the archive being there, under the name that
  // stands in the link.
  FILE* archive = fopen((folders.Folder("sounds") + "/En.tsa").c_str(), "w");
  ASSERT_NE(archive, nullptr);
  fclose(archive);
  EXPECT_EQ(page(L"Sound", L"[s]a.wav[/s]"), L"<a href=\"tavimo://sound/En/a.wav\" class=\"sound\"></a>");
  // The sound engine is shared, so the folder set above would otherwise stay for later tests.
  GetSoundEngine().Reset();
  // An unloaded dictionary has no folder to offer: the page is still rendered, but the picture
  // leaves nothing in it.
  EXPECT_EQ(page(L"Gone", L"[s]p.png[/s]"), L"");
}

}  // namespace
