/*
 * Tests registry keys that are kept in an XML file, Settings.xml. A key is opened by root and
 * path, its values change a document in memory, and SaveRegistry writes that document out.
 * ResetRegistryDocument drops the document, so that the next access reads the file again; tests of
 * reading back depend on this order. Each test starts with a settings folder of its own, and the
 * later ones put damaged or left-over files into it.
 */
#include "RegistryKey.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AssertionProbe.h"
#include "FileSystem.h"
#include "SettingsFolder.h"

using Zent::CRegistryKey;
using Zent::CUnicodeString;

namespace {

using Registry = ZentTest::SettingsFolder;

std::string utf16(const std::string& ascii) { return ZentTest::Utf16File(ascii); }

std::wstring str(const CUnicodeString& s) { return s.GetText(); }

// The result of Open is ignored on purpose: a key that could not be opened answers with the
// fallback. The default "-" therefore stands for a missing key as well as a missing value, and
// differs from an empty one.
std::wstring query(DWORD root, const wchar_t* path, const wchar_t* name, const wchar_t* fallback = L"-") {
  CRegistryKey key;
  key.Open(root, path, CRegistryKey::ReadMode);
  return str(key.QueryStringValue(name, fallback));
}

}  // namespace

TEST(Registry, FileBytesAsWritten) {
  Registry r;
  CRegistryKey key;
  ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, L"Software/Example", CRegistryKey::WriteMode));
  // Only the UTF-16 byte order mark is there; the opened key lives in memory until SaveRegistry.
  EXPECT_EQ(r.File(), std::string("\xFF\xFE", 2));  // the first access created it
  DWORD v = 42;
  key.SetValue(L"ExampleValue", REG_DWORD, &v, 4);
  Zent::SaveRegistry();
  // A number is stored as hexadecimal text of fixed width: 42 is 2a, padded to eight digits.
  EXPECT_EQ(r.File(), utf16("<HKEY_CURRENT_USER>\r\n\t<Software>\r\n\t\t<Example>\r\n"
                            "\t\t\t<ExampleValue type=\"dword\">0000002a</ExampleValue>\r\n"
                            "\t\t</Example>\r\n\t</Software>\r\n</HKEY_CURRENT_USER>\r\n"));
  // Querying a number as a string gives the stored digits and not a decimal 42.
  EXPECT_EQ(str(key.QueryStringValue(L"ExampleValue", L"")), L"0000002a");
  // The outside check that the file is well-formed XML runs only where xmllint is installed.
  if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
    std::string command = "xmllint --noout " + r.dir.File("Settings.xml");
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
}

TEST(Registry, ValueTextsAndOrder) {
  Registry r;
  CRegistryKey key;
  ASSERT_TRUE(key.Open(HKEY_LOCAL_MACHINE, L"A\\B", CRegistryKey::WriteMode));
  const BYTE bytes[] = {0x01, 0xAB};
  DWORD dword = 0xFFFFFFFEu;
  unsigned long long qword = 0x0123456789ABCDEFull;
  // The zero in the middle ends the text: four units are passed, but only "ab" is stored.
  const wchar_t cut[] = {L'a', L'b', 0, L'c'};
  key.SetValue(L"bin", REG_BINARY, bytes, 2);
  // The number is written as its value in memory, without swapping bytes, so the type changes only
  // the type name in the file.
  key.SetValue(L"dw", REG_DWORD_BIG_ENDIAN, &dword, 4);
  key.SetValue(L"qw", REG_QWORD, &qword, 8);
  key.SetValue(L"cut", REG_SZ, cut, 4);
  key.SetValue(L"exp", REG_EXPAND_SZ, L"%x%", 3);
  key.SetStringValue(L"", L"unnamed");
  key.SetStringValue(L"bin", L"again");  // rewritten values move to the end
  struct {
    const wchar_t* name;
    const wchar_t* text;
    const wchar_t* type;
  } expected[] = {{L"dw", L"fffffffe", L"dwordbe"}, {L"qw", L"0123456789abcdef", L"qword"},
                  {L"cut", L"ab", L"str"},       {L"exp", L"%x%", L"expstr"},
                  {L"#default", L"unnamed", L"str"}, {L"bin", L"again", L"str"}};
  // Walks the children in document order, which makes the order of the values part of the check.
  // The path is found although it is written here in lower case and with a slash.
  Zent::CXMLNode* child = Zent::GetRegistryDocument().RootNode()->FindDescendant(L"HKEY_LOCAL_MACHINE/a/b")->GetFirstChild();
  for (const auto& e : expected) {
    // Stops the test when there are too few children, since child is dereferenced next.
    ASSERT_NE(child, nullptr) << e.name;
    EXPECT_EQ(str(child->GetName()), e.name);
    EXPECT_EQ(str(child->GetText()), e.text);
    CUnicodeString type;
    EXPECT_TRUE(child->GetAttribute(L"type", type));
    EXPECT_EQ(str(type), e.type);
    child = child->GetNextSibling();
  }
  // No child is left over, so rewriting "bin" removed its old element.
  EXPECT_EQ(child, nullptr);
  // Binary data is written byte by byte in memory order, two digits each: 01 AB becomes 01ab.
  key.SetValue(L"bin", REG_BINARY, bytes, 2);
  EXPECT_EQ(query(HKEY_LOCAL_MACHINE, L"a/b", L"bin"), L"01ab");
  EXPECT_EQ(query(HKEY_LOCAL_MACHINE, L"a/b", L""), L"unnamed");
  // REG_NONE raises no assertion, yet no text can be read back afterwards.
  key.SetValue(L"none", REG_NONE, bytes, 1);
  EXPECT_EQ(query(HKEY_LOCAL_MACHINE, L"a/b", L"none"), L"-");
  // Refused input: a type that cannot be stored, the name reserved for the unnamed value, and
  // binary data of length 0.
  EXPECT_ASSERTION(key.SetValue(L"multi", REG_MULTI_SZ, L"x", 1));
  EXPECT_ASSERTION(key.SetValue(L"#default", REG_SZ, L"x", 1));
  EXPECT_ASSERTION(key.SetValue(L"b2", REG_BINARY, bytes, 0));
  key.DeleteValue(L"dw");
  EXPECT_EQ(query(HKEY_LOCAL_MACHINE, L"a/b", L"dw"), L"-");
  EXPECT_ASSERTION(key.DeleteValue(L"dw"));
}

TEST(Registry, KeysAndModes) {
  Registry r;
  CRegistryKey reader;
  // Read mode does not create a missing key. The object then has root 0 and answers queries with
  // the fallback.
  EXPECT_FALSE(reader.Open(HKEY_CURRENT_USER, L"Software/A", CRegistryKey::ReadMode));
  EXPECT_EQ(reader.GetRoot(), 0u);
  EXPECT_EQ(str(reader.QueryStringValue(L"x", L"fallback")), L"fallback");
  // Even after an Open that returned false, Close has to come before the next Open.
  EXPECT_ASSERTION(reader.Open(HKEY_CURRENT_USER, L"Software", CRegistryKey::ReadMode));
  reader.Close();
  EXPECT_ASSERTION(reader.Open(0x80000003u, L"Software", CRegistryKey::ReadMode));
  reader.Close();

  CRegistryKey writer;
  ASSERT_TRUE(writer.Open(HKEY_CURRENT_USER, L"Software/A", CRegistryKey::WriteMode));
  writer.SetStringValue(L"v", L"1");
  writer.Close();
  // Names are matched without regard to case, so this opens the existing "Software", and the next
  // key becomes a sibling of "A" beneath it.
  ASSERT_TRUE(writer.Open(HKEY_CURRENT_USER, L"SOFTWARE", CRegistryKey::WriteMode));
  CRegistryKey b;
  ASSERT_TRUE(b.Open(HKEY_CURRENT_USER, L"software\\b", CRegistryKey::WriteMode));
  // A value of the key itself, which must not turn up among its subkeys.
  writer.SetStringValue(L"own", L"value");
  Zent::CArray<CUnicodeString> names;
  writer.GetSubKeyNames(names);
  ASSERT_EQ(names.GetSize(), 2);
  EXPECT_EQ(str(names[0]), L"A");
  EXPECT_EQ(str(names[1]), L"b");
  EXPECT_EQ(query(HKEY_CURRENT_USER, L"software/a", L"V"), L"1");
  // Removes the subkey together with its values; a second attempt finds nothing and asserts.
  writer.DeleteSubKey(L"a");
  EXPECT_EQ(query(HKEY_CURRENT_USER, L"Software/A", L"v"), L"-");
  EXPECT_ASSERTION(writer.DeleteSubKey(L"a"));
  CRegistryKey readOnly;
  readOnly.Open(HKEY_CURRENT_USER, L"Software", CRegistryKey::ReadMode);
  EXPECT_ASSERTION(readOnly.SetStringValue(L"x", L"y"));
}

// An element is a value only if its type attribute is a known type name in the exact case. "DWORD"
// and "float" are not known, so those elements count as subkeys, like the one without a type.
TEST(Registry, TypeNamesDecideWhatIsAValue) {
  Registry r;
  r.dir.Write("Settings.xml", utf16("<HKEY_CURRENT_USER><K>"
                                    "<le type=\"dwordle\">0000000b</le>"
                                    "<odd type=\"DWORD\"><inner/></odd>"
                                    "<unknown type=\"float\">1</unknown>"
                                    "<plain/>"
                                    "</K></HKEY_CURRENT_USER>"));
  CRegistryKey key;
  ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, L"k", CRegistryKey::ReadMode));
  Zent::CArray<CUnicodeString> names;
  key.GetSubKeyNames(names);
  ASSERT_EQ(names.GetSize(), 3);
  EXPECT_EQ(str(names[0]), L"odd");
  EXPECT_EQ(str(names[1]), L"unknown");
  EXPECT_EQ(str(names[2]), L"plain");
  EXPECT_EQ(str(key.QueryStringValue(L"le", L"")), L"0000000b");
  EXPECT_EQ(str(key.QueryStringValue(L"unknown", L"")), L"1");  // the text, whatever the type
  EXPECT_EQ(str(key.QueryStringValue(L"odd", L"-")), L"-");     // has children
  // The names ending in "le" are accepted as other spellings when reading. An unknown name,
  // including one in the wrong case, gives 0.
  EXPECT_EQ(CRegistryKey::GetTypeFromName(L"dwordle"), 4u);
  EXPECT_EQ(CRegistryKey::GetTypeFromName(L"qwordle"), 11u);
  EXPECT_EQ(CRegistryKey::GetTypeFromName(L"Str"), 0u);
}

// Strings and names a user can reach never change what the file says.
TEST(Registry, HostileTextsSurviveASave) {
  Registry r;
  // Contains a closing tag and a complete element called Current, which would replace or add a
  // value if the text were written without escaping.
  const wchar_t* value = L"a<b&\"c</v><Current type=\"str\">evil</Current>";
  {
    CRegistryKey key;
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, L"Software/ZORIM/Zentile Kit", CRegistryKey::WriteMode));
    key.SetStringValue(L"v", value);
    key.SetStringValue(L"name with <blank>", L"  padded  ");
    key.SetStringValue(L"Current", L"good");
    key.SetStringValue(L"wide", L"\U0001F600 \u0416");
  }
  Zent::SaveRegistry();
  std::string bytes = r.File();
  // Without this the queries would be answered from memory and the file would not be tested.
  Zent::ResetRegistryDocument();
  EXPECT_EQ(query(HKEY_CURRENT_USER, L"Software/ZORIM/Zentile Kit", L"v"), value);
  EXPECT_EQ(query(HKEY_CURRENT_USER, L"Software/ZORIM/Zentile Kit", L"name with <blank>"), L"  padded  ");
  // Still the value set above, not the "evil" carried inside the text of "v".
  EXPECT_EQ(query(HKEY_CURRENT_USER, L"Software/ZORIM/Zentile Kit", L"Current"), L"good");
  EXPECT_EQ(query(HKEY_CURRENT_USER, L"Software/ZORIM/Zentile Kit", L"wide"), L"\U0001F600 \u0416");
  CRegistryKey key;
  ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, L"Software/ZORIM/Zentile Kit", CRegistryKey::ReadMode));
  Zent::CArray<CUnicodeString> names;
  key.GetSubKeyNames(names);
  // Nothing in the texts has turned into an element that reads as a subkey.
  EXPECT_EQ(names.GetSize(), 0);
  // Saving the reloaded document gives the same bytes.
  Zent::SaveRegistry();
  EXPECT_EQ(r.File(), bytes);
  if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
    std::string command = "xmllint --noout " + r.dir.File("Settings.xml");
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
}

TEST(Registry, DamagedFileIsSetAsideNeverOverwritten) {
  Registry r;
  // Breaks off inside an attribute on the fourth line, which is the line number the report has to
  // name.
  std::string damaged = utf16("<HKEY_CURRENT_USER>\r\n\t<Software>\r\n\t\t<v type=\"str\">1</v>\r\n\t\t<w type=\"st");
  r.dir.Write("Settings.xml", damaged);
  CRegistryKey key;
  // The report goes to the standard error stream, so it is captured around the call that loads the
  // file.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(key.Open(HKEY_CURRENT_USER, L"Software", CRegistryKey::ReadMode));
  std::string report = testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("Settings.xml: Line 4: Unexpected end of XML."), std::string::npos) << report;
  EXPECT_NE(report.find("Settings.xml.bad"), std::string::npos) << report;
  key.Close();
  EXPECT_EQ(r.dir.Read("Settings.xml.bad"), damaged);
  // With the damaged file out of the way the registry starts empty and can be written as usual.
  ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, L"Software", CRegistryKey::WriteMode));
  key.SetStringValue(L"new", L"2");
  Zent::SaveRegistry();
  EXPECT_EQ(r.dir.Read("Settings.xml.bad"), damaged);
  // The letters of "new" in UTF-16 with the low byte first. The length 6 is given because the
  // zeros would otherwise end the string.
  EXPECT_NE(r.File().find(std::string("n\0e\0w\0", 6)), std::string::npos);

  // A second damaged file does not replace the first copy.
  Zent::ResetRegistryDocument();
  // An element that is never closed, so this file counts as damaged too.
  r.dir.Write("Settings.xml", utf16("<a>"));
  Zent::GetRegistryDocument();
  EXPECT_EQ(r.dir.Read("Settings.xml.bad"), damaged);
  EXPECT_EQ(r.dir.Read("Settings.xml.bad2"), utf16("<a>"));
}

// The new files of saves killed before their rename: the first save of a
// process removes those whose process is gone, or had its number before it.
TEST(Registry, SavesOfEndedProcessesAreRemovedByTheFirstSave) {
  Registry r;
  // Yields a process number that was valid and now belongs to no running process.
  pid_t child = fork();
  // _exit leaves the child at once, without running the exit handlers or flushing the buffers it
  // inherited from the test program.
  if (child == 0) _exit(0);
  // Until it is waited for, an ended child still occupies its process number and would look alive.
  waitpid(child, 0, 0);
  // The parent process serves as one that is certainly another process and still running.
  const std::string ended = std::to_string(child), own = std::to_string(getpid()),
                    running = std::to_string(getppid());
  struct {
    std::string name;
    bool removed;
  } files[] = {
      {"Settings.xml." + ended + ".3.tmp", true},    {"Settings.xml." + own + ".1.tmp", true},
      {"Settings.xml." + running + ".2.tmp", false}, {"Settings.xml." + ended + ".tmp", false},
      {"Other.xml." + ended + ".3.tmp", false},      {"Settings.xml.bad", false},
  };
  for (const auto& f : files) r.dir.Write(f.name, "x");
  CRegistryKey key;
  ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, L"Software", CRegistryKey::WriteMode));
  key.SetStringValue(L"v", L"1");
  Zent::SaveRegistry();
  // Files survive if their process is alive, if the part between process number and ending is
  // missing, or if they belong to another file name.
  for (const auto& f : files) EXPECT_EQ(!f.removed, r.dir.Exists(f.name)) << f.name;
  EXPECT_NE(r.File().find(std::string("v\0", 2)), std::string::npos);
}

TEST(Registry, DamagedFileThatCannotMoveIsKept) {
  Registry r;
  std::string damaged = utf16("<HKEY_CURRENT_USER><cut");
  r.dir.Write("Settings.xml", damaged);
  // The file stays readable for the unprivileged run, so that what fails is moving it and not
  // reading it.
  ASSERT_EQ(chmod(r.dir.File("Settings.xml").c_str(), 0644), 0);
  // Renaming or creating a file needs write permission on the folder, which this takes away.
  ASSERT_EQ(chmod(r.dir.Path().c_str(), 0555), 0);
  // In a folder it cannot write the file can be neither set aside nor
  // replaced: the registry starts empty and refuses to save.
  bool ok = ZentTest::RunUnprivileged([]() {
    // Drops the document in memory, so the Open below has to load the damaged file.
    Zent::ResetRegistryDocument();
    CRegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, L"x", CRegistryKey::ReadMode)) return false;
    key.Close();
    key.Open(HKEY_CURRENT_USER, L"x", CRegistryKey::WriteMode);
    key.SetStringValue(L"v", L"1");
    // Must return normally although nothing can be saved; only then does the function reach true.
    Zent::SaveRegistry();
    return true;
  });
  // Restores access before the checks, so that the folder can be changed and cleaned up again.
  chmod(r.dir.Path().c_str(), 0700);
  EXPECT_TRUE(ok);
  EXPECT_EQ(r.File(), damaged);
  EXPECT_FALSE(r.dir.Exists("Settings.xml.bad"));
}

// Whatever the writer writes the reader takes back: every 16-bit unit but 0,
// lone halves of surrogate pairs included, in value names and in texts.
TEST(Registry, EveryUnitReadsBackInNamesAndTexts) {
  Registry r;
  const int chunk = 64;
  std::vector<std::wstring> texts;
  // Splits the 65535 units into 1024 texts. The last one starts at 65473 and has 63 units, as the
  // inner loop stops at 0xFFFF.
  for (unsigned first = 1; first <= 0xFFFF; first += chunk) {
    std::wstring text;
    for (unsigned u = first; u < first + chunk && u <= 0xFFFF; ++u) text += static_cast<wchar_t>(u);
    texts.push_back(text);
  }
  {
    CRegistryKey key;
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, L"Software/Units", CRegistryKey::WriteMode));
    for (size_t i = 0; i < texts.size(); ++i) {
      // Each text is used as part of a name and as a value. The second value has blanks around the
      // text, which must survive at both ends.
      key.SetStringValue((L"n" + texts[i]).c_str(), texts[i].c_str());
      key.SetStringValue((L"t" + std::to_wstring(i)).c_str(), (L" " + texts[i] + L" ").c_str());
    }
  }
  Zent::SaveRegistry();
  Zent::ResetRegistryDocument();
  // A file the reader rejects would be reported here, so empty output shows that it was taken as a
  // whole.
  testing::internal::CaptureStderr();
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(query(HKEY_CURRENT_USER, L"Software/Units", (L"n" + texts[i]).c_str()), texts[i]) << i;
    EXPECT_EQ(query(HKEY_CURRENT_USER, L"Software/Units", (L"t" + std::to_wstring(i)).c_str()), L" " + texts[i] + L" ")
        << i;
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(r.dir.Exists("Settings.xml.bad"));
}

// A file saved as UTF-8 with its mark is read; one that is not UTF-8
// throughout is set aside like any damaged file.
TEST(Registry, Utf8FileWithMark) {
  // The cases are text beyond 16 bits, a file with nothing but the mark, a stray byte after a
  // complete document, and a document cut short. The mark alone counts as empty settings, not as
  // damage.
  struct Case {
    const char* bytes;
    const wchar_t* value;  // of HKEY_CURRENT_USER/A/v, "-" when none
    bool setAside;
  } cases[] = {
      {"\xEF\xBB\xBF<HKEY_CURRENT_USER><A><v type=\"str\">\xD0\x96-\xF0\x9F\x98\x80</v></A></HKEY_CURRENT_USER>",
       L"\u0416-\U0001F600", false},
      {"\xEF\xBB\xBF", L"-", false},
      {"\xEF\xBB\xBF<HKEY_CURRENT_USER><A><v type=\"str\">1</v></A></HKEY_CURRENT_USER>\xFF<x>", L"-", true},
      {"\xEF\xBB\xBF<HKEY_CURRENT_USER><A><v type=\"str\">1</v>", L"-", true},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so that a copy set aside by one cannot be mistaken for that of
    // the next.
    Registry r;
    r.dir.Write("Settings.xml", c.bytes);
    testing::internal::CaptureStderr();
    // In the third case the value stands before the bad byte, yet "-" is expected: a damaged file
    // is dropped whole and not used up to the fault.
    EXPECT_EQ(query(HKEY_CURRENT_USER, L"A", L"v"), c.value) << c.bytes;
    std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.dir.Exists("Settings.xml.bad"), c.setAside) << c.bytes << report;
    if (c.setAside) {
      EXPECT_EQ(r.dir.Read("Settings.xml.bad"), c.bytes);
      // Later accesses work on the empty settings.
      EXPECT_EQ(query(HKEY_CURRENT_USER, L"A", L"v"), L"-");
    }
  }
}
