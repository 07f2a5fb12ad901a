// The emulated registry over "Settings.xml".
// 64-bit inodes also on 32-bit builds: readdir and lstat fail without them.
#define _FILE_OFFSET_BITS 64
#include "RegistryKey.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "ErrorBoundary.h"
#include "File.h"
#include "FileException.h"
#include "DebugPrint.h"
#include "FileSystem.h"
#include "Kernel32.h"
#include "MessageHandlers.h"
#include "Singletons.h"
#include "TempFile.h"
#include "UtfConvertor.h"
#include "ZentString.h"

namespace Zent {

namespace {

// Links a registry type number to the word stored in an element's "type" attribute. A number may
// occur twice, so that typeName and GetTypeFromName can treat spellings differently.
struct CTypeName {
  DWORD type;
  const wchar_t* name;
};

// The first name of a number is the one written.
const CTypeName g_typeNames[] = {
    {1, L"str"},       {2, L"expstr"},  {3, L"binary"}, {4, L"dword"},   {4, L"dwordle"},
    {5, L"dwordbe"},   {6, L"link"},    {7, L"multistr"}, {8, L"reslist"}, {9, L"rcdesc"},
    {10, L"rcreq"},    {11, L"qword"},  {11, L"qwordle"}, {12, L"qwordbe"},
};

// Stands in for the empty value name, because an XML element cannot be nameless. valueElementName
// asserts that no caller passes this text itself, or two values would share one element.
const wchar_t* const g_defaultValueName = L"#default";
const wchar_t* const g_typeAttribute = L"type";

// Returns the first match, so 4 is written as "dword" though "dwordle" is accepted on reading. A
// number outside the table gives null.
const wchar_t* typeName(DWORD type) {
  for (const CTypeName& t : g_typeNames)
    if (t.type == type) return t.name;
  return 0;
}

CUnicodeString valueElementName(const wchar_t* valueName) {
  ZENT_ASSERT(wcscmp(valueName, g_defaultValueName) != 0);
  return *valueName ? CUnicodeString(valueName) : CUnicodeString(g_defaultValueName);
}

// The document pointer is null until the first GetRegistryDocument call and again after
// ResetRegistryDocument; null is what triggers a load.
struct CRegistryState {
  CXMLParser* document;
  bool saveRefused;  // the damaged file could not be set aside
  CRegistryState() : document(0), saveRefused(false) {}
};

CRegistryState& registryState() {
  static CRegistryState* state = CreateSingleton<CRegistryState>();
  return *state;
}

CCriticalSection& registryLock() {
  static CCriticalSection* lock = CreateSingleton<CCriticalSection>();
  return *lock;
}

CString pathBytes(const CUnicodeString& path) { return UnicodeToUtf8(path); }

// UTF-16 little-endian with the mark FF FE; characters beyond the BMP as
// surrogate pairs.
void encodeUtf16(const CUnicodeString& text, CArray<BYTE>& bytes) {
  bytes.SetSize(0);
  // Room for the mark and one 16-bit unit per character; the loop grows the array by two bytes for
  // each character that needs a pair.
  bytes.SetSize(2 + text.GetLength() * 2);
  int n = 0;
  bytes[n++] = 0xFF;
  bytes[n++] = 0xFE;
  for (int i = 0; i < text.GetLength(); ++i) {
    unsigned v = static_cast<unsigned>(text[i]);
    // U+1F600 becomes 0xF600 after the subtraction, giving high 0xD83D and low 0xDE00, stored as
    // the bytes 3D D8 00 DE.
    if (v > 0xFFFF && v <= 0x10FFFF) {
      bytes.SetSize(bytes.GetSize() + 2);
      v -= 0x10000;
      unsigned high = 0xD800 + (v >> 10), low = 0xDC00 + (v & 0x3FF);
      bytes[n++] = static_cast<BYTE>(high);
      bytes[n++] = static_cast<BYTE>(high >> 8);
      bytes[n++] = static_cast<BYTE>(low);
      bytes[n++] = static_cast<BYTE>(low >> 8);
    } else {
      bytes[n++] = static_cast<BYTE>(v);
      bytes[n++] = static_cast<BYTE>(v >> 8);
    }
  }
}

// "<name>.<pid>.<n>.tmp" beside the target: the process number, or 0.
int processOfSaveName(const std::string& entry, const std::string& base) {
  // With the base "Settings.xml", "Settings.xml.4711.2.tmp" gives 4711, while "Settings.xml.bad"
  // gives 0 because no digit follows the dot.
  if (entry.size() <= base.size() + 1 || entry.compare(0, base.size(), base) != 0 || entry[base.size()] != '.') return 0;
  const char* p = entry.c_str() + base.size() + 1;
  // The digit loop stops once the number reaches INT_MAX / 10, so the result still fits an int.
  // Digits left over then fail the test for the dot, and the name is not taken for a save file.
  long pid = 0;
  const char* digits = p;
  while (*p >= '0' && *p <= '9' && pid < INT_MAX / 10) pid = pid * 10 + (*p++ - '0');
  if (p == digits || *p++ != '.') return 0;
  const char* counter = p;
  while (*p >= '0' && *p <= '9') ++p;
  if (p == counter || std::strcmp(p, ".tmp") != 0) return 0;
  return static_cast<int>(pid);
}

// Once per target and process, before its first save: the new files that
// killed saves left beside it (their process is gone, or had this one's
// number before it). Saves of this process wait until it is done, so none
// of its own is among them.
void removeLeftoverSaves(const CString& target) {
  static std::mutex lock;
  static std::set<std::string>* swept = new std::set<std::string>;  // outlives every static user
  std::lock_guard<std::mutex> guard(lock);
  // The target is recorded before the folder is opened, so a folder that cannot be read is not
  // tried again in this process.
  if (!swept->insert(target.GetText()).second) return;
  std::string path = target.GetText();
  size_t slash = path.rfind('/');
  // "/a/b.xml" gives the folder "/a", "/b.xml" gives "/" and a bare "b.xml" gives ".".
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  // Names are collected first and deleted after closedir, so the folder does not change while it
  // is being read.
  std::vector<std::string> leftovers;
  while (dirent* entry = readdir(dir)) {
    int pid = processOfSaveName(entry->d_name, base);
    if (pid > 0 && (pid == getpid() || !IsProcessRunning(pid))) leftovers.push_back(folder + "/" + entry->d_name);
  }
  closedir(dir);
  for (const std::string& file : leftovers) {
    struct stat st;
    // lstat does not follow links, so a link with a matching name is left alone, as is a file of
    // another user.
    if (lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid()) unlink(file.c_str());
  }
}

// Writes the bytes to a new file beside the target, flushes it to the disk
// and renames it over the target: readers see the old file or the new one.
void replaceFileAtomically(const CUnicodeString& target, const BYTE* data, int size) {
  CString targetBytes = pathBytes(target);
  // Must come before the new file is created: the sweep also removes files with this process's own
  // number and would take the new one for a leftover.
  removeLeftoverSaves(targetBytes);
  struct stat old;
  // The mode of the old file is remembered and put on the new one, since the rename would
  // otherwise replace it with the default mode.
  bool hadOld = stat(targetBytes.GetText(), &old) == 0;
  static LONG counter = 0;
  char suffix[48];
  // The process number separates processes and the counter separates saves within one, so two
  // saves at the same time do not pick the same name.
  std::snprintf(suffix, sizeof suffix, ".%d.%d.tmp", static_cast<int>(getpid()),
                static_cast<int>(InterlockedIncrement(&counter)));
  CString temporary = targetBytes;
  temporary += suffix;
  // O_EXCL makes the open fail if the name exists, even as a link, so nothing already there is
  // overwritten.
  int fd = open(temporary.GetText(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) ThrowFileExceptionFromErrno(errno, target);
  int error = 0;
  if (hadOld && fchmod(fd, old.st_mode & 07777) != 0) error = errno;
  // write may take fewer bytes than asked, so the loop goes on from where it stopped; an
  // interrupted call is simply repeated.
  for (int done = 0; !error && done < size;) {
    ssize_t written = write(fd, data + done, size - done);
    if (written < 0) {
      if (errno != EINTR) error = errno;
    } else {
      done += static_cast<int>(written);
    }
  }
  // The data must reach the disk before the rename; otherwise a crash could leave the target name
  // on a file with incomplete contents.
  if (!error && fsync(fd) != 0) error = errno;
  // The file is closed even after a failure, but an earlier error is kept as the one to report.
  if (close(fd) != 0 && !error) error = errno;
  if (!error && rename(temporary.GetText(), targetBytes.GetText()) != 0) error = errno;
  // The target is untouched at this point, so only the new file has to go. unlink may change
  // errno, hence the saved copy.
  if (error) {
    unlink(temporary.GetText());
    errno = error;
    ThrowFileExceptionFromErrno(error, target);
  }
}

// The engine writes UTF-16; a file that an editor saved as UTF-8 with its
// mark is read as UTF-8, which the plain text reader does not take.
bool readSettingsText(const CUnicodeString& path, CUnicodeString& text) {
  {
    // The enclosing block closes this file before ReadText opens the same path again below.
    CFile file(path, CFile::OF_Read | CFile::OF_ShareDenyWrite);
    int length = file.GetLength32();
    BYTE head[3] = {0, 0, 0};
    // A file shorter than three bytes cannot hold the UTF-8 mark; head stays zero and the plain
    // text reader takes over.
    if (length >= 3) file.ReadExactly(head, 3);
    bool bigEndian = false;
    if (DetectByteOrderMark(head, length >= 3 ? 3 : 0, bigEndian) == TE_Utf8) {
      CArray<BYTE> bytes;
      bytes.SetSize(length - 3);
      if (length > 3) file.ReadExactly(bytes.GetData(), length - 3);
      // Text that is not UTF-8 throughout is no settings document.
      if (ConvertUtf8ToUnicode(bytes.GetData(), bytes.GetSize(), text) != bytes.GetSize()) return false;
      // Zero characters become spaces, as in any text file read.
      for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] == 0) text.SetAt(i, L' ');
      return true;
    }
  }
  text = CFile::ReadText(path, 0);
  return true;
}

// A free name "Settings.xml.bad", "Settings.xml.bad2", ... for a damaged file.
bool setAside(const CUnicodeString& path, CUnicodeString& asideName) {
  // Tries ".bad", then ".bad2" up to ".bad99". If all are taken the function fails, and
  // loadDocument then refuses saves.
  for (int i = 1; i < 100; ++i) {
    CUnicodeString candidate = path + L".bad";
    if (i > 1) candidate += IntToString(i);
    struct stat st;
    // lstat also finds a link whose target is missing, so such a name counts as taken and is not
    // overwritten by the rename.
    if (lstat(pathBytes(candidate).GetText(), &st) == 0) continue;
    if (rename(pathBytes(path).GetText(), pathBytes(candidate).GetText()) != 0) return false;
    asideName = candidate;
    return true;
  }
  return false;
}

// The caller holds the registry lock and has set state.document, as loadDocument and SaveRegistry
// do.
void saveDocument(CRegistryState& state) {
  if (state.saveRefused) return;
  CUnicodeString text = state.document->WriteDocument(state.document->RootNode());
  CArray<BYTE> bytes;
  encodeUtf16(text, bytes);
  replaceFileAtomically(GetRegistryFileName(), bytes.GetData(), bytes.GetSize());
}

// Loads the document under the registry lock; report receives what the
// message log should hear (written once the lock is left).
void loadDocument(CRegistryState& state, CUnicodeString& report) {
  CUnicodeString path = GetRegistryFileName();
  struct stat st;
  if (stat(pathBytes(path).GetText(), &st) != 0) {
    int error = errno;
    // Only a missing file means a fresh start. Other errors throw and leave state.document null,
    // so an unreachable file is not replaced by an empty one and the next call tries again.
    if (error != ENOENT) ThrowFileExceptionFromErrno(error, path);
    CXMLParser* document = new CXMLParser();
    document->NewDocument();
    // Set before the save, because saveDocument writes out whatever state.document points to.
    state.document = document;
    state.saveRefused = false;
    saveDocument(state);
    return;
  }
  CUnicodeString text;
  bool readable = readSettingsText(path, text);  // file errors leave no document behind
  CXMLParser* document = new CXMLParser();
  // Non-empty text marks the file as damaged, whether the decoding or the parser rejected it.
  CUnicodeString damage;
  if (!readable) damage = L"Not UTF-8 text.";
  CatchErrorsWith<CXMLParserException>(
      [&] {
        if (readable) document->ParseDocument(text);
        state.saveRefused = false;
      },
      [&](CXMLParserException& error) { damage = error.GetErrorText(); });
  if (!damage.IsEmpty()) {
    // Never save a partial tree over the user's settings.
    CUnicodeString aside;
    // Once the damaged file is renamed its old name is free for the next save. If the rename
    // fails, saveRefused keeps the original from being overwritten.
    if (setAside(path, aside)) {
      report = path + L": " + damage + L" The damaged file is kept as " + aside + L".";
      state.saveRefused = false;
    } else {
      report = path + L": " + damage + L" The file is kept and the settings will not be saved.";
      state.saveRefused = true;
    }
    // A failed parse may leave part of a tree behind, so the session starts from an empty document
    // in both cases.
    document->NewDocument();
  }
  state.document = document;
}

// A null key gives a null value; that is how a key opened for reading but absent yields defaults.
CXMLNode* findValueNode(CXMLNode* key, const wchar_t* valueName) {
  return key ? key->FindChild(valueElementName(valueName)) : 0;
}

}  // namespace

CUnicodeString GetRegistryFileName() { return MakePath(GetDocumentDir(), L"Settings.xml"); }

// Just these two roots are emulated; for others the result is null, which Open asserts against.
const wchar_t* GetRegistryRootName(DWORD root) {
  if (root == HKEY_CURRENT_USER) return L"HKEY_CURRENT_USER";
  if (root == HKEY_LOCAL_MACHINE) return L"HKEY_LOCAL_MACHINE";
  return 0;
}

// Loads the document on first use. The reference comes from the shared state and holds until
// ResetRegistryDocument deletes the document.
CXMLParser& GetRegistryDocument() {
  CRegistryState& state = registryState();
  CUnicodeString report;
  {
    CCriticalSectionLock lock(registryLock());
    if (!state.document) loadDocument(state, report);
  }
  if (!report.IsEmpty()) {
    // The log is usually off (and its setting was in the damaged file), so
    // the standard error output hears it too.
    DebugPrint(L"%S", report.GetText());
    WriteToMessageLog(report);
  }
  return *state.document;
}

void SaveRegistry() {
  // Makes sure a document exists before the lock is taken, since saveDocument uses the pointer
  // without testing it.
  GetRegistryDocument();
  CRegistryState& state = registryState();
  CCriticalSectionLock lock(registryLock());
  if (state.saveRefused) {
    WriteToMessageLog(GetRegistryFileName() + L": not saved, the damaged file is kept.");
    return;
  }
  saveDocument(state);
}

// Drops the document without saving, so changes since the last save are lost and the next access
// reads the file again. Close open keys first: their nodes came from this document.
void ResetRegistryDocument() {
  CRegistryState& state = registryState();
  CCriticalSectionLock lock(registryLock());
  delete state.document;
  state.document = 0;
  state.saveRefused = false;
}

// Accepts each spelling in the table. 0 means unknown, which works because no table entry has the
// number 0.
DWORD CRegistryKey::GetTypeFromName(const CUnicodeString& name) {
  for (const CTypeName& t : g_typeNames)
    if (name == t.name) return t.type;
  return 0;
}

// Subkeys and values are both child elements; a known "type" attribute is what makes one a value.
bool CRegistryKey::IsValueNode(const CXMLNode* node) {
  CUnicodeString type;
  return node->GetAttribute(g_typeAttribute, type) && GetTypeFromName(type) != 0;
}

// Write mode creates the missing elements of the path. Read mode returns false when the key is
// absent, but the object still counts as open with a null node: queries then give defaults, and
// Close is needed before the next Open.
bool CRegistryKey::Open(DWORD root, const CUnicodeString& path, int mode) {
  ZENT_ASSERT(m_mode == ClosedMode);
  ZENT_ASSERT(!path.IsEmpty());
  ZENT_ASSERT(mode == ReadMode || mode == WriteMode);
  m_mode = mode;
  const wchar_t* rootName = GetRegistryRootName(root);
  ZENT_ASSERT(rootName != 0);
  CUnicodeString fullPath = CUnicodeString(rootName) + L"\\" + path;
  CXMLNode* top = GetRegistryDocument().RootNode();
  m_node = mode == WriteMode ? top->AddDescendants(fullPath) : top->FindDescendant(fullPath);
  if (!m_node) return false;
  m_root = root;
  m_path = path;
  return true;
}

// Does not save. Changes stay in the shared document until Flush or SaveRegistry writes it.
void CRegistryKey::Close() {
  m_node = 0;
  m_mode = ClosedMode;
  m_root = 0;
  m_path.Empty();
}

void CRegistryKey::Flush() {
  ZENT_ASSERT(m_mode == WriteMode);
  SaveRegistry();
}

CUnicodeString CRegistryKey::QueryStringValue(const wchar_t* valueName, const wchar_t* defaultValue) const {
  ZENT_ASSERT(m_mode != ClosedMode);
  ZENT_ASSERT(valueName != 0 && defaultValue != 0);
  CXMLNode* value = findValueNode(m_node, valueName);
  // An element with children is taken for a subkey and yields the default. The type is not
  // checked, so a number comes back as its stored text.
  if (value && value->GetChildCount() == 0) return value->GetText();
  return defaultValue;
}

// For types 1 and 2 size counts characters, for the others bytes. The value is turned into text
// and kept in memory only.
void CRegistryKey::SetValue(const wchar_t* valueName, DWORD type, const void* data, int size) {
  ZENT_ASSERT(valueName != 0 && data != 0);
  ZENT_ASSERT(m_mode == WriteMode && m_node != 0);
  ZENT_ASSERT(type == REG_SZ || size > 0);
  if (type == REG_NONE) return;
  ZENT_ASSERT(type <= REG_DWORD_BIG_ENDIAN || type == REG_QWORD || type == REG_QWORD_BIG_ENDIAN);
  CUnicodeString text;
  const BYTE* bytes = static_cast<const BYTE*>(data);
  switch (type) {
    case 1:
    case 2: {
      const wchar_t* chars = static_cast<const wchar_t*>(data);
      // Stops at a zero character or at size, so the text needs no terminator within the given
      // length.
      int n = 0;
      while (n < size && chars[n]) ++n;
      text.SetString(chars, n);
      break;
    }
    // Two hex digits per byte in memory order: the bytes 0A FF become "0aff".
    case 3:
      for (int i = 0; i < size; ++i) {
        wchar_t digits[3];
        static const wchar_t hex[] = L"0123456789abcdef";
        digits[0] = hex[bytes[i] >> 4];
        digits[1] = hex[bytes[i] & 15];
        digits[2] = 0;
        text += digits;
      }
      break;
    case 4:
    case 5: {
      // memcpy reads the number without requiring aligned data. The text has eight digits, so 26
      // is stored as "0000001a".
      ZENT_ASSERT(size >= 4);
      DWORD v;
      std::memcpy(&v, data, 4);
      text.Format(L"%8.8x", static_cast<unsigned>(v));
      break;
    }
    case 11:
    case 12: {
      ZENT_ASSERT(size >= 8);
      unsigned long long v;
      std::memcpy(&v, data, 8);
      text.Format(L"%16.16llx", v);
      break;
    }
    default:
      break;
  }
  const wchar_t* name = typeName(type);
  ZENT_ASSERT(name != 0);
  CXMLNode* old = findValueNode(m_node, valueName);
  // The old element is replaced whole, so text and type cannot disagree. The assert keeps a subkey
  // with children from being dropped by a value of the same name.
  if (old) {
    ZENT_ASSERT(old->GetChildCount() == 0);
    old->Delete();
  }
  CXMLNode* value = m_node->AddChild(valueElementName(valueName), text);
  value->SetAttribute(g_typeAttribute, name);
}

void CRegistryKey::SetStringValue(const wchar_t* valueName, const CUnicodeString& value) {
  ZENT_ASSERT(valueName != 0);
  SetValue(valueName, REG_SZ, value.GetText(), value.GetLength());
}

// The value must exist and carry a known type; deleting an absent one is a caller error, not a
// silent no-op.
void CRegistryKey::DeleteValue(const wchar_t* valueName) {
  ZENT_ASSERT(m_mode == WriteMode);
  ZENT_ASSERT(valueName != 0);
  CXMLNode* value = findValueNode(m_node, valueName);
  ZENT_ASSERT(value != 0);
  ZENT_ASSERT(IsValueNode(value));
  ZENT_ASSERT(value->GetChildCount() == 0);
  value->Delete();
}

void CRegistryKey::DeleteSubKey(const wchar_t* name) {
  ZENT_ASSERT(m_mode == WriteMode);
  ZENT_ASSERT(name != 0 && *name != 0);
  CXMLNode* child = m_node ? m_node->FindChild(name) : 0;
  ZENT_ASSERT(child != 0);
  child->Delete();
}

void CRegistryKey::GetSubKeyNames(CArray<CUnicodeString>& names) const {
  ZENT_ASSERT(m_mode != ClosedMode);
  // Cleared before the null test, so an absent key gives an empty list instead of the caller's old
  // contents.
  names.RemoveAll();
  if (!m_node) return;
  for (CXMLNode* child = m_node->GetFirstChild(); child; child = child->GetNextSibling())
    if (!IsValueNode(child)) names.Add(child->GetName());
}

}  // namespace Zent
