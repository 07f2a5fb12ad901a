// The settings file from the input: loaded (or set aside), every key and
// value walked, saved, and loaded again; the second save must give the bytes
// of the first, so nothing a save writes is lost on the next start.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "FileSystem.h"
#include "FuzzSupport.h"
#include "RegistryKey.h"
#include "XMLParser.h"
#include "ZentString.h"

namespace {

std::string readAll(const std::string& path) {
  std::string bytes;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return bytes;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  fclose(f);
  return bytes;
}

int walk(const Zent::CXMLNode* node) {
  int count = 0;
  for (const Zent::CXMLNode* child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
    Zent::CUnicodeString type;
    child->GetAttribute(L"type", type);
    count += 1 + walk(child);
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = ZentFuzz::WriteInputFile(data, size, "Settings.xml");
  const std::string folder = path.substr(0, path.size() - 12);
  static bool once = false;
  if (!once) {
    Zent::SetDocumentDir(Zent::Utf8ToUnicode(folder.c_str()));
    once = true;
  }
  // A damaged file is set aside under a new name each time: keep one.
  remove((path + ".bad").c_str());
  Zent::ResetRegistryDocument();
  std::string first, second;
  ZentFuzz::OnlyCheckErrors("load", [&] {
    walk(Zent::GetRegistryDocument().RootNode());
    Zent::CRegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, L"Software", Zent::CRegistryKey::ReadMode)) {
      Zent::CArray<Zent::CUnicodeString> names;
      key.GetSubKeyNames(names);
    }
    key.Close();
    Zent::SaveRegistry();
    first = readAll(path);
    Zent::ResetRegistryDocument();
    walk(Zent::GetRegistryDocument().RootNode());
    Zent::SaveRegistry();
    second = readAll(path);
  });
  if (readAll(path + ".bad2").size()) ZentFuzz::Finding("a saved file was set aside when read back", 0);
  if (first != second) ZentFuzz::Finding("the saved settings changed when read back and saved again", 0);
  Zent::ResetRegistryDocument();
  remove((path + ".bad").c_str());
  return 0;
}
