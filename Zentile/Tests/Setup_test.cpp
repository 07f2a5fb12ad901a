/*
 * The tests write raw text to the registry and read it through typed settings, and also the other
 * way round, which checks parsing, defaults, caching and the choice of root and key against what
 * is really stored. Each test declares a SettingsFolder first, because the settings and the raw
 * helpers share one registry document. The helpers store and storedType go around the setting
 * classes, so a mistake there can't cancel itself out on the way back.
 */
#include "Setup.h"

#include <gtest/gtest.h>

#include <string>

#include "AssertionProbe.h"
#include "Library.h"
#include "RegistryKey.h"
#include "SettingsFolder.h"

using Zent::CSetup;
using Zent::CSetupBase;
using Zent::CUnicodeString;
using Zent::CRegistryKey;

namespace {

// ASSERT_TRUE returns from the function it stands in, so a failed open ends this helper and marks
// the test as failed, but the test carries on.
void store(DWORD root, const wchar_t* path, const wchar_t* name, const wchar_t* text) {
  CRegistryKey key;
  ASSERT_TRUE(key.Open(root, path, CRegistryKey::WriteMode));
  key.SetStringValue(name, text);
}

std::wstring storedType(DWORD root, const wchar_t* path, const wchar_t* name) {
  CRegistryKey key;
  if (!key.Open(root, path, CRegistryKey::ReadMode)) return L"<no key>";
  // Looks in the XML tree itself, since the type attribute isn't part of the value's text. The
  // path is root name, key and value name, such as Options/Flag below the root's node.
  Zent::CXMLNode* node = Zent::GetRegistryDocument().RootNode()->FindDescendant(
      CUnicodeString(Zent::GetRegistryRootName(root)) + L"/" + path + L"/" + name);
  CUnicodeString type;
  if (!node || !node->GetAttribute(L"type", type)) return L"<none>";
  return type.GetText();
}

}  // namespace

TEST(Setup, TypedValuesFromText) {
  ZentTest::SettingsFolder folder;
  CSetup<int> number(L"Options", L"Count", CSetupBase::KindUser, 5);
  CSetup<bool> flag(L"Options", L"Flag", CSetupBase::KindUser, false);
  // Reads the same stored value as flag but with the opposite default. Unrecognised text therefore
  // gives false and true, while recognised text gives the same answer from both.
  CSetup<bool> flagOn(L"Options", L"Flag", CSetupBase::KindUser, true);
  CSetup<CUnicodeString> text(L"Options", L"Text", CSetupBase::KindUser, L"none");
  EXPECT_EQ(number.Get(), 5);  // no key at all
  EXPECT_EQ(flag.Get(), false);
  EXPECT_EQ(std::wstring(text.Get()), L"none");
  // Spaces around a value are ignored, but the rest must parse as a whole: "12x" is no number, so
  // Count falls back to 5. "12" is no boolean, so both flags keep their defaults, while "1" counts
  // as the number 1 and as true.
  struct {
    const wchar_t* stored;
    int number;
    bool flag;
    bool flagOn;
  } cases[] = {
      {L"12", 12, false, true},   {L" 12 ", 12, false, true}, {L"12x", 5, false, true},
      {L"-7", -7, false, true},   {L"Yes", 5, true, true},    {L" off ", 5, false, false},
      {L"maybe", 5, false, true}, {L"1", 1, true, true},      {L"", 5, false, true},
  };
  for (const auto& c : cases) {
    store(HKEY_CURRENT_USER, L"Options", L"Count", c.stored);
    store(HKEY_CURRENT_USER, L"Options", L"Flag", c.stored);
    EXPECT_EQ(number.Get(), c.number) << c.stored;
    EXPECT_EQ(flag.Get(), c.flag) << c.stored;
    EXPECT_EQ(flagOn.Get(), c.flagOn) << c.stored;
  }
  flag.Set(true);
  number.Set(7);
  text.Set(L" as is ");
  CRegistryKey key;
  // The key was written as "Options"; opening it in lower case shows that key names ignore case.
  ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, L"options", CRegistryKey::ReadMode));
  EXPECT_EQ(std::wstring(key.QueryStringValue(L"Flag", L"")), L"true");
  EXPECT_EQ(std::wstring(key.QueryStringValue(L"Count", L"")), L"7");
  EXPECT_EQ(std::wstring(text.Get()), L" as is ");
  // Numbers and booleans are stored as plain strings too, not under types of their own.
  EXPECT_EQ(storedType(HKEY_CURRENT_USER, L"Options", L"Flag"), L"str");
  EXPECT_EQ(storedType(HKEY_CURRENT_USER, L"Options", L"Count"), L"str");
  EXPECT_EQ(std::wstring(flagOn.GetDefaultString()), L"true");
  EXPECT_EQ(std::wstring(number.GetDefaultString()), L"5");
}

TEST(Setup, ListForm) {
  ZentTest::SettingsFolder folder;
  Zent::CSetupArray list(L"Lists", L"Items", CSetupBase::KindMachine);
  Zent::CUnicodeStringArray values, back;
  values.Add(L"a,b");
  values.Add(L"x");
  list.Set(values);
  CRegistryKey key;
  ASSERT_TRUE(key.Open(HKEY_LOCAL_MACHINE, L"Lists", CRegistryKey::ReadMode));
  // A comma inside an element is escaped with a backslash, which keeps it apart from the
  // separating comma when the list is read back.
  EXPECT_EQ(std::wstring(key.QueryStringValue(L"Items", L"")), L"a\\,b,x");
  list.Get(back);
  ASSERT_EQ(back.GetSize(), 2);
  EXPECT_EQ(std::wstring(back[0]), L"a,b");
  EXPECT_EQ(std::wstring(back[1]), L"x");

  // Empty text means no elements, yet a trailing comma adds an empty one. A backslash makes the
  // next character literal, so a\b reads as ab, and in a\\,b the backslash is the escaped
  // character and the comma still separates. A lone backslash at the end leaves the whole list
  // empty.
  struct {
    const wchar_t* text;
    const wchar_t* joined;  // the elements read, joined with '|'
    int count;
  } reads[] = {
      {L"", L"", 0},          {L"a", L"a", 1},           {L"a,", L"a|", 2},
      {L",", L"|", 2},        {L"a\\\\b", L"a\\b", 1},   {L"a\\", L"", 0},
      {L"a\\b,c", L"ab|c", 2}, {L"a\\\\,b", L"a\\|b", 2},
  };
  for (const auto& r : reads) {
    list.FromString(r.text, back);
    std::wstring joined;
    for (int i = 0; i < back.GetSize(); ++i) joined += (i ? L"|" : L"") + std::wstring(back[i]);
    // The count is checked as well because no elements and one empty element both join to an empty
    // string.
    EXPECT_EQ(back.GetSize(), r.count) << r.text;
    EXPECT_EQ(joined, r.joined) << r.text;
  }
  Zent::CUnicodeStringArray padded;
  padded.Add(L"  p  ");
  padded.Add(L"\\");
  // Writing trims each element and doubles a backslash, so padding is lost on the way out.
  EXPECT_EQ(std::wstring(list.ToString(padded)), L"p,\\\\");
  EXPECT_EQ(std::wstring(list.ToString(Zent::CUnicodeStringArray())), L"");
  // Reads the value that list.Set stored above, so both classes must share one text format.
  Zent::CSetupLongArray longList(L"Lists", L"Items", CSetupBase::KindMachine);
  longList.Get(back);
  EXPECT_EQ(back.GetSize(), 2);
}

TEST(Setup, CachedSettingsKeepTheirFirstValue) {
  ZentTest::SettingsFolder folder;
  store(HKEY_CURRENT_USER, L"Cache", L"N", L"1");
  store(HKEY_CURRENT_USER, L"Cache", L"B", L"yes");
  Zent::CCacheSetup<int> n(L"Cache", L"N", CSetupBase::KindUser, 0);
  Zent::CCacheSetup<bool> b(L"Cache", L"B", CSetupBase::KindUser, false);
  EXPECT_EQ(n.Get(), 1);
  EXPECT_TRUE(b.Get());
  // Changes the registry behind the cached settings, which must go on returning what they read
  // first.
  store(HKEY_CURRENT_USER, L"Cache", L"N", L"2");
  store(HKEY_CURRENT_USER, L"Cache", L"B", L"no");
  EXPECT_EQ(n.Get(), 1);
  EXPECT_TRUE(b.Get());
  // Set updates the cache and the registry.
  Zent::CCacheSetup<int> fresh(L"Cache", L"M", CSetupBase::KindUser, 0);
  fresh.Set(9);
  store(HKEY_CURRENT_USER, L"Cache", L"M", L"3");
  EXPECT_EQ(fresh.Get(), 9);
  // The uncached setting sees the 3 stored last, so the 9 above can only have come from the cache.
  EXPECT_EQ(CSetup<int>(L"Cache", L"M", CSetupBase::KindUser, 0).Get(), 3);
  b.Set(false);
  EXPECT_FALSE(b.Get());
  // The default is true here, so false proves that Set reached the registry.
  EXPECT_EQ(CSetup<bool>(L"Cache", L"B", CSetupBase::KindUser, true).Get(), false);
}

TEST(Setup, KindsChooseRootAndKey) {
  ZentTest::SettingsFolder folder;
  // Plain numbers pin the values of the kinds. getBaseKey just maps a kind to a root, so it also
  // answers for roots that Get can't open.
  struct {
    int kind;
    DWORD root;
  } kinds[] = {{2, HKEY_LOCAL_MACHINE}, {3, HKEY_CURRENT_USER}, {4, 0x80000003u}, {5, 0x80000000u}, {6, 0x80000005u}};
  for (const auto& k : kinds) {
    CSetup<int> s(L"Options", L"V", k.kind, 0);
    EXPECT_EQ(s.getBaseKey(), k.root) << k.kind;
    EXPECT_EQ(std::wstring(s.getAbsolutePath()), L"Options");
  }
  EXPECT_ASSERTION(CSetup<int>(L"Options", L"V", 7, 0).getBaseKey());
  EXPECT_ASSERTION(CSetup<int>(L"Options", L"V", 4, 0).Get());  // no such root here
  // The sections need the started library; they are empty.
  EXPECT_ASSERTION(CSetup<int>(L"Options", L"V", 0, 0).getAbsolutePath());
  ASSERT_TRUE(Zent::Initialize(L"Software/Any/Section"));
  CSetup<int> machine(L"Options", L"V", CSetupBase::KindMachineSection, 0);
  CSetup<int> user(L"Options", L"V", CSetupBase::KindUserSection, 0);
  EXPECT_EQ(machine.getBaseKey(), HKEY_LOCAL_MACHINE);
  EXPECT_EQ(std::wstring(machine.getAbsolutePath()), L"Options");
  EXPECT_EQ(user.getBaseKey(), HKEY_CURRENT_USER);
  EXPECT_EQ(std::wstring(user.getAbsolutePath()), L"Options");
  // Written through the section kind and read through the plain machine kind: with an empty
  // section both name the same value.
  machine.Set(4);
  EXPECT_EQ(CSetup<int>(L"Options", L"V", CSetupBase::KindMachine, 0).Get(), 4);
  Zent::Deinitialize();
  // The slash is added only between two non-empty parts.
  EXPECT_EQ(std::wstring(Zent::JoinSetupPaths(L"", L"b")), L"b");
  EXPECT_EQ(std::wstring(Zent::JoinSetupPaths(L"a", L"")), L"a");
  EXPECT_EQ(std::wstring(Zent::JoinSetupPaths(L"a", L"b")), L"a/b");
}
