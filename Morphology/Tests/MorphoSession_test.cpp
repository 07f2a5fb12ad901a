// The session: support levels, the folder rules, the processor cache and
// the Universal processor. Every test resets the process-wide state.
#include <gtest/gtest.h>

#include "AssertionProbe.h"
#include "EngineMessages.h"
#include "Exception.h"
#include "FixtureKit.h"
#include "Languages.h"
#include "ModelTestUtil.h"
#include "MorphoLanguages.h"
#include "MorphologyEngine.h"
#include "MorphoSession.h"
#include "MorphologyMessages.h"
#include "ObjectFactory.h"
#include "RecordingMessages.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

const LANGID English = 1033, Dutch = 1043;

// Keeps the order of the arguments, which matters to the session: the first folder wins when
// several hold the same language.
Zent::CArray<Zent::CUnicodeString> FolderList(std::initializer_list<const MorphoFolder*> folders) {
  Zent::CArray<Zent::CUnicodeString> list;
  for (const MorphoFolder* f : folders) list.Add(f->WideFolder());
  return list;
}

// GoogleTest builds a new fixture for each test, so a test starts with its own EngineSession and
// has to call Init with the folders it wrote.
class MorphoSessionTest : public ::testing::Test {
 protected:
  EngineSession session;
};

}  // namespace

TEST_F(MorphoSessionTest, CreateMorphoSessionGivesTheEngineSession) {
  Zent::CPtr<IEngine> created = CreateMorphoSession();
  ASSERT_TRUE(created.Get() != 0);
  EXPECT_TRUE(dynamic_cast<CMorphoSession*>(created.Get()) != 0);
  // Both start at zero, so the checks after the lookup show that it filled them in.
  Zent::CreateObjectFunction create = 0;
  Zent::ObjectClassKey key = 0;
  ASSERT_TRUE(Zent::FindCreateObjectFunction(L"MorphologyEngine.5", create, key));
  EXPECT_EQ(Zent::GetObjectClassKey<CMorphoSession>(), key);
  Zent::CPtr<Zent::IObject> object = create();
  EXPECT_TRUE(dynamic_cast<CMorphoSession*>(object.Get()) != 0);
}

TEST_F(MorphoSessionTest, SupportLevels) {
  MorphoFolder english("English"), dutch("Dutch");
  // One byte below the smallest size that counts; the same file with 256 bytes is accepted further
  // down.
  english.Write(".zmd", std::string(255, 'x'));
  english.Write(".zmm", ToyModel().Build());
  session->Init(FolderList({&english}));
  // Level 1 means that the language has a row but no dictionary that counts, even though a model
  // lies beside it.
  EXPECT_EQ(1u, session->GetSupportLevel(English)) << "255 bytes are no dictionary";
  EXPECT_EQ(0, session->HasStandardDictionary(English));

  english.Write(".zmd", std::string(256, 'x'));
  dutch.Write(".zmd", std::string(256, 'x'));
  // Neither the filler dictionaries nor this text could be loaded, yet they count: the support
  // level goes by the files being there and the dictionary's size, not by their contents.
  dutch.Write(".zmm", "model");
  session->Init(FolderList({&english, &dutch}));
  EXPECT_EQ(1, session->HasStandardDictionary(English));
  EXPECT_EQ(4u, session->GetSupportLevel(English)) << "English's row has flag bit 0";
  EXPECT_EQ(3u, session->GetSupportLevel(Dutch));

  english.Remove(".zmm");
  // There is no Init between the removal and the query, so the model is looked for at the time of
  // the call.
  EXPECT_EQ(2u, session->GetSupportLevel(English));
  english.Remove(".zmd");
  EXPECT_EQ(2u, session->GetSupportLevel(English)) << "found by Init, gone since";

  // Level 0 is kept for ids without a row; Universal has a row but no files here, and so gets 1.
  EXPECT_EQ(0u, session->GetSupportLevel(0x0436)) << "no row";
  EXPECT_EQ(1u, session->GetSupportLevel(UniversalLanguageId));
  EXPECT_EQ(0, session->HasStandardDictionary(UniversalLanguageId));

  Zent::CFastArray<unsigned short, 1> supported;
  session->GetSupportedLanguages(3, supported);
  // English has dropped to level 2 by now, which leaves Dutch alone at level 3.
  ASSERT_EQ(1, supported.GetSize());
  EXPECT_EQ(Dutch, supported[0]);
  session->GetSupportedLanguages(1, supported);
  // The array still held Dutch from the call before. The exact count shows that the call replaces
  // the contents and does not add to them.
  EXPECT_EQ(MorphoLanguageCount, supported.GetSize());
  session->GetSupportedLanguages(-1, supported);
  // Compared as unsigned, -1 would become the largest value and no language would reach it.
  EXPECT_EQ(MorphoLanguageCount, supported.GetSize()) << "levels are compared signed";
}

// A dictionary file cut below what any dictionary holds is still not
// counted, but it is shown by name, once per start, and not taken for a
// language the user never installed; a folder holding none says nothing.
TEST_F(MorphoSessionTest, ADictionaryCutShortIsShownByName) {
  MorphoFolder english("English"), empty("Dutch");
  english.Write(".zmd", std::string(100, 'x'));
  english.Write(".zmm", ToyModel().Build());
  // Has to exist before Init, because the message is shown while the session starts.
  ZentTest::RecordingMessages shown;
  session->Init(FolderList({&english, &empty}));
  EXPECT_EQ(1u, session->GetSupportLevel(English));
  // Counted after the support level was asked for, so that query must not show the message a
  // second time; the folder without files adds none either.
  ASSERT_EQ(1u, shown.Shown().size());
  const std::string path = english.Path(".zmd");
  EXPECT_NE(std::wstring::npos, shown.Shown()[0].text.find(L"ERR_MX_INVALID_DICTIONARY_FILE"));
  EXPECT_NE(std::wstring::npos, shown.Shown()[0].text.find(std::wstring(path.begin(), path.end())));
  english.Write(".zmd", std::string(256, 'x'));
  // Without this the message of the first start would be counted again for the second one.
  shown.Clear();
  session->Init(FolderList({&english, &empty}));
  EXPECT_EQ(4u, session->GetSupportLevel(English));
  EXPECT_EQ(0u, shown.Shown().size());
}

TEST_F(MorphoSessionTest, BestSupportFallsBackToThePrimaryLanguage) {
  MorphoFolder english;
  english.WriteStandard();
  session->Init(FolderList({&english}));
  // In hexadecimal these are 0809, 0C09 and 1009; they share the low ten bits 009 with English,
  // 0409, and differ in the sublanguage above them.
  const LANGID variants[] = {2057, 3081, 4105};  // English of the UK, Australia, Canada
  for (LANGID variant : variants) {
    // A variant that LangInfo does not know, or that has another primary language, has no English
    // to fall back to and is passed over.
    if (!LangInfo::IsKnownLanguage(variant) || LangInfo::GetPrimaryLanguage(variant) != English) continue;
    // The plain query does not fall back: the variant itself has level 0, while the best level
    // below is the 4 of English.
    ASSERT_EQ(0u, session->GetSupportLevel(variant));
    CLanguageSupport support;
    session->GetBestSupportLevel(variant, support);
    EXPECT_EQ(4u, support.Level);
    EXPECT_EQ(English, support.Language);
    EXPECT_EQ("English", Narrow(session->GetDictionaryBaseName(variant)));
  }
  CLanguageSupport none;
  // With neither a row nor a supported primary language, level and language both come back as 0
  // and the base name is empty.
  session->GetBestSupportLevel(0x0436, none);
  EXPECT_EQ(0u, none.Level);
  EXPECT_EQ(0, none.Language);
  EXPECT_EQ("", Narrow(session->GetDictionaryBaseName(0x0436)));
}

TEST_F(MorphoSessionTest, FirstFolderWins) {
  MorphoFolder a, b;
  a.WriteStandard();
  b.WriteStandard();
  // The extension goes into the second folder, where it must not be picked up.
  b.Write(".zme", DictionaryFile(ExtensionDictionary()));
  session->Init(FolderList({&a, &b}));
  Zent::CArray<Zent::CUnicodeString> paths;
  session->GetStandardDictionaries(English, paths);
  ASSERT_EQ(2, paths.GetSize()) << "the extension folder is A, which has no base.zme";
  // The order in the list is dictionary, model and then the extension, if there is one.
  EXPECT_EQ(a.Path(".zmd"), Narrow(paths[0]));
  EXPECT_EQ(a.Path(".zmm"), Narrow(paths[1]));

  a.Write(".zme", DictionaryFile(ExtensionDictionary()));
  // Emptied by hand so that the count and the indexes below start from 0 again.
  paths.SetSize(0);
  session->GetStandardDictionaries(English, paths);
  // The extension written after Init is found without another Init.
  ASSERT_EQ(3, paths.GetSize());
  EXPECT_EQ(a.Path(".zme"), Narrow(paths[2]));
  Zent::CArray<Zent::CUnicodeString> extensions;
  session->GetExtensionDictionaries(extensions);
  ASSERT_EQ(1, extensions.GetSize());
  EXPECT_EQ(a.Path(".zme"), Narrow(extensions[0]));

  // The name still ends in .zme but the contents are a main dictionary, so the listing has to look
  // into the file.
  a.Write(".zme", DictionaryFile(MainDictionary()));
  extensions.SetSize(0);
  session->GetExtensionDictionaries(extensions);
  EXPECT_EQ(0, extensions.GetSize()) << "a main dictionary is no extension";

  std::string parameter;
  // The address is compared, which tells the very message object that was raised; its parameter is
  // the language's display name, not its id or a path.
  EXPECT_EQ(&ERR_MX_NO_STANDARD_DICTIONARY,
            CheckErrorOf([&] { session->GetStandardDictionaries(UniversalLanguageId, paths); }, &parameter));
  EXPECT_EQ(Narrow(LangInfo::GetDisplayName(UniversalLanguageId)), parameter);
  EXPECT_EQ(&ERR_MX_NO_STANDARD_DICTIONARY,
            CheckErrorOf([&] { session->CreateLanguageProcessor(UniversalLanguageId); }, &parameter));
  EXPECT_EQ(Narrow(LangInfo::GetDisplayName(UniversalLanguageId)), parameter);
  EXPECT_EQ(&ERR_MX_NO_STANDARD_DICTIONARY, CheckErrorOf([&] { session->CreateLanguageProcessor(Dutch); }));
}

TEST_F(MorphoSessionTest, FoldersAndExtensionFolder) {
  MorphoFolder a, b;
  session->Init(FolderList({&a, &b}));
  Zent::CArray<Zent::CUnicodeString> folders;
  session->GetFolders(folders);
  // Both folders are empty of files and are still listed: the list holds what Init was given, not
  // what was found.
  ASSERT_EQ(2, folders.GetSize());
  EXPECT_EQ(a.WideFolder(), folders[0]);
  // Init takes the first folder as the extension folder until SetExtensionFolder names another.
  EXPECT_EQ(a.WideFolder(), session->GetExtensionFolder());
  session->SetExtensionFolder(b.WideFolder());
  EXPECT_EQ(b.WideFolder(), session->GetExtensionFolder());
  session->Deinit();
  session->GetFolders(folders);
  // The array held two folders before the call, so an empty list must also clear it.
  EXPECT_EQ(0, folders.GetSize());
  EXPECT_EQ(b.WideFolder(), session->GetExtensionFolder()) << "the extension folder outlives Deinit";
  session->SetExtensionFolder(Zent::CUnicodeString());
  EXPECT_TRUE(session->GetExtensionFolder().IsEmpty());
  // The list can be set again after Deinit without a new Init.
  session->SetFolders(FolderList({&b}));
  session->GetFolders(folders);
  ASSERT_EQ(1, folders.GetSize());
  EXPECT_EQ(b.WideFolder(), folders[0]);
  EXPECT_ASSERTION(session->ConvertDictionary());
}

TEST_F(MorphoSessionTest, Cache) {
  MorphoFolder a, c;
  a.WriteStandard();
  session->Init(FolderList({&a}));
  Zent::CPtr<ILanguageProcessor> first = session->CreateLanguageProcessor(English);
  Zent::CPtr<ILanguageProcessor> second = session->CreateLanguageProcessor(English);
  // Both pointers hold their processor, so equal addresses mean one shared object and not a reused
  // piece of memory.
  EXPECT_EQ(first.Get(), second.Get());
  EXPECT_EQ(1, GetCachedProcessorCount());

  session->Deinit();
  EXPECT_EQ(first.Get(), session->CreateLanguageProcessor(English).Get()) << "Deinit keeps the cache";
  session->Init(FolderList({&a}));
  EXPECT_EQ(0, GetCachedProcessorCount()) << "Init empties it";

  c.Write(".zme", DictionaryFile(ExtensionDictionary()));
  Zent::CPtr<ILanguageProcessor> before = session->CreateLanguageProcessor(English);
  session->SetExtensionFolder(c.WideFolder());
  Zent::CPtr<ILanguageProcessor> after = session->CreateLanguageProcessor(English);
  // The extension folder is part of what makes a cached processor fit. Since "before" is still
  // held, a new processor cannot get its address.
  EXPECT_NE(before.Get(), after.Get());
  // The path in use is not asked through ILanguageProcessor; the cast relies on the session making
  // its processors as CLanguageDictionaries.
  EXPECT_EQ(c.Path(".zme"), Narrow(static_cast<CLanguageDictionaries*>(after.Get())->GetExtensionPathInUse()));
  EXPECT_EQ(CapabilityExtension, after->GetCapabilities() & CapabilityExtension);
}

TEST_F(MorphoSessionTest, FailedLoadIsNotCached) {
  MorphoFolder a;
  a.WriteStandard();
  DictionaryFileLayout broken = MainDictionary();
  // The file is long enough to be found by Init, which therefore succeeds; the wrong signature
  // comes out when the processor is created.
  broken.signature = 421;
  a.Write(".zmd", DictionaryFile(broken));
  session->Init(FolderList({&a}));
  std::string parameter;
  EXPECT_EQ(&ERR_MX_INVALID_DICTIONARY_FILE,
            CheckErrorOf([&] { session->CreateLanguageProcessor(English); }, &parameter));
  EXPECT_EQ(a.Path(".zmd"), parameter);
  EXPECT_EQ(0, GetCachedProcessorCount());
  a.Write(".zmd", DictionaryFile(MainDictionary()));
  // There is no Init after the file is replaced, so this works because the failed attempt left
  // nothing in the cache.
  Zent::CPtr<ILanguageProcessor> processor = session->CreateLanguageProcessor(English);
  ASSERT_TRUE(processor.Get() != 0);
  EXPECT_EQ(1, GetCachedProcessorCount());
  EXPECT_EQ(a.Path(".zmd"), Narrow(processor->GetDictionaryPathInUse()));
}

TEST_F(MorphoSessionTest, UniversalProcessorComesFromItsOwnFolder) {
  // Latin's row comes after the Universal row: the folder of the last row
  // found is A, but Univers.zmd lies in B.
  MorphoFolder a("Latin"), b("Univers");
  a.Write(".zmd", std::string(256, 'x'));
  ModelWriter universal = ToyModel();
  // The model carries no language of its own, so the id checked below can come from the
  // dictionary's header alone.
  universal.language = 0;
  b.Write(".zmm", universal.Build());
  // The dictionary is given the model's own modelId, so that the two belong together.
  b.Write(".zmd", DictionaryFile(MainDictionary(UniversalLanguageId, universal.modelId)));
  session->Init(FolderList({&a, &b}));
  // Nobody asked for this processor: Init loads it when it finds the Universal files.
  CLanguageDictionaries* processor = CLanguageDictionaries::GetUniversalProcessor();
  ASSERT_TRUE(processor != 0);
  EXPECT_TRUE(processor->IsLoaded());
  EXPECT_EQ(b.Path(".zmd"), Narrow(processor->GetDictionaryPathInUse()));
  EXPECT_EQ(UniversalLanguageId, processor->GetLanguageId()) << "taken from the dictionary's header";
  session->Deinit();
  // Deinit drops the Universal processor, unlike the cached ones, so the plain pointer above is
  // not used after it.
  EXPECT_TRUE(CLanguageDictionaries::GetUniversalProcessor() == 0);
}

TEST_F(MorphoSessionTest, FailedUniversalLoadKeepsNoProcessor) {
  MorphoFolder b("Univers");
  ModelWriter universal = ToyModel();
  universal.language = 0;
  b.Write(".zmm", universal.Build());
  DictionaryFileLayout broken = MainDictionary(UniversalLanguageId, universal.modelId);
  broken.version = 2;
  b.Write(".zmd", DictionaryFile(broken));
  std::string parameter;
  // The Universal dictionary is loaded inside Init, so its error leaves Init itself; a broken
  // English dictionary is reported later, by CreateLanguageProcessor.
  EXPECT_EQ(&ERR_MX_INVALID_DICTIONARY_FILE, CheckErrorOf([&] { session->Init(FolderList({&b})); }, &parameter));
  EXPECT_EQ(b.Path(".zmd"), parameter);
  EXPECT_TRUE(CLanguageDictionaries::GetUniversalProcessor() == 0);
}

TEST_F(MorphoSessionTest, TheTranslatorsHolderGetsTheSession) {
  MorphoFolder english;
  english.WriteStandard();
  MorphologyEngineHolder holder;
  ASSERT_FALSE(holder.IsEmpty());
  EXPECT_TRUE(dynamic_cast<CMorphoSession*>(holder.GetEngine()) != 0);
  // The holder's engine answers for the folders passed here, the same way as after a direct Init.
  InitMorphologyEngine(holder, FolderList({&english}));
  EXPECT_EQ(4u, holder.GetEngine()->GetSupportLevel(English));
  InitMorphologyEngine(holder, Zent::CArray<Zent::CUnicodeString>());
  Zent::CArray<Zent::CUnicodeString> folders;
  holder.GetEngine()->GetFolders(folders);
  EXPECT_EQ(0, folders.GetSize()) << "an empty list shuts it down";
  // Shutting down also forgets the dictionaries found, though the English files are still in their
  // folder.
  EXPECT_EQ(0, holder.GetEngine()->HasStandardDictionary(English));
}
