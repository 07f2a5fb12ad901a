// Reading and writing settings documents of 10 KB, 100 KB and 1 MB, beside
// libxml2's xmlReadMemory on the same file bytes (UTF-16 with its mark):
// both sides decode the bytes and build a document.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "FileSystem.h"
#include "RegistryKey.h"
#include "XMLParser.h"
#include "ZentString.h"

extern "C" {
// From libxml2 (only these two are needed; the document is opaque here).
void* xmlReadMemory(const char* buffer, int size, const char* url, const char* encoding, int options);
void xmlFreeDoc(void* document);
}

namespace {

// A registry document of about the given size in characters, shaped like the
// engine's: keys with string and number values, some escaped text.
Zent::CUnicodeString makeDocument(int characters) {
  Zent::CXMLParser builder;
  builder.NewDocument();
  Zent::CXMLNode* user = builder.RootNode()->AddChild(L"HKEY_CURRENT_USER");
  Zent::CXMLNode* software = user->AddChild(L"Software")->AddChild(L"Collection");
  const int step = characters > 100000 ? 16 : 1;  // measuring the text is itself a write
  for (int i = 0; i % step != 0 || builder.WriteDocument(builder.RootNode()).GetLength() < characters; ++i) {
    Zent::CXMLNode* key = software->AddChild(L"Group" + Zent::IntToString(i));
    for (int k = 0; k < 20; ++k) {
      Zent::CXMLNode* v = key->AddChild(L"Value" + Zent::IntToString(k),
                                        k % 5 == 0 ? Zent::CUnicodeString(L"a<b & \"c\" heading")
                                                   : Zent::CUnicodeString(L"/sdcard/Dictionaries/En-Ru.tsd"));
      v->SetAttribute(L"type", k % 3 == 0 ? L"dword" : L"str");
    }
  }
  return builder.WriteDocument(builder.RootNode());
}

std::string fileBytes(const Zent::CUnicodeString& text) {
  std::string bytes("\xFF\xFE", 2);
  for (int i = 0; i < text.GetLength(); ++i) {
    bytes += static_cast<char>(text[i] & 0xFF);
    bytes += static_cast<char>((text[i] >> 8) & 0xFF);
  }
  return bytes;
}

int sizeOf(const benchmark::State& state) { return static_cast<int>(state.range(0)) * 1024 / 2; }

// From the same UTF-16 file bytes that libxml2 gets: decoding and parsing.
void BM_ParseSettings(benchmark::State& state) {
  std::string bytes = fileBytes(makeDocument(sizeOf(state)));
  for (auto _ : state) {
    Zent::CUnicodeString text(bytes.data() + 2, static_cast<int>(bytes.size()) - 2, 1200);
    Zent::CXMLParser parser;
    parser.ParseDocument(text);
    benchmark::DoNotOptimize(parser.RootNode());
  }
  state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_LibXml2ReadMemory(benchmark::State& state) {
  std::string bytes = fileBytes(makeDocument(sizeOf(state)));
  for (auto _ : state) {
    void* document = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "Settings.xml", 0, 0);
    benchmark::DoNotOptimize(document);
    xmlFreeDoc(document);
  }
  state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_WriteSettings(benchmark::State& state) {
  Zent::CXMLParser parser;
  parser.ParseDocument(makeDocument(sizeOf(state)));
  for (auto _ : state) benchmark::DoNotOptimize(parser.WriteDocument(parser.RootNode()));
  state.SetBytesProcessed(state.iterations() * sizeOf(state) * 2);
}

// The whole save: text, UTF-16 encoding, temporary file, flush and rename.
void BM_SaveRegistry(benchmark::State& state) {
  char folder[] = "/tmp/bench_settings_XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  Zent::SetDocumentDir(Zent::Utf8ToUnicode(folder));
  Zent::ResetRegistryDocument();
  Zent::GetRegistryDocument().ParseDocument(makeDocument(sizeOf(state)));
  for (auto _ : state) Zent::SaveRegistry();
  state.SetBytesProcessed(state.iterations() * sizeOf(state) * 2);
  Zent::ResetRegistryDocument();
  unlink((std::string(folder) + "/Settings.xml").c_str());
  rmdir(folder);
}

}  // namespace

BENCHMARK(BM_ParseSettings)->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LibXml2ReadMemory)->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteSettings)->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveRegistry)->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMicrosecond);
