// engineprobe: the article code from the command line, for checks that
// need no test framework.
//   dsl-lex [--full] [--mask N] TEXT       lexemes as "kind<TAB>text"
//   dsl-tag TEXT                           the parsed tag, or the failure
//   dsl-card [--truncated] [--brief] [--pair H-C] [--header H] --article A
//   dsl-card [--brief] --dictionary FILE --heading WORD
//                                          card words as
//                                          "word | block len attrs new lang colour stringinfo"
//   dsl-colors                             the colour names as "name<TAB>0xBBGGRR"
//   dsl-html [--dictionary NAME] [--pair H-C] [--archive A] [--path P] [--accents] [--data-url]
//            [--sound-folder F] --header H --article A
//                                          the HTML page of an article
//   url TEXT...                            each text percent-encoded as a link part
//   minicard-html --word W [--pair H-C] [--no-translation T] [--suggestions]
//            [--card NAME TRANSLATION ARCHIVE SOUND]... [--variant HEADING]...
//                                          the mini-card's HTML fragment
#include <stdio.h>
#include <string.h>

#include <string>

#include "ArticleHtmlRenderer.h"
#include "CardDataBuilder.h"
#include "CardLinks.h"
#include "ErrorBoundary.h"
#include "IDictionary.h"
#include "MinicardHtml.h"
#include "SoundEngine.h"
#include "DslLexemParser.h"
#include "DslTagHandlers.h"
#include "DslTags.h"
#include "Exception.h"
#include "ShellDictionary.h"
#include "StringsCompare.h"
#include "Utils.h"
#include "ZentString.h"

using namespace TavimoNamespace;

namespace {

// Runs one engine feature per call and prints the result as plain text that a check can compare.
// main drops the program and command names from the arguments and passes the rest to the command's
// function, which reads its options, turns UTF-8 into the engine's wide strings, calls the engine
// and prints UTF-8 to standard output. The exit code is 0 on success, 1 when the engine refuses or
// fails, and 2 for a wrong command line. Engine exceptions are not caught in the command functions
// but in main, which turns them into an "error" line.
std::string utf8(const Zent::CUnicodeString& text) { return Zent::UnicodeToUtf8(text).GetText(); }
Zent::CUnicodeString wide(const char* text) { return Zent::Utf8ToUnicode(text); }

// Control characters shown so that a line stays one line.
std::string shown(const Zent::CUnicodeString& text) {
  Zent::CUnicodeString out;
  for (int i = 0; i < text.GetLength(); ++i) {
    const wchar_t c = text[i];
    if (c == L'\n')
      out += L"\\n";
    else if (c == L'\t')
      out += L"\\t";
    else if (c == L'\r')
      out += L"\\r";
    else
      out += c;
  }
  return utf8(out);
}

// Lists the numbers of the set bits in ascending order: 0x05 gives {0,2} and 0 gives {}.
std::string attributes(DWORD set) {
  std::string out = "{";
  for (int a = 0; a < 32; ++a) {
    if (!((set >> a) & 1)) continue;
    // A size above 1 means a number already follows the opening brace, so only later numbers get a
    // comma before them.
    if (out.size() > 1) out += ",";
    out += std::to_string(a);
  }
  return out + "}";
}

// Returns the exit code as well, so that a caller can leave with "return usage()".
int usage() {
  fprintf(stderr,
          "usage: engineprobe dsl-lex [--full] [--mask N] TEXT\n"
          "       engineprobe dsl-tag TEXT\n"
          "       engineprobe dsl-card [--truncated] [--brief] [--pair H-C] [--header H] --article A\n"
          "       engineprobe dsl-card [--brief] --dictionary FILE --heading WORD\n"
          "       engineprobe dsl-colors\n"
          "       engineprobe dsl-html [--dictionary NAME] [--pair H-C] [--archive A] [--path P]\n"
          "                            [--accents] [--data-url] [--sound-folder F] --header H --article A\n"
          "       engineprobe url TEXT...\n"
          "       engineprobe minicard-html --word W [--pair H-C] [--no-translation T] [--suggestions]\n"
          "                            [--card NAME TRANSLATION ARCHIVE SOUND]... [--variant HEADING]...\n");
  return 2;
}

// Anything that is not a recognised option is taken as the text, and the last such argument wins.
// A --mask with no value after it therefore becomes the text itself.
int lex(int argc, char** argv) {
  int table = LT_Card;
  unsigned int mask = 16;
  const char* text = 0;
  for (int i = 0; i < argc; ++i) {
    if (!strcmp(argv[i], "--full")) {
      table = LT_Full;
    } else if (!strcmp(argv[i], "--mask") && i + 1 < argc) {
      // atoi gives 0 for a value that is not a number, so such a mask becomes 0 and is not
      // reported as a usage error.
      mask = static_cast<unsigned int>(atoi(argv[++i]));
    } else {
      text = argv[i];
    }
  }
  if (!text) return usage();
  // Kept in a named local so that the buffer behind GetText() lives as long as the stream and the
  // parser that read it.
  const Zent::CUnicodeString source = wide(text);
  CLexemDescription description(table);
  CUnicodeInputStream stream(source.GetText(), source.GetLength() * 4);
  CLexemParser parser(stream, description);
  parser.SetContextMask(mask);
  // The end lexeme is printed before the loop stops, so the output has at least one line and its
  // last line is of kind LK_End.
  for (;;) {
    const CLexem lexem = parser.NextLexem();
    printf("%d\t%s\n", lexem.kind, shown(lexem.text).c_str());
    if (lexem.kind == LK_End) break;
  }
  return 0;
}

// The text must be one argument, so a tag with blanks in it has to be quoted in the shell.
int tag(int argc, char** argv) {
  if (argc != 1) return usage();
  CTagDescription description;
  description.Initialize();
  CTagInfo info;
  if (!ParseTag(description, wide(argv[0]), info)) {
    // The failure goes to standard output, not standard error, because it is a result that a check
    // may expect.
    printf("failed\t%s\n", utf8(info.message).c_str());
    return 1;
  }
  printf("id\t%d\nname\t%s\nextension\t%s\n", info.id, utf8(info.name).c_str(), utf8(info.extension).c_str());
  for (int i = 0; i < info.parameters.GetSize(); ++i)
    printf("parameter\t%s\t%s\t%d\n", utf8(info.parameters[i].name).c_str(),
           utf8(info.parameters[i].value).c_str(), info.parameters[i].flag);
  return 0;
}

// A word does not hold its blocks; it names a range of them in the card. With FirstBlock 3 and
// BlockCount 2 the blocks 3 and 4 are printed, and the number shown is the index within the whole
// card, not within the word.
void printCard(CCardData& card) {
  for (int w = 0; w < card.WordCount(); ++w) {
    const CCardWord& word = card.GetWord(w);
    std::string line = shown(word.GetText());
    for (int b = word.FirstBlock(); b < word.FirstBlock() + word.BlockCount(); ++b) {
      const CWordBlock& block = card.GetBlock(b);
      // Six digits are the minimum, not the limit: a full 32-bit value takes "0x", eight digits
      // and the terminator, 11 characters, which fits.
      char colour[16];
      snprintf(colour, sizeof colour, "0x%06X", static_cast<unsigned int>(block.Color()));
      line += " | " + std::to_string(b) + " " + std::to_string(block.Length()) + " " +
              attributes(*block.Attributes()) + " " + attributes(*block.GetNewAttributes()) + " " +
              std::to_string(block.Language()) + " " + colour + " \"" + utf8(block.StringInfo()) + "\"";
    }
    printf("%s\n", line.c_str());
  }
}

// On success fills article, header and pair from the dictionary. On failure it has already told
// standard error why, so the caller only needs to return its exit code.
bool articleOf(const char* file, const char* heading, Zent::CUnicodeString& article, Zent::CUnicodeString& header,
               CLanguagePair& pair) {
  CDictionary* created = 0;
  const int result = CreateDictionary(wide(file), created);
  if (result != DR_Opened) {
    // created is still null if nothing was made, and deleting a null pointer does nothing.
    delete created;
    fprintf(stderr, "engineprobe: %s cannot be opened (%d)\n", file, result);
    return false;
  }
  // The dictionary is closed here because the shell opens it itself below. From the shell's
  // construction on, nothing in this function deletes created.
  created->Close();
  CShellDictionary shell(created, result);
  shell.Open();
  if (!shell.IsEnabled()) {
    fprintf(stderr, "engineprobe: %s cannot be opened\n", file);
    return false;
  }
  // Read while the shell is open, as is the article below. Close comes before found is tested, so
  // a missing heading also leaves the dictionary closed.
  pair = shell.LanguagePair();
  const bool found = shell.Dictionary()->GetArticleText(wide(heading), article, header, 0);
  shell.Close();
  if (!found) fprintf(stderr, "engineprobe: no article for %s\n", heading);
  return found;
}

int card(int argc, char** argv) {
  bool truncated = false, brief = false;
  const char* header = "";
  const char* article = 0;
  const char* dictionary = 0;
  const char* heading = 0;
  CLanguagePair pair(1033, 1049);
  for (int i = 0; i < argc; ++i) {
    // Guards each argv[++i] below. An option that lacks its value matches no branch and ends in
    // the usage text.
    const bool more = i + 1 < argc;
    if (!strcmp(argv[i], "--truncated")) {
      truncated = true;
    } else if (!strcmp(argv[i], "--brief")) {
      brief = true;
    } else if (!strcmp(argv[i], "--header") && more) {
      header = argv[++i];
    } else if (!strcmp(argv[i], "--article") && more) {
      article = argv[++i];
    } else if (!strcmp(argv[i], "--dictionary") && more) {
      dictionary = argv[++i];
    } else if (!strcmp(argv[i], "--heading") && more) {
      heading = argv[++i];
    } else if (!strcmp(argv[i], "--pair") && more) {
      if (!LanguagePairFromString(wide(argv[++i]), pair)) return usage();
    } else {
      return usage();
    }
  }
  Zent::CUnicodeString articleText, headerText = wide(header);
  // A dictionary with a heading takes precedence over --article, and its own language pair then
  // replaces the one from --pair. With only one of the two given, --article is still used.
  if (dictionary && heading) {
    if (!articleOf(dictionary, heading, articleText, headerText, pair)) return 1;
  } else if (article) {
    articleText = wide(article);
  } else {
    return usage();
  }
  CCardDataBuilder builder;
  builder.Initialize();
  CCardData data;
  bool hasOptional = false;
  const bool built = brief ? builder.BuildBriefCardData(pair, headerText, articleText, data, hasOptional, truncated)
                           : builder.BuildCardData(pair, headerText, articleText, data, hasOptional, truncated);
  // Printed before built is tested, so that whatever the builder put into the card can be seen
  // even when a tag was left open.
  printCard(data);
  printf("has-optional %s\n", hasOptional ? "true" : "false");
  if (!built) {
    printf("not built: a tag is left open\n");
    return 1;
  }
  return 0;
}

// Goes from index to name and from name back to value, so the lookup by name is exercised for
// every listed colour. Values are padded to eight digits: 0xFF prints as 0x000000FF.
int colors() {
  COpeningColorTagHandler handler(DT_Color, true, false, 0, CBA_Color);
  for (int i = 0; i < handler.ColorCount(); ++i) {
    // Declared inside the loop so that one colour's value cannot carry over to the next.
    DWORD value = 0;
    handler.FindColor(handler.ColorName(i), value);
    printf("%s\t0x%08X\n", utf8(handler.ColorName(i)).c_str(), static_cast<unsigned int>(value));
  }
  return 0;
}

// One dictionary standing in for the collection.
class CProbeDictionary : public IDictionary, public IRendererDictionaries {
 public:
  // The answers from here on are fixed, apart from those that return the four fields at the end,
  // which html sets from its options.
  bool IsEmpty() override { return false; }
  int GetWordsCount() override { return 0; }
  bool IsEnabled() const override { return true; }
  Zent::CUnicodeString Name() const override { return name; }
  CLanguagePair LanguagePair() const override { return pair; }
  Zent::CUnicodeString Path() const override { return path; }
  bool IsZorimDictionary() const override { return false; }
  bool IsStaffDictionary() const override { return false; }
  int GetIconIndex() const override { return 0; }
  Zent::CUnicodeString IconPath() override { return Zent::CUnicodeString(); }
  Zent::CUnicodeString IconCommonName() const override { return Zent::CUnicodeString(); }
  Zent::CUnicodeString SoundArchiveName() override { return archive; }
  Zent::CUnicodeString GetMorphologyDictionaryFileName() const override { return Zent::CUnicodeString(); }
  Zent::CUnicodeString GetAnnotation(LANGID) override { return Zent::CUnicodeString(); }
  bool HasDictionary(const Zent::CUnicodeString& n) override { return n == name; }
  // Gives this object whatever name is asked for; only HasDictionary compares names. The pointer
  // is made from this, so the object must be on the heap and already held by a CPtr, as it is in
  // html.
  Zent::CPtr<IDictionary> Dictionary(const Zent::CUnicodeString&) override { return this; }

  // Defaults for a run without the matching options, so that a page can be made from a header and
  // an article alone.
  Zent::CUnicodeString name = L"D";
  CLanguagePair pair = CLanguagePair(1033, 1049);
  Zent::CUnicodeString path = L"/dictionaries/D.tsd";
  Zent::CUnicodeString archive;
};

int html(int argc, char** argv) {
  Zent::CPtr<CProbeDictionary> dictionary(new CProbeDictionary);
  bool accents = false, data = false;
  const char* header = "";
  const char* article = 0;
  Zent::CArray<Zent::CUnicodeString> folders;
  for (int i = 0; i < argc; ++i) {
    const bool more = i + 1 < argc;
    if (!strcmp(argv[i], "--accents")) {
      accents = true;
    } else if (!strcmp(argv[i], "--data-url")) {
      data = true;
    } else if (!strcmp(argv[i], "--dictionary") && more) {
      dictionary->name = wide(argv[++i]);
    } else if (!strcmp(argv[i], "--pair") && more) {
      if (!LanguagePairFromString(wide(argv[++i]), dictionary->pair)) return usage();
    } else if (!strcmp(argv[i], "--archive") && more) {
      dictionary->archive = wide(argv[++i]);
    } else if (!strcmp(argv[i], "--path") && more) {
      dictionary->path = wide(argv[++i]);
    } else if (!strcmp(argv[i], "--sound-folder") && more) {
      // The option may be repeated; the folders are kept in the order given.
      folders.Add(wide(argv[++i]));
    } else if (!strcmp(argv[i], "--header") && more) {
      header = argv[++i];
    } else if (!strcmp(argv[i], "--article") && more) {
      article = argv[++i];
    } else {
      return usage();
    }
  }
  // Only the article is checked here. A missing --header is left for Render to judge.
  if (!article) return usage();
  // The sound engine is reached through a global accessor, so the folders are set before
  // rendering. Without --sound-folder its paths are left as they are.
  if (!folders.IsEmpty()) GetSoundEngine().SetSoundPathes(folders);
  CArticleHtmlRenderer renderer(*dictionary);
  // The name passed is the dictionary's own, so HasDictionary answers true for it even after
  // --dictionary has changed it.
  if (!renderer.Render(dictionary->name, wide(header), wide(article), accents, data, 0)) {
    printf("not rendered: an empty header or article\n");
    return 1;
  }
  // The page goes through "%s" because a percent sign in it would otherwise be read as a format.
  // No line break is added.
  printf("%s", utf8(renderer.GetHtml()).c_str());
  return 0;
}

int url(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) printf("%s\n", utf8(EncodeUrlPart(wide(argv[i]))).c_str());
  return 0;
}

int minicard(int argc, char** argv) {
  CMinicard card;
  CLanguagePair pair(1033, 1049);
  Zent::CUnicodeString noTranslation;
  bool word = false;
  for (int i = 0; i < argc; ++i) {
    // The number of arguments after this one. --card needs four: with argc 6 and i 1, left is 4
    // and the last value read is argv[5].
    const int left = argc - i - 1;
    if (!strcmp(argv[i], "--word") && left >= 1) {
      card.Entry.Heading = wide(argv[++i]);
      // A flag rather than a test of the heading, so that an empty word given on purpose still
      // counts as given.
      word = true;
    } else if (!strcmp(argv[i], "--pair") && left >= 1) {
      if (!LanguagePairFromString(wide(argv[++i]), pair)) return usage();
    } else if (!strcmp(argv[i], "--no-translation") && left >= 1) {
      noTranslation = wide(argv[++i]);
    } else if (!strcmp(argv[i], "--suggestions")) {
      card.VariantsAreSuggestions = true;
    } else if (!strcmp(argv[i], "--card") && left >= 4) {
      CShortCard shortCard;
      // Each value is read in its own statement, which fixes the order in which ++i is applied.
      shortCard.Name = wide(argv[++i]);
      shortCard.Translation = wide(argv[++i]);
      shortCard.SoundArchive = wide(argv[++i]);
      shortCard.SoundName = wide(argv[++i]);
      card.ShortCards.Add(shortCard);
    } else if (!strcmp(argv[i], "--variant") && left >= 1) {
      // A variant takes the pair as it stands at this point, so --pair has to come before the
      // variants it is meant for.
      card.Variants.Add(CCardEntry(wide(argv[++i]), pair));
    } else {
      return usage();
    }
  }
  if (!word) return usage();
  // The entry and the short cards get their pair after the loop, so for them --pair may stand
  // anywhere on the command line.
  card.Entry.Language = pair;
  for (int i = 0; i < card.ShortCards.GetSize(); ++i) card.ShortCards[i].Languages = pair;
  printf("%s\n", utf8(MinicardToHtml(card, noTranslation)).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  // Done once, before any command runs.
  InitLanguageNames();
  const std::string command = argv[1];
  return Zent::ResultOr(
      [&]() -> int {
        // The commands count their own arguments from 0: for "url a b" argc is 4, so url gets 2
        // arguments and its argv[0] is "a".
        if (command == "dsl-lex") return lex(argc - 2, argv + 2);
        if (command == "dsl-tag") return tag(argc - 2, argv + 2);
        if (command == "dsl-card") return card(argc - 2, argv + 2);
        if (command == "dsl-colors") return colors();
        if (command == "dsl-html") return html(argc - 2, argv + 2);
        if (command == "url") return url(argc - 2, argv + 2);
        if (command == "minicard-html") return minicard(argc - 2, argv + 2);
        return usage();
      },
      [](Zent::CException& error) {
        // Printed to standard output, so an engine error is part of the output that a check
        // compares.
        printf("error\t%s\n", utf8(error.GetErrorText()).c_str());
        return 1;
      });
}
