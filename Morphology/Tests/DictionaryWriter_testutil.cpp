/*
 * Turns nodes, lists and records described by a test into the bytes of a dictionary part, and
 * finished parts into a file. The add methods append to one of four zone buffers and return the
 * reference or number by which other entries name the new one, so children are added before their
 * parents. Build puts the zone offsets and the root table before the zones, and DictionaryFile
 * puts a header and directory before the parts. References are written as given, which lets tests
 * lay out damaged parts too.
 */
#include "DictionaryWriter.h"

namespace MorphTest {

uint32_t PartAssembler::IndexNode(unsigned width, uint32_t block, const std::vector<ChildLayout>& children) {
  uint32_t offset = static_cast<uint32_t>(zone1.size());
  // The low two bits hold the width and the block number sits above them: width 2 with block 0
  // gives the word 2.
  zone1.u32(width | block << 2).u16(static_cast<unsigned>(children.size()));
  for (const ChildLayout& c : children) {
    for (unsigned i = 0; i < width; ++i) zone1.u16(i < c.label.size() ? c.label[i] : 0);
  }
  for (const ChildLayout& c : children) zone1.u32(c.reference);
  // Padding to 4 bytes keeps the two low bits of the next node's offset free for the reference
  // type, which is 0 for an index node.
  zone1.align4();
  return offset;
}

uint32_t PartAssembler::SmallNode(uint32_t block, const std::vector<TailLayout>& tails) {
  uint32_t offset = static_cast<uint32_t>(zone1.size());
  zone1.u8(static_cast<unsigned>(tails.size())).u8(block & 0xFF).u8(block >> 8 & 0xFF).u8(block >> 16 & 0xFF);
  for (const TailLayout& t : tails) zone1.u32(t.reference);
  for (const TailLayout& t : tails) {
    zone1.u8(static_cast<unsigned>(t.symbols.size())).u8(t.shared);
    for (char16_t s : t.symbols) zone1.u16(s);
  }
  zone1.align4();
  return offset | 2;
}

uint32_t PartAssembler::Homonyms(std::vector<uint32_t> words) {
  uint32_t offset = static_cast<uint32_t>(zone2.size());
  // Bit 0 ends the list, so it is cleared on the earlier words even where the caller passed inline
  // leaves.
  for (size_t i = 0; i < words.size(); ++i) zone2.u32(i + 1 == words.size() ? words[i] | 1 : words[i] & ~1u);
  return offset | 3;
}

uint32_t PartAssembler::SecondaryBlock(const std::vector<uint32_t>& words) {
  // The number counts 4-byte words, not blocks: after a first block of four words the next block
  // is number 4.
  uint32_t number = static_cast<uint32_t>(zone3.size() / 4);
  for (uint32_t w : words) zone3.u32(w);
  return number;
}

uint32_t PartAssembler::Pair(uint32_t first, uint32_t second) {
  uint32_t index = static_cast<uint32_t>(zone4.size() / 8);
  zone4.u32(first).u32(second);
  return index;
}

std::string PartAssembler::Build() const {
  Bytes head;
  head.u16(static_cast<unsigned>(roots.size()));
  for (const auto& r : roots) head.u16(r.first).u32(r.second).u16(0);
  // This rounding must agree with the align4 below. One root makes a head of 10 bytes, and 16 + 10
  // = 26 rounds up to 28.
  uint32_t one = static_cast<uint32_t>((16 + head.size() + 3) / 4 * 4);
  uint32_t two = one + static_cast<uint32_t>(zone1.size());
  uint32_t three = two + static_cast<uint32_t>(zone2.size());
  uint32_t four = three + static_cast<uint32_t>(zone3.size());
  Bytes part;
  part.u32(one).u32(two).u32(three).u32(four).raw(head.str()).align4();
  return part.raw(zone1.str()).raw(zone2.str()).raw(zone3.str()).raw(zone4.str()).str();
}

std::string DictionaryFile(const DictionaryFileLayout& layout) {
  Bytes header;
  header.u32(layout.signature).u32(layout.version).u16(layout.modelId).u16(layout.language).u32(layout.properties);
  std::vector<uint32_t> set(2048, 0);
  for (uint16_t s : layout.symbols) set[s / 32] |= 1u << (s % 32);
  for (uint32_t w : set) header.u32(w);
  header.u32(layout.revision);
  Bytes body;
  std::vector<std::pair<uint32_t, uint32_t>> directory(8, {0, 0});
  for (const auto& p : layout.parts) {
    // The offset is taken before the part is appended, and the size leaves out the padding that
    // follows.
    directory[p.first] = {static_cast<uint32_t>(8532 + body.size()), static_cast<uint32_t>(p.second.size())};
    body.raw(p.second).align4();
  }
  // Patches come last so that they override the true entries, while the part bytes stay where they
  // are.
  for (const auto& p : layout.directoryPatches) directory[p.first] = p.second;
  for (const auto& d : directory) header.u32(d.first).u32(d.second);
  header.zeros(256);
  return header.raw(body.str()).str();
}

std::string ExamplePart() {
  return FromHex(
      "1C000000 30000000 30000000 40000000"  // zones 1, 2, 3, 4 at 28, 48, 48, 64
      "0100"                                 // one root entry
      "6100 02000000 0000"                   // symbol a: small node at zone 1 + 0
      "0000"                                 // padding
      "02000000"                             // small node: 2 entries, secondary block 0
      "15000008 15000008"                    // two inline leaves
      "01006200"                             // tail b
      "01016300"                             // tail b-c, one symbol shared
      "08000000 0C000000"                    // secondary block: records at +8 and +12
      "FEFF0000 FEFF0000");                  // V = 32,767 twice
}

std::string SampleDictionary() {
  DictionaryFileLayout layout;
  PartAssembler inflexions;
  inflexions.Root('e', inflexions.SmallNode(0, {{Inline(3u << 2), 0, u""}, {Inline(4u << 2), 0, u"d"}}));
  // The node above uses entries 0 and 1 of the secondary block, so this one starts at entry 2; the
  // three words added below serve both.
  inflexions.Root('i', inflexions.SmallNode(2, {{Inline(2u << 2), 0, u"ng"}}));
  inflexions.SecondaryBlock({1, 1, 1});
  layout.parts[1] = inflexions.Build();
  PartAssembler core;
  uint32_t both = core.Homonyms({5u << 2 | 3u << 21 | 1u << 27 | 1u << 28, 6u << 2 | 1u << 27});
  // Block 4 is written further down: the first SecondaryBlock call must add exactly four words for
  // the second to get this number.
  uint32_t tails = core.SmallNode(4, {{Inline(7u << 2 | 1u << 27), 0, u""}, {both, 0, u"ch"}});
  core.Root('c', core.IndexNode(2, 0, {{u"at", tails}, {u"o", Inline(8u << 2)}}));
  uint32_t pair = core.Pair(1, 2);
  core.SecondaryBlock({1, 8, 0, 0});
  core.SecondaryBlock({8, 12, 2, 4, 6, 7, 8, pair, 10});
  layout.parts[3] = core.Build();
  layout.parts[7] = ExamplePart();
  return DictionaryFile(layout);
}

}  // namespace MorphTest
