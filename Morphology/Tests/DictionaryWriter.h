// The test part assembler of morphological dictionaries: zones, nodes,
// homonym lists, secondary blocks and pairs written by hand, and the file
// around parts. For tests only; checked against the hand-typed example.
#ifndef MORPHOLOGY_TESTS_DICTIONARYWRITER_H
#define MORPHOLOGY_TESTS_DICTIONARYWRITER_H

#include <map>
#include <string>
#include <vector>

#include "ModelWriter.h"

namespace MorphTest {

struct TailLayout {
  uint32_t reference;
  unsigned shared;
  std::u16string symbols;  // the stored symbols after the shared ones
};

struct ChildLayout {
  std::u16string label;  // w symbols; 0 where a word ends inside
  uint32_t reference;
};

class PartAssembler {
 public:
  // References to what was added (offsets within zone 1 or 2, with the type).
  uint32_t IndexNode(unsigned width, uint32_t block, const std::vector<ChildLayout>& children);
  uint32_t SmallNode(uint32_t block, const std::vector<TailLayout>& tails);
  // The words, bit 0 set on the last.
  uint32_t Homonyms(std::vector<uint32_t> words);
  // A secondary block: its entries then its records; returns its number.
  uint32_t SecondaryBlock(const std::vector<uint32_t>& words);
  uint32_t Pair(uint32_t first, uint32_t second);
  void Root(uint16_t symbol, uint32_t reference) { roots.push_back({symbol, reference}); }
  std::string Build() const;

  std::vector<std::pair<uint16_t, uint32_t>> roots;
  Bytes zone1, zone2, zone3, zone4;
};

// An inline leaf: the attribute word with bit 0 (type 1) set.
inline uint32_t Inline(uint32_t attributeWord) { return attributeWord | 1; }

struct DictionaryFileLayout {
  uint32_t signature = 422, version = 1;
  uint16_t modelId = 0, language = 1033;
  uint32_t properties = 1, revision = 0;
  std::vector<uint16_t> symbols;
  std::map<int, std::string> parts;            // kind -> part bytes, placed from 8,532 on
  std::map<int, std::pair<uint32_t, uint32_t>> directoryPatches;  // kind -> (offset, size)
};
std::string DictionaryFile(const DictionaryFileLayout& layout);

// The example part of two stems a-b and a-b-c as a reader would type it.
std::string ExamplePart();
// A file of three parts: direct inflexions "e" (3), "ed" (4), "ing" (2);
// core stems "cat" and "catch" under one index node with a homonym list
// and records with a triple and a pair; the example part as kind 7.
std::string SampleDictionary();

}  // namespace MorphTest

#endif
