// 64-bit inodes and sizes also on 32-bit builds.
#define _FILE_OFFSET_BITS 64
#include "StreamsTestUtil.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "TempFile.h"
#include "ZentString.h"

namespace MorphTest {

// The length is counted in 16-bit units, so a character outside the basic plane counts as two.
// With no callback the attributes stay as their default constructor leaves them.
Morphology::CStem StemOf(const std::u16string& text,
                         const std::function<void(Morphology::CStemAttributes&)>& attributes) {
  Morphology::CStemAttributes a;
  if (attributes) attributes(a);
  return Morphology::CStem(
      Morphology::CGString(reinterpret_cast<const WORD*>(text.data()), static_cast<int>(text.size())), a);
}

Listed List(Morphology::IEnumWordForms& forms) {
  Listed listed;
  Morphology::CWordFormRecord form;
  while (forms.GetNextWordForm(form)) listed.push_back({form.text.GetText(), form.confidence});
  return listed;
}

std::vector<StreamRecord> RecordsOf(Morphology::CSortedStream& stream) {
  std::vector<StreamRecord> records;
  // Earlier reads of the stream do not matter: reading starts over from the first record.
  stream.Rewind();
  Morphology::CStem stem;
  while (stream.ReadRecord(stem)) {
    const Morphology::CGString& t = stem.GetText();
    records.push_back({std::u16string(reinterpret_cast<const char16_t*>(t.GetData()), t.GetLength()),
                       stem.GetAttributes()});
  }
  return records;
}

std::vector<std::u16string> TextsOf(Morphology::CSortedStream& stream) {
  std::vector<std::u16string> texts;
  for (const StreamRecord& r : RecordsOf(stream)) texts.push_back(r.text);
  return texts;
}

bool SameAttributes(const Morphology::CStemAttributes& a, const Morphology::CStemAttributes& b) {
  // A field added to the attributes must be compared here too, or tests will miss a difference in
  // it.
  bool same = a.id0 == b.id0 && a.id1 == b.id1 && a.id2 == b.id2 && a.gClass == b.gClass &&
              a.confidenceClass == b.confidenceClass && a.recordForm == b.recordForm &&
              std::memcmp(a.triple, b.triple, sizeof a.triple) == 0 && a.pair == b.pair &&
              a.recordValue == b.recordValue;
  for (int i = 0; i < 6; ++i) same = same && a.flags[i] == b.flags[i];
  return same;
}

std::unique_ptr<Morphology::CSortedStream> StreamOf(const std::vector<Morphology::CStem>& stems) {
  std::vector<const Morphology::CStem*> sorted;
  for (const Morphology::CStem& s : stems) sorted.push_back(&s);
  // Only pointers are sorted, so the caller's stems stay in place and must outlive the Create call
  // below. The stable sort keeps stems that compare equal in the order given.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Morphology::CStem* a, const Morphology::CStem* b) {
    return Morphology::CStem::Compare(*a, *b) < 0;
  });
  Zent::CArray<const Morphology::CStem*> array;
  for (const Morphology::CStem* s : sorted) array.Add(s);
  std::unique_ptr<Morphology::CSortedStream> stream(new Morphology::CSortedStream);
  stream->Create(array);
  return stream;
}

// The parts are declared after the mapping and the mapping after the folder, so destruction runs
// the other way: parts first, then the mapping they read, then the folder.
OpenedPart::OpenedPart(const std::string& fileBytes, int kind) : m_kind(kind) {
  m_folder.Write("part.zmd", fileBytes);
  m_mapping.Open(m_folder.Wide("part.zmd"), Zent::CFileMapping::ReadOnly);
  LANGID language = 0;
  Morphology::CMorphoDictionaryHeader header = Morphology::CheckDictionaryHeader(m_mapping, language, -1);
  for (int k = 0; k < Morphology::DictionaryKindCount; ++k) {
    // A size of zero means the file lacks this kind. Its pointer stays null, so part() must not be
    // called for such a kind.
    if (header.partSize[k] == 0) continue;
    m_parts[k].reset(new Morphology::CDictionaryPart(0, &m_mapping, header.partOffset[k], header.partSize[k], k));
  }
}

// The previous folder is read in the initializer list, before the body replaces it.
PrivateTemporaryFolder::PrivateTemporaryFolder() : m_previous(Zent::GetTemporaryFolder()) {
  Zent::SetTemporaryFolder(Zent::Utf8ToUnicode(m_folder.Path().c_str()));
}

// This body runs before the members are destroyed, so the default no longer names m_folder when
// that goes. Nested objects must end in reverse order.
PrivateTemporaryFolder::~PrivateTemporaryFolder() { Zent::SetTemporaryFolder(m_previous); }

namespace {

// The plain files below a folder; the library keeps its own in a private
// folder inside the temporary folder.
void listFiles(const std::string& path, const std::string& prefix, std::vector<std::string>& names) {
  DIR* dir = opendir(path.c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    // Following these two entries would make the recursion loop or climb out of the folder.
    if (name == "." || name == "..") continue;
    struct stat st;
    // lstat does not follow links, so a link to a folder is listed as a name and not entered. An
    // entry whose lstat fails is listed too.
    if (lstat((path + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      // The prefix keeps names relative to the top folder: file "b" in subfolder "a" is listed as
      // "a/b".
      listFiles(path + "/" + name, prefix + name + "/", names);
    } else {
      names.push_back(prefix + name);
    }
  }
  closedir(dir);
}

}  // namespace

std::vector<std::string> PrivateTemporaryFolder::Files() const {
  std::vector<std::string> names;
  listFiles(m_folder.Path(), "", names);
  // readdir promises no order; sorting lets tests compare the list directly.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace MorphTest
