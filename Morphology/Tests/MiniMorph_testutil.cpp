/*
 * Turns a text description, one statement to a line, into the bytes of a language model, its
 * dictionary, an optional extension dictionary and side tables. The generator reads the statements
 * in order and collects records in its members; a name resolves to the position at which it was
 * declared, so a declaration must stand above its uses. After the last statement the model's
 * sections are put together, then the stems are grouped by kind and packed into dictionary parts.
 * The functions after the generator read descriptions from disk, overwrite one word of a finished
 * model, write the results under a common base name and open them in an engine.
 */
#include "MiniMorph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "DictionaryBuilder.h"
#include "DictionaryWriter.h"
#include "LanguageDictionaries.h"
#include "ModelWriter.h"
#include "TempFolder.h"

namespace MorphTest {

namespace {

// Run catches this type around a single statement and puts the line number before its text. Thrown
// later, while the sections are built, it reaches the caller without a number.
struct Failure : std::runtime_error {
  explicit Failure(const std::string& what) : std::runtime_error(what) {}
};

// Any run of whitespace separates, so no word is empty and a carriage return left at the end of a
// line disappears.
std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The lead byte decides how many bytes a character takes. Each result fits one UTF-16 unit, so
// surrogate pairs are not produced and the length of the result is the number of characters.
std::u16string wide(const std::string& text) {
  // Descriptions are ASCII or UTF-8 of the BMP.
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += c;
      i += 1;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < text.size()) {
      // The bytes C3 A4 give 3 << 6 | 0x24, which is 0xE4.
      out += static_cast<char16_t>((c & 0x1F) << 6 | (text[i + 1] & 0x3F));
      i += 2;
    } else if ((c & 0xF0) == 0xE0 && i + 2 < text.size()) {
      out += static_cast<char16_t>((c & 0x0F) << 12 | (text[i + 1] & 0x3F) << 6 | (text[i + 2] & 0x3F));
      i += 3;
    } else {
      // Reached by a four-byte lead, by a continuation byte without a lead, and by a sequence cut
      // off at the end of the text.
      throw Failure("not UTF-8 of the BMP: " + text);
    }
  }
  return out;
}

uint32_t number(const std::string& text) {
  size_t used = 0;
  unsigned long v = 0;
  try {
    // Base 0 lets the prefix choose: "16" and "0x10" are both sixteen, while "010" is eight.
    v = std::stoul(text, &used, 0);
  } catch (...) {
    // Text without digits and a value out of range both land here; with used at 0 a non-empty text
    // fails the length test below, as does "12x", where only two of three characters are used.
    used = 0;
  }
  if (used != text.size() || text.empty()) throw Failure("not a number: " + text);
  return static_cast<uint32_t>(v);
}

// A value's number is its position in the list. Number 0 stands for undefined, so the values a
// description lists count from 1.
struct Category {
  std::string name;
  std::vector<std::string> values;  // "Undefined" first
  // The smallest width that holds the highest value number. Undefined, Singular and Plural are
  // three values: 1 and 2 are below 3, 4 is not, so the field takes two bits.
  unsigned Bits() const {
    unsigned bits = 0;
    while ((1u << bits) < values.size()) ++bits;
    return bits;
  }
  int Find(const std::string& value) const {
    // Starting at 1 keeps the built-in first entry from being named in a description; callers
    // treat any result below 1 as not found.
    for (size_t i = 1; i < values.size(); ++i)
      if (values[i] == value) return static_cast<int>(i);
    return -1;
  }
};

// The mask is not shifted: it covers the field's width from bit 0, and position says how far up
// the value lies.
struct Field {
  unsigned mask, position;
};

// One stem statement with its names already resolved. It waits here until stemsByKind turns it
// into the builder's own stem, since the paradigm may have to be searched for among all the rules.
struct Stem {
  int kind;
  std::u16string text;
  uint32_t gClass;
  int confidence, caseType;
  uint32_t mask;
  uint32_t paradigm = 0xFFFFFFFF;  // none given: the attributes' own
};

// The position is the kind number, which later picks the part's entry in the dictionary directory.
// kind() searches from 2, so the two blank entries cannot be chosen by a stem statement.
const char* const kKindNames[] = {"", "", "frequent", "core1", "core2", "periphery", "mixed", "extension"};

// Holds the state of one description. Nothing is cleared between runs, so each description needs a
// new object. Lists of names grow in step with the lists of records beside them, and that shared
// position is the id written into the files.
class Generator {
 public:
  Generator() {
    // A description without a model statement still gets files that agree, because the member
    // defaults have been set by the time this body runs.
    for (DictionaryFileLayout* layout : {&m_main, &m_extension}) {
      layout->modelId = m_modelId;
      layout->language = m_language;
    }
  }
  // Statements are applied first and output is built only afterwards, because the masks, the
  // inflexion lists and the paradigm lists depend on the whole description.
  MiniMorphFiles Run(const std::string& description, bool modelOnly = false) {
    std::istringstream in(description);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
      ++lineNumber;
      // The mark starts a comment wherever it stands, even inside a quoted operand or a question's
      // text, so none of these can contain it.
      const size_t hash = line.find('#');
      if (hash != std::string::npos) line.erase(hash);
      try {
        statement(line);
      } catch (const Failure& f) {
        throw std::runtime_error("line " + std::to_string(lineNumber) + ": " + f.what());
      }
    }
    MiniMorphFiles files;
    files.model = model().Build();
    // Leaving here spares the dictionary parts, which are written through temporary files. The
    // model is built the same way in both cases.
    if (modelOnly) return files;
    files.dictionary = mainDictionary();
    files.extension = extensionDictionary();
    files.tables = m_tables;
    return files;
  }

 private:
  // Applies one statement to the members. Most operands come from the split words; programs,
  // questions, views and table rows are cut from the line itself, because the blanks inside them
  // count.
  void statement(const std::string& line) {
    std::vector<std::string> w = words(line);
    if (w.empty()) return;
    const std::string& what = w[0];
    if (what == "model") {
      // The count includes the statement's own word, so 3 asks for two operands.
      need(w, 3);
      m_modelId = static_cast<uint16_t>(number(w[1]));
      m_language = static_cast<uint16_t>(number(w[2]));
      // Both layouts take the values at once, so a header statement further down can make a
      // dictionary disagree with the model, while a model statement below it would undo that.
      for (DictionaryFileLayout* layout : {&m_main, &m_extension}) {
        layout->modelId = m_modelId;
        layout->language = m_language;
      }
    } else if (what == "symbols") {
      need(w, 2);
      // A repeated statement adds to the symbols already given.
      for (char16_t c : wide(w[1])) m_symbols.push_back(c);
    } else if (what == "separators" || what == "prefixes") {
      need(w, 2);
      std::vector<uint16_t>& symbols = what == "separators" ? m_separators : m_prefixes;
      for (char16_t c : wide(w[1])) symbols.push_back(c);
    } else if (what == "category") {
      need(w, 2);
      // The order of the category statements matters: the first is read as the part of speech, the
      // second as the grammatical type, and those after them as the categories that rows may
      // place.
      Category c{w[1], {"Undefined"}};
      c.values.insert(c.values.end(), w.begin() + 2, w.end());
      m_categories.push_back(c);
    } else if (what == "partonly") {
      need(w, 3);
      size_t c = 0;
      while (c < m_categories.size() && m_categories[c].name != w[1]) ++c;
      // Positions 0 and 1 are the part of speech and the type, which have fixed fields and cannot
      // be made part-only.
      if (c < 2 || c == m_categories.size()) throw Failure("no grammatical category " + w[1]);
      // Eight words of 32 bits give one bit to each value number from 0 to 255. Value 33 is bit 1
      // of word 1; First, being value 1, sets word 0 to 2.
      std::vector<uint32_t> set(8, 0);
      for (size_t i = 2; i < w.size(); ++i) {
        const int v = m_categories[c].Find(w[i]);
        if (v < 1 || v > 255) throw Failure("no grammeme " + w[i] + " of " + w[1]);
        set[v >> 5] |= 1u << (v & 31);
      }
      m_partOnly.push_back({static_cast<uint32_t>(c), set});
    } else if (what == "row") {
      need(w, 2);
      // A second row for the same key replaces the first. The category names are not looked up
      // here but when field() walks the row, so a wrong name is reported by the statement that
      // first reaches it.
      m_rows[key(w[1])] = std::vector<std::string>(w.begin() + 2, w.end());
    } else if (what == "inflexion") {
      // An inflexion's id is its position over all inflexion statements together. The hyphen
      // enters the empty ending, which must be declared like any other before a G-class can use
      // it.
      for (size_t i = 1; i < w.size(); ++i) m_inflexions.push_back(w[i] == "-" ? u"" : wide(w[i]));
    } else if (what == "aclass") {
      need(w, 3);
      // "VALUE!": a form the lexeme's flagged-form queries consider.
      std::vector<std::pair<uint32_t, uint32_t>> forms;
      std::vector<size_t> flagged;
      for (size_t i = 2; i < w.size(); ++i) {
        // The length test leaves a lone "!" to be looked up as a value.
        const bool flag = w[i].size() > 1 && w[i].back() == '!';
        // Operands start at word 2, so this is the number of the form within the record.
        if (flag) flagged.push_back(i - 2);
        forms.push_back({value(flag ? w[i].substr(0, w[i].size() - 1) : w[i]), 0});
      }
      std::string record = AClassRecord(1, 0, forms);
      // The forms start at byte 16 and take 12 bytes each, with the flag 8 bytes into the form.
      // For the second form that is 16 + 12 + 8, byte 36.
      for (size_t f : flagged) record[16 + f * 12 + 8] = 1;
      m_aClasses.push_back(record);
      m_aClassNames.push_back(w[1]);
    } else if (what == "gclass") {
      need(w, 4);
      std::vector<uint32_t> inflexions;
      // "*TEXT": the inflexion of a variant form.
      for (size_t i = 4; i < w.size(); ++i)
        inflexions.push_back(w[i].size() > 1 && w[i][0] == '*' ? inflexion(w[i].substr(1)) | 0x80000000u
                                                                : inflexion(w[i]));
      m_gClasses.push_back(GClassRecord(inflexions, value(w[2]), index(m_aClassNames, w[3], "A-class")));
      // Kept apart from the packed record, with the variant bit still set, so that model() can
      // list the G-classes of each inflexion without unpacking records.
      m_gClassInflexions.push_back(inflexions);
      m_gClassNames.push_back(w[1]);
    } else if (what == "function") {
      need(w, 2);
      std::string rest = line.substr(line.find(w[1]) + w[1].size());
      // The first bar parts the forward program from the reverse one. Either side may be blank, as
      // in "function f0 |", but the bar itself is required.
      size_t bar = rest.find('|');
      if (bar == std::string::npos) throw Failure("function without \"|\" before its reverse program");
      try {
        m_forward.push_back(m_assembler.Function(rest.substr(0, bar)));
        m_reverse.push_back(m_assembler.Function(rest.substr(bar + 1)));
      } catch (const std::logic_error& e) {
        throw Failure(std::string("G-function: ") + e.what());
      }
      m_functionNames.push_back(w[1]);
    } else if (what == "rule") {
      need(w, 4);
      uint32_t function = index(m_functionNames, w[2], "function");
      uint32_t gClass = index(m_gClassNames, w[3], "G-class");
      m_rules += GRuleRecord(function, 0xFFFFFFFF, gClass);
      // Remembers which G-class a rule builds. Both the search for a stem's paradigm and the
      // paradigm lists in the model go through this table.
      m_ruleClasses.push_back(gClass);
      m_ruleNames.push_back(w[1]);
    } else if (what == "paradigm") {
      need(w, 4);
      std::vector<uint32_t> rules;
      uint32_t paradigmNumber = 0;
      // The "number=" operand may stand anywhere among the rule names; without it the paradigm's
      // number is 0.
      for (size_t i = 3; i < w.size(); ++i) {
        if (w[i].compare(0, 7, "number=") == 0) paradigmNumber = number(w[i].substr(7));
        else rules.push_back(index(m_ruleNames, w[i], "rule"));
      }
      // The offset must be taken before the list is appended. It is stored with bit 31 set, as the
      // record's reference into the block of rule lists.
      const uint32_t list = static_cast<uint32_t>(m_ruleLists.size());
      m_ruleLists += CountedList(rules);
      std::string record = GParadigmRecord(value(w[2]), 0x80000000u | list, 0xFFFFFFFF);
      // Replaces bytes 8 to 11 of the finished record. The replacement is four bytes long as well,
      // so nothing after it moves.
      record.replace(8, 4, Bytes().u32(paradigmNumber).str());
      m_paradigms += record;
      m_paradigmRules.push_back(rules);
      m_paradigmNames.push_back(w[1]);
    } else if (what == "question") {
      need(w, 2);
      std::string text = line.substr(line.find(w[1]));
      // Removes trailing blanks and the carriage return of a file with Windows line ends; blanks
      // between words stay.
      text.erase(text.find_last_not_of(" \t\r") + 1);
      m_questions.push_back(TextElement(wide(text)));
    } else if (what == "view") {
      need(w, 3);
      std::string text = line.substr(line.find(w[2], line.find(w[1]) + w[1].size()));
      text.erase(text.find_last_not_of(" \t\r") + 1);
      m_views.push_back(TextElement(wide(text)));
      m_viewNames.push_back(w[1]);
    } else if (what == "vparadigm") {
      need(w, 4);
      // "@N" names a view by its number, "count=N" writes another count:
      // damaged records for the tests.
      auto view = [this](const std::string& name) {
        // A hyphen stands for no view, while a name must have been declared by a view statement
        // above.
        if (name == "-") return 0xFFFFFFFFu;
        return name[0] == '@' ? number(name.substr(1)) : index(m_viewNames, name, "view");
      };
      size_t end = w.size();
      // Only a last word after the two views is taken as a count, so at least one operand, the
      // count itself, must follow them.
      const bool counted = end > 4 && w[end - 1].compare(0, 6, "count=") == 0;
      if (counted) --end;
      // A stated count changes the number in the record and nothing else: two values with
      // "count=5" are still written as two.
      const uint32_t count = counted ? number(w[end].substr(6)) : static_cast<uint32_t>(end - 4);
      Bytes b;
      b.u32(count).u32(0).u32(value(w[1])).u32(0).u32(0xFFFFFFFF).u32(view(w[2])).u32(view(w[3]));
      for (size_t i = 4; i < end; ++i) b.u32(value(w[i])).u32(0);
      m_vParadigms.push_back(b.str());
    } else if (what == "gquestion") {
      need(w, 3);
      // The statement, its value and its number make three words and each option adds two, so a
      // complete statement has an odd number. Five words give (5 - 3) / 2, one option.
      if (w.size() % 2 != 1) throw Failure("gquestion needs a text for each option");
      Bytes b;
      b.u32(static_cast<uint32_t>((w.size() - 3) / 2)).u32(0).u32(value(w[1])).u32(0).u32(number(w[2])).u32(0);
      for (size_t i = 3; i + 1 < w.size(); i += 2) b.u32(value(w[i])).u32(0).u32(number(w[i + 1]));
      m_grammemeQuestions.push_back(b.str());
    } else if (what == "template" || what == "fixedtemplate") {
      const bool fixed = what == "fixedtemplate";
      need(w, fixed ? 3 : 5);
      size_t end = w.size();
      unsigned flags = 3;
      // Flags are recognised only as the last word. It is taken off before the operands are
      // counted, and without it they are 3.
      if (w[end - 1].compare(0, 6, "flags=") == 0) {
        flags = number(w[end - 1].substr(6));
        if (flags > 0xFFFF) throw Failure("flags beyond 16 bits: " + w[end - 1]);
        --end;
      }
      // The count is exact here, unlike need(), which sets only a lower limit, so a stray word is
      // refused.
      if (end != (fixed ? 3u : 5u)) throw Failure(what + " has " + std::to_string(end - 1) + " operands");
      const uint32_t low = value(w[1]);
      if (fixed) {
        // A prefix list of 0x80000000 marks a rule of fixed words. Such a rule has no symbols, and
        // its words go where the other rules keep their suffixes.
        m_templateRules += TemplateRuleRecord(low, 0, 0x80000000u, stringsList(w[2]), 0, flags);
      } else {
        // Ids in the order written: prefixes, symbols, suffixes.
        const uint32_t prefixes = stringsList(w[2]);
        // Each id is fetched in a statement of its own because C++ leaves open the order in which
        // a call's arguments are evaluated, and new strings are numbered in the order they are
        // asked for.
        const uint32_t symbols = templateString(w[3] == "-" ? u"" : wide(w[3]));
        const uint32_t suffixes = stringsList(w[4]);
        m_templateRules += TemplateRuleRecord(low, 0, prefixes, suffixes, symbols, flags);
      }
      ++m_templateRuleCount;
    } else if (what == "composite") {
      need(w, 3);
      compositeRule(w);
    } else if (what == "stem") {
      need(w, 4);
      Stem s{kind(w[1]), wide(w[2]), index(m_gClassNames, w[3], "G-class"), 0, 0, 0};
      for (size_t i = 4; i < w.size(); ++i) {
        // Handled before option(), which is static and has no access to the paradigm names. A
        // paradigm named here must therefore be declared above the stem.
        if (w[i].compare(0, 9, "paradigm=") == 0) s.paradigm = index(m_paradigmNames, w[i].substr(9), "paradigm");
        else option(w[i], s);
      }
      m_stems.push_back(s);
    } else if (what == "header" || what == "extheader") {
      DictionaryFileLayout& layout = what == "header" ? m_main : m_extension;
      for (size_t i = 1; i < w.size(); ++i) headerField(w[i], layout);
    } else if (what == "directory") {
      need(w, 4);
      // Applies to the main dictionary only, and a second statement for the same entry replaces
      // the first.
      m_main.directoryPatches[static_cast<int>(number(w[1]))] = {number(w[2]), number(w[3])};
    } else if (what == "size") {
      need(w, 2);
      m_size = static_cast<long>(number(w[1]));
    } else if (what == "table") {
      need(w, 3);
      std::string text = line.substr(line.find(w[2], line.find(w[1]) + w[1].size()));
      text.erase(text.find_last_not_of(" \t\r") + 1);
      // Rows with the same table name are joined in the order written. The name later becomes the
      // ending of the table's file, after ".zmd".
      m_tables[w[1]] += text + "\n";
    } else {
      throw Failure("unknown statement " + what);
    }
  }

  static void need(const std::vector<std::string>& w, size_t n) {
    if (w.size() < n) throw Failure(w[0] + " needs " + std::to_string(n - 1) + " operands");
  }

  // The first of several equal names wins, so a repeated declaration still takes an id but cannot
  // be reached by its name.
  static uint32_t index(const std::vector<std::string>& names, const std::string& name, const char* what) {
    auto at = std::find(names.begin(), names.end(), name);
    if (at == names.end()) throw Failure(std::string("no ") + what + " " + name);
    return static_cast<uint32_t>(at - names.begin());
  }

  int partOfSpeech(const std::string& name) const {
    if (m_categories.empty()) throw Failure("no part-of-speech category yet");
    int pos = m_categories[0].Find(name);
    // The part of speech has five bits in a grammar value, and 0 there means none, which leaves 1
    // to 31.
    if (pos < 1 || pos > 31) throw Failure("no part of speech " + name);
    return pos;
  }

  uint32_t inflexion(const std::string& text) const {
    // The hyphen is turned into the empty text just as the inflexion statement does, so both spell
    // the empty ending alike.
    const std::u16string t = text == "-" ? u"" : wide(text);
    auto at = std::find(m_inflexions.begin(), m_inflexions.end(), t);
    if (at == m_inflexions.end()) throw Failure("no inflexion " + text);
    return static_cast<uint32_t>(at - m_inflexions.begin());
  }

  // POS or POS+TYPE as the 10-bit key of a row.
  int key(const std::string& text) const {
    // With Noun as part of speech 1 and Whole as type 2, "Noun+Whole" gives 1 | 2 << 5, which is
    // 65. Without a plus sign the type bits stay 0.
    const size_t plus = text.find('+');
    int k = partOfSpeech(text.substr(0, plus));
    if (plus != std::string::npos) {
      const int type = m_categories.size() > 1 ? m_categories[1].Find(text.substr(plus + 1)) : -1;
      if (type < 1 || type > 31) throw Failure("no grammatical type " + text.substr(plus + 1));
      k |= type << 5;
    }
    return k;
  }

  // Where the values of a key keep a category: the row's categories one
  // after the other from bit 10. A type without a row of its own takes its
  // part of speech's.
  bool field(int key, size_t category, Field& out) const {
    auto row = m_rows.find(key);
    // The low five bits are the part of speech alone. When that has no row either, none of the
    // categories has a place for this key and the answer is false.
    if (row == m_rows.end()) row = m_rows.find(key & 31);
    if (row == m_rows.end()) return false;
    // Bits 0 to 9 hold the part of speech and the type. In the row "Number Compound", with two
    // named values in each, Number lies at bit 10 and Compound at bit 12.
    unsigned position = 10;
    for (const std::string& name : row->second) {
      size_t c = 2;
      while (c < m_categories.size() && m_categories[c].name != name) ++c;
      if (c == m_categories.size()) throw Failure("no category " + name);
      if (c == category) {
        out = {(1u << m_categories[c].Bits()) - 1, position};
        return true;
      }
      position += m_categories[c].Bits();
    }
    // The row exists but does not name this category, so the caller has to try another or give up.
    return false;
  }

  // POS[+TYPE][+GRAMMEME...] as the low word; "-" is 0.
  uint32_t value(const std::string& text) const {
    if (text == "-") return 0;
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string p; std::getline(in, p, '+');) parts.push_back(p);
    const int pos = partOfSpeech(parts[0]);
    // "Noun+Plural" starts as 1; Plural is value 2 of a field at bit 10, so the result is 1 | 2 <<
    // 10, or 0x801.
    uint32_t low = static_cast<uint32_t>(pos);
    // The type first: it may choose the row the grammemes are placed by.
    for (size_t i = 1; i < parts.size(); ++i) {
      if (m_categories.size() > 1 && m_categories[1].Find(parts[i]) > 0)
        low |= static_cast<uint32_t>(m_categories[1].Find(parts[i])) << 5;
    }
    // Part of speech and type together, in the same form that key() produces.
    const int rowKey = static_cast<int>(low & 0x3FF);
    for (size_t i = 1; i < parts.size(); ++i) {
      // A name that is also a grammatical type counts as the type and is not looked for among the
      // grammemes.
      if (m_categories.size() > 1 && m_categories[1].Find(parts[i]) > 0) continue;
      bool found = false;
      for (size_t c = 2; c < m_categories.size() && !found; ++c) {
        int v = m_categories[c].Find(parts[i]);
        Field f;
        // The name alone is not enough: the category must also have a place in this row. The
        // search goes on past categories that know the name but have none, and the first that has
        // one wins.
        if (v > 0 && field(rowKey, c, f)) {
          // Only the low word is written by descriptions, so a row too wide for 32 bits is refused
          // when one of its outer fields is used.
          if (f.position + m_categories[c].Bits() > 32) throw Failure("a field beyond the low word");
          low |= static_cast<uint32_t>(v) << f.position;
          found = true;
        }
      }
      if (!found) throw Failure("no grammeme " + parts[i] + " for " + parts[0]);
    }
    return low;
  }

  // composite FIRST SECOND [option...]: the parts' grammar-value lists go
  // to the value block (one of each list's values a part's form must
  // include); both parts' texts under G-template 0, which takes any text;
  // any case type unless an option says so.
  void compositeRule(const std::vector<std::string>& w) {
    // Words left alone stay 0. The two offsets are fetched in order, first part and then second,
    // which fixes where their lists lie in the block.
    std::vector<uint32_t> words(15, 0);
    words[0] = valueList(w[1]);
    words[1] = valueList(w[2]);
    // Asking again returns the same id, so all composite rules share one empty string, and model()
    // puts it at both ends of G-template 0.
    m_anyText = templateString(u"");
    words[13] = 100;
    // Each case type has three bits, and 7 in them means any. That is why the options below accept
    // only values under 7.
    uint32_t major = 0, cases[3] = {7, 7, 7}, apart = 0, confidence = 0;
    for (size_t i = 3; i < w.size(); ++i) {
      if (w[i] == "apart") {
        apart = 1;
        continue;
      }
      const size_t eq = w[i].find('=');
      if (eq == std::string::npos) throw Failure("not an option: " + w[i]);
      const std::string name = w[i].substr(0, eq), text = w[i].substr(eq + 1);
      if (name == "value") {
        words[2] = value(text);
      } else if (name == "separator") {
        const std::u16string c = wide(text);
        // The rule has one word for its separator and the analysis gets a single character, so
        // "--" is refused.
        if (c.size() != 1) throw Failure("a separator is one character: " + text);
        words[14] = c[0];
      } else {
        const uint32_t v = number(text);
        if (name == "major" && v <= 2) major = v;
        else if (name == "first" && v < 7) cases[0] = v;
        else if (name == "second" && v < 7) cases[1] = v;
        else if (name == "result" && v < 7) cases[2] = v;
        else if (name == "confidence" && v < 3) confidence = v;
        else if (name == "percent" && v <= 100) words[13] = v;
        else throw Failure("bad option " + w[i]);
      }
    }
    // For "major=2 result=1" the word is 2 | 7 << 4 | 7 << 7 | 1 << 10, which is 2034: the second
    // part decides, and both parts keep any case type.
    words[12] = major | cases[0] << 4 | cases[1] << 7 | cases[2] << 10 | apart << 13 | confidence << 14;
    m_compositeRules += CompositeRuleRecord(words);
    ++m_compositeRuleCount;
  }

  // "V1,V2": a grammar-value list's offset in the value block.
  uint32_t valueList(const std::string& text) {
    std::vector<std::pair<uint32_t, uint32_t>> values;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
      if (part.empty()) throw Failure("an empty value in " + text);
      values.push_back({value(part), 0});
    }
    // Equal lists are not shared. A list takes 8 bytes and 8 more for each value, so after "Noun"
    // and "Noun+Singular" at 0 and 16 the next one starts at 32.
    const uint32_t offset = static_cast<uint32_t>(m_grammarValues.size());
    m_grammarValues += GrammarValueList(values);
    return offset;
  }

  // A template string's index, added when new.
  uint32_t templateString(const std::u16string& text) {
    // Reusing an equal string keeps ids in order of first use and lets rules refer to the same
    // text.
    auto at = std::find(m_templateStrings.begin(), m_templateStrings.end(), text);
    if (at != m_templateStrings.end()) return static_cast<uint32_t>(at - m_templateStrings.begin());
    m_templateStrings.push_back(text);
    return static_cast<uint32_t>(m_templateStrings.size() - 1);
  }

  // "a,b,-": one string is its own id; more go to the list block (bit 31
  // set), after an empty list at offset 0, whose id would read as the mark
  // of a fixed-form rule.
  uint32_t stringsList(const std::string& text) {
    std::vector<uint32_t> ids;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
      if (part.empty()) throw Failure("an empty string in " + text + " (write -)");
      ids.push_back(templateString(part == "-" ? u"" : wide(part)));
    }
    // getline returns no part after a final comma, so without this test "st," would pass as the
    // single string "st".
    if (text.back() == ',') throw Failure("an empty string in " + text + " (write -)");
    if (ids.size() == 1) return ids[0];
    if (m_templateLists.empty()) m_templateLists = CountedList({});
    // The empty list takes 4 bytes, so the first real list is at 4. With four strings it is 4 + 16
    // bytes long, and the next one starts at 24.
    const uint32_t offset = static_cast<uint32_t>(m_templateLists.size());
    m_templateLists += CountedList(ids);
    return 0x80000000u | offset;
  }

  // The result is used unchanged as the key of the layout's parts and as the entry number in the
  // directory.
  static int kind(const std::string& name) {
    for (int k = 2; k < 8; ++k)
      if (name == kKindNames[k]) return k;
    throw Failure("no dictionary kind " + name);
  }

  static void option(const std::string& text, Stem& s) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos) throw Failure("not an option: " + text);
    const std::string name = text.substr(0, eq);
    // The value is parsed before the name is examined, so a wrong name with a text value is
    // reported as a bad number.
    const uint32_t v = number(text.substr(eq + 1));
    if (name == "confidence" && v < 4) s.confidence = static_cast<int>(v);
    else if (name == "case" && v < 4) s.caseType = static_cast<int>(v);
    else if (name == "mask") s.mask = v;
    else throw Failure("bad option " + text);
  }

  // Changes one layout and leaves the model and the other dictionary alone, which is how a
  // description makes files that contradict each other.
  static void headerField(const std::string& text, DictionaryFileLayout& layout) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos) throw Failure("not a field: " + text);
    const std::string name = text.substr(0, eq);
    const uint32_t v = number(text.substr(eq + 1));
    if (name == "signature") layout.signature = v;
    else if (name == "version") layout.version = v;
    else if (name == "modelid") layout.modelId = static_cast<uint16_t>(v);
    else if (name == "language") layout.language = static_cast<uint16_t>(v);
    else if (name == "properties") layout.properties = v;
    else if (name == "revision") layout.revision = v;
    else throw Failure("no header field " + name);
  }

  // Builds the table that says where each category lies for a 10-bit key. A row is one descriptor
  // for each category, in category order, and an entry of rows is the index of its row's first
  // descriptor. With four categories the blank row is at 0, the row for no part of speech at 4 and
  // the first part of speech's at 8.
  std::string masks() const {
    const size_t n = m_categories.size();
    const Descriptor none{0, 0}, pos{0x1F, 0}, type{0x1F, 5};
    std::vector<Descriptor> d(n, none);  // row 0: nothing
    auto addRow = [&](int k) {
      // Taken before the pushes, so it names the first descriptor of the new row.
      const uint32_t at = static_cast<uint32_t>(d.size());
      for (size_t c = 0; c < n; ++c) {
        Field f;
        if (c == 0) d.push_back(pos);
        else if (c == 1) d.push_back(type);
        else if ((k & 31) > 0 && field(k, c, f)) d.push_back({f.mask, f.position});
        else d.push_back(none);
      }
      return at;
    };
    // Keys that no loop below touches keep 0 and so lead to the blank row.
    std::vector<uint32_t> rows(1024, 0);
    const uint32_t keyZero = addRow(0);
    const size_t types = n > 1 ? m_categories[1].values.size() : 1;
    for (size_t t = 0; t < types && t < 32; ++t) rows[t << 5] = keyZero;
    for (size_t p = 1; p < m_categories[0].values.size() && p < 32; ++p) {
      const uint32_t at = addRow(static_cast<int>(p));
      for (size_t t = 0; t < types && t < 32; ++t) {
        const int k = static_cast<int>(p | t << 5);
        // A type gets descriptors of its own only when the description gave it a row; the others
        // share those of their part of speech.
        rows[k] = t > 0 && m_rows.count(k) ? addRow(k) : at;
      }
    }
    return MasksSection(rows, d, m_partOnly);
  }

  ModelWriter model() const {
    ModelWriter w;
    w.modelId = m_modelId;
    w.language = m_language;
    w.symbols = m_symbols;
    // Checked only now, because the two statements may stand anywhere in the description, so this
    // message has no line number.
    if (m_categories.size() < 2) throw Failure("the part of speech and the grammatical type are missing");
    std::vector<CategoryLayout> categories;
    for (const Category& c : m_categories) {
      CategoryLayout layout{wide(c.name), {}, {}};
      // Display names are the names.
      for (const std::string& v : c.values) layout.values.push_back(wide(v));
      layout.displays = layout.values;
      categories.push_back(layout);
    }
    w.sections[kCategories] = CategoriesSection(categories);
    w.sections[kMasks] = masks();
    std::vector<std::string> inflexions;
    for (const std::u16string& t : m_inflexions) inflexions.push_back(TextElement(t));
    w.sections[kInflexions] = Storage(inflexions);
    w.sections[kAClasses] = Storage(m_aClasses);
    w.sections[kGClasses] = Storage(m_gClasses);
    // Each inflexion's G-classes, in id order, for the analysis.
    std::vector<std::string> inflexionLists;
    // Each id gets a list, if only an empty one, because the list is found by the inflexion's
    // position.
    for (uint32_t id = 0; id < m_inflexions.size(); ++id) {
      std::vector<uint32_t> classes;
      for (uint32_t g = 0; g < m_gClassInflexions.size(); ++g) {
        // The variant bit is masked off before comparing. Classes are visited in rising order, so
        // comparing with the last entry is enough to list a class once even if several of its
        // forms share the ending.
        for (uint32_t i : m_gClassInflexions[g])
          if ((i & 0x7FFFFFFF) == id && (classes.empty() || classes.back() != g)) classes.push_back(g);
      }
      inflexionLists.push_back(CountedList(classes));
    }
    w.sections[kInflexionLists] = Storage(inflexionLists);
    w.sections[kGFunctions] = Storage(m_forward);
    w.sections[kReverseGFunctions] = Storage(m_reverse);
    // The assembler has gathered the operands of forward and reverse programs alike, so its three
    // sections are complete only after the last function statement.
    w.sections[kStringGOperands] = m_assembler.StringsSection();
    w.sections[kGOperandLists] = m_assembler.ListsSection();
    w.sections[kNumberGOperands] = m_assembler.NumbersSection();
    // The rules are one run of bytes, so their number comes from the list of names that grew
    // beside them.
    w.sections[kGRules] = Array(static_cast<uint32_t>(m_ruleNames.size()), m_rules);
    w.sections[kGRuleLists] = Block(m_ruleLists);
    w.sections[kGParadigms] = Array(static_cast<uint32_t>(m_paradigmNames.size()), m_paradigms);
    std::vector<std::pair<std::string, int32_t>> ids;
    for (size_t i = 0; i < m_paradigmNames.size(); ++i) ids.push_back({m_paradigmNames[i], static_cast<int32_t>(i)});
    w.sections[kGParadigmIds] = IdentifierMap(ids);
    // Each G-class's paradigms: those with a rule that builds it.
    std::string lists;
    std::vector<uint32_t> perClass;
    for (uint32_t g = 0; g < m_gClassNames.size(); ++g) {
      std::vector<uint32_t> paradigms;
      for (uint32_t p = 0; p < m_paradigmRules.size(); ++p) {
        for (uint32_t r : m_paradigmRules[p])
          if (m_ruleClasses[r] == g && (paradigms.empty() || paradigms.back() != p)) paradigms.push_back(p);
      }
      // The offset is read before the list is appended. A G-class that no paradigm builds gets
      // 0xFFFFFFFF instead, because 0 is the offset of a real list.
      perClass.push_back(paradigms.empty() ? 0xFFFFFFFFu : static_cast<uint32_t>(lists.size()));
      if (!paradigms.empty()) lists += CountedList(paradigms);
    }
    w.sections[kGParadigmLists] = Block(lists);
    w.sections[kGClassParadigms] = Array(static_cast<uint32_t>(perClass.size()), WordList(perClass));
    w.sections[kNewWordQuestions] = Storage(m_questions);
    // Sections from here on are set only when the description has something for them.
    if (!m_vParadigms.empty()) w.sections[kVParadigms] = Storage(m_vParadigms);
    if (!m_views.empty()) w.sections[kVParadigmTexts] = Storage(m_views);
    if (!m_grammemeQuestions.empty()) w.sections[kGrammemeQuestions] = Storage(m_grammemeQuestions);
    auto symbolArray = [](const std::vector<uint16_t>& symbols) {
      Bytes b;
      for (uint16_t c : symbols) b.u16(c);
      return Array(static_cast<uint32_t>(symbols.size()), b.str());
    };
    // Composite rules need the strings as well, since their G-template refers to the empty string
    // by its id.
    if (m_templateRuleCount > 0 || m_compositeRuleCount > 0) {
      std::vector<std::string> strings;
      for (const std::u16string& t : m_templateStrings) strings.push_back(TextElement(t));
      w.sections[kTemplateStrings] = Storage(strings);
    }
    if (m_templateRuleCount > 0) {
      w.sections[kTemplateStringLists] = Block(m_templateLists);
      w.sections[kTemplateRules] = Array(m_templateRuleCount, m_templateRules);
    }
    if (m_compositeRuleCount > 0) {
      w.sections[kGrammarValues] = Block(m_grammarValues);
      w.sections[kCompositeRules] = Array(m_compositeRuleCount, m_compositeRules);
      // G-template 0: any beginning and any ending.
      w.sections[kGTemplates] = Array(1, WordList({m_anyText, m_anyText}));
    }
    if (!m_separators.empty()) w.sections[kSeparators] = symbolArray(m_separators);
    if (!m_prefixes.empty()) w.sections[kPrefixes] = symbolArray(m_prefixes);
    return w;
  }

  static Morphology::CStem stemOf(const std::u16string& text, const Morphology::CStemAttributes& a) {
    return Morphology::CStem(Morphology::CGString(reinterpret_cast<const WORD*>(text.data()),
                                                  static_cast<int>(text.size())),
                             a);
  }

  // A part written by the system's own builder, cut out of its file.
  static std::string part(std::vector<Morphology::CStem> stems, int kind) {
    // Sorted by the builder's own comparison. The sort is stable, so stems that compare equal keep
    // the description's order, as "can" does when it is both a noun and a verb.
    std::stable_sort(stems.begin(), stems.end(), [](const Morphology::CStem& a, const Morphology::CStem& b) {
      return Morphology::CDictionaryBuilder::Compare(a, b) < 0;
    });
    ZentTest::TempFolder folder;
    Morphology::CDictionaryBuilder builder;
    for (const Morphology::CStem& s : stems) builder.AddStem(s);
    Zent::CPagedBitSet<> symbols;
    // Only the bytes of the part are used. The header values given here stay in the temporary
    // file, and DictionaryFile writes the final header from the layout.
    builder.WriteToFile(folder.Wide("part.zmd"), kind, 0, 0, 1033, symbols, 0);
    const std::string file = folder.Read("part.zmd");
    auto u32 = [&file](size_t at) {
      uint32_t v = 0;
      for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(file[at + i]);
      return v;
    };
    // A directory entry is 8 bytes, the part's offset and then its length. For kind 3 they are
    // read at 8236 and 8240.
    return file.substr(u32(8212 + 8 * kind), u32(8212 + 8 * kind + 4));
  }

  // A dictionary stem carries its G-paradigm, which the analysis needs to
  // read any of its forms: the first paradigm with a rule that builds the
  // stem's G-class.
  uint32_t paradigmOf(uint32_t gClass) const {
    // When several paradigms build the class, the one declared first is taken; when none does, the
    // stem carries NoRecordValue.
    for (uint32_t p = 0; p < m_paradigmRules.size(); ++p) {
      for (uint32_t r : m_paradigmRules[p])
        if (m_ruleClasses[r] == gClass) return p;
    }
    return Morphology::NoRecordValue;
  }

  // The map is built anew for each dictionary, so the caller may remove or add kinds in its own
  // copy. Within a kind the stems keep the description's order.
  std::map<int, std::vector<Morphology::CStem>> stemsByKind() const {
    std::map<int, std::vector<Morphology::CStem>> byKind;
    for (const Stem& s : m_stems) {
      Morphology::CStemAttributes a;
      a.gClass = s.gClass;
      a.confidenceClass = static_cast<short>(s.confidence);
      a.recordForm = static_cast<DWORD>(s.caseType);
      a.triple[0] = s.mask;
      // One given wins over the first that builds the G-class.
      a.recordValue = s.paradigm != 0xFFFFFFFF ? s.paradigm : paradigmOf(s.gClass);
      byKind[s.kind].push_back(stemOf(s.text, a));
    }
    return byKind;
  }

  std::string mainDictionary() const {
    // A copy, so that the parts and symbols added here do not stay in the member.
    DictionaryFileLayout layout = m_main;
    layout.symbols = m_symbols;
    std::map<int, std::vector<Morphology::CStem>> byKind = stemsByKind();
    byKind.erase(Morphology::DT_Extension);
    // Without a stem for the main dictionary the inflexion parts are left out too, and the file
    // has no parts at all.
    if (!byKind.empty()) {
      for (uint32_t id = 0; id < m_inflexions.size(); ++id) {
        // An empty ending has no text to search by. Its id is still counted, so the ids stored
        // here match those in the model.
        if (m_inflexions[id].empty()) continue;
        Morphology::CStemAttributes a;
        a.id0 = id;
        // The same id goes in twice, once under the text and once under its mirror image: "ing"
        // and "gni" both lead to the inflexion "ing".
        std::u16string reversed(m_inflexions[id].rbegin(), m_inflexions[id].rend());
        byKind[Morphology::DT_DirectInflexions].push_back(stemOf(m_inflexions[id], a));
        byKind[Morphology::DT_ReverseInflexions].push_back(stemOf(reversed, a));
      }
    }
    for (auto& k : byKind) layout.parts[k.first] = part(k.second, k.first);
    std::string file = DictionaryFile(layout);
    // Done last, on the complete file: a smaller size cuts the end off, a larger one adds zero
    // bytes.
    if (m_size >= 0) file.resize(static_cast<size_t>(m_size), '\0');
    return file;
  }

  std::string extensionDictionary() const {
    std::map<int, std::vector<Morphology::CStem>> byKind = stemsByKind();
    auto ext = byKind.find(Morphology::DT_Extension);
    // An empty string is the sign for no extension: no file is written for it and the processor is
    // opened without a path.
    if (ext == byKind.end()) return std::string();
    DictionaryFileLayout layout = m_extension;
    layout.parts[Morphology::DT_Extension] = part(ext->second, Morphology::DT_Extension);
    layout.symbols = m_symbols;
    return DictionaryFile(layout);
  }

  // The ids used when the description has no model statement.
  uint16_t m_modelId = 7, m_language = 1033;
  std::vector<uint16_t> m_symbols, m_separators, m_prefixes;
  std::vector<Category> m_categories;
  // Keyed by part of speech and type as key() packs them; field() falls back to the part of speech
  // alone.
  std::map<int, std::vector<std::string>> m_rows;
  std::vector<std::u16string> m_inflexions;
  std::vector<std::string> m_aClasses, m_aClassNames, m_gClasses, m_gClassNames;
  std::vector<std::vector<uint32_t>> m_gClassInflexions;
  GAssembler m_assembler;
  std::vector<std::string> m_forward, m_reverse, m_functionNames;
  // Raw bytes ready for their sections. The lists are referred to by byte offset, so they may only
  // be appended to.
  std::string m_rules, m_ruleLists, m_paradigms;
  std::vector<uint32_t> m_ruleClasses;
  std::vector<std::string> m_ruleNames, m_paradigmNames;
  // The rule numbers of each paradigm, kept unpacked for the searches from a G-class back to its
  // paradigms.
  std::vector<std::vector<uint32_t>> m_paradigmRules;
  std::vector<std::string> m_questions, m_views, m_viewNames, m_vParadigms, m_grammemeQuestions;
  std::vector<Stem> m_stems;
  std::vector<std::u16string> m_templateStrings;
  std::string m_templateLists, m_templateRules;
  uint32_t m_templateRuleCount = 0;
  std::vector<std::pair<uint32_t, std::vector<uint32_t>>> m_partOnly;  // category, value set
  std::string m_grammarValues, m_compositeRules;
  uint32_t m_compositeRuleCount = 0, m_anyText = 0;
  DictionaryFileLayout m_main, m_extension;
  // Below zero the dictionary keeps its natural size.
  long m_size = -1;
  std::map<std::string, std::string> m_tables;
};

}  // namespace

// The temporary object lives for one description, so nothing carries over to the next call.
MiniMorphFiles MiniMorph(const std::string& description) { return Generator().Run(description); }

std::string MiniMorphModel(const std::string& description) { return Generator().Run(description, true).model; }

namespace {

// Binary mode hands over the bytes as they are; carriage returns are dealt with when the lines are
// split and trimmed.
std::string readDescription(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

MiniMorphFiles MiniMorphFile(const std::string& path) { return MiniMorph(readDescription(path)); }

std::string KitDescription(const std::string& name) {
  return readDescription(std::string(ZENT_MINIMORPH_DIR) + "/" + name);
}

std::string SourceLine(const std::string& path, int line) {
  // The kit lies at Morphology/Tests/minimorph under the root.
  std::ifstream in(std::string(ZENT_MINIMORPH_DIR) + "/../../../" + path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::string text;
  // Lines count from 1: for 3 the loop reads three times and keeps the last. Both 0 and a number
  // past the end give an empty text.
  for (int n = 0; n < line; ++n) {
    if (!std::getline(in, text)) return "";
  }
  return text;
}

// Each entry overwrites one 32-bit word. It names the description whose model it is meant for,
// then the place, an offset from there and the new value. The offsets fit the layout of that
// description's model, so a change to its text can make an entry hit another word. The table is
// built once, on first use.
const std::vector<MiniMorphDamage>& MiniMorphDamages() {
  static const std::vector<MiniMorphDamage> damages = {
      {"repeated-symbol", "paradigms-en.txt", SymbolsAt, 0, 0xFFFFFFFF, "the symbol table names one symbol twice"},
      {"rules-moved-to-the-base", "paradigms-en.txt", HeaderAt, 48, 0, "the composite rules lie over the header"},
      {"paradigm-lists-moved-to-the-base", "paradigms-en.txt", HeaderAt, 108, 0,
       "the G-rule lists lie over the header"},
      {"paradigms-moved-to-the-base", "paradigms-en.txt", HeaderAt, 112, 0, "the G-paradigms lie over the header"},
      {"masks-row-of-no-merge", "paradigms-en.txt", 12, 8, 0, "two values share no row of the masks table"},
      {"aclass-without-primary-form", "paradigms-en.txt", 24, 76, 0xFFFFFFFF,
       "no G-class of a paradigm gives its primary form"},
      {"gclass-without-primary-form", "paradigms-en.txt", 28, 116, 0xFFFFFFFF,
       "a lexeme of the paradigm has no primary form"},
      {"vparadigms-of-one-value", "paradigms-en.txt", 72, 8, 0, "two V-paradigms fit a word equally"},
      {"no-g-rules", "paradigms-en.txt", 104, 0, 0, "the G-rules array is empty"},
      {"rule-of-no-g-class", "paradigms-en.txt", 104, 44, 0xFFFFFFFF, "a G-rule names no G-class"},
      {"rule-lists-empty", "paradigms-en.txt", 108, 0, 0, "the G-rule lists block is empty"},
      {"rule-list-past-the-block", "paradigms-en.txt", 108, 20, 0xFFFFFFFF, "a G-rule list runs past its block"},
      {"rule-index-past-the-rules", "paradigms-en.txt", 108, 24, 0xFFFFFFFF, "a G-rule list names no G-rule"},
      {"paradigm-without-rules", "paradigms-en.txt", 112, 64, 0xFFFFFFFF, "a G-paradigm has no rule list"},
      {"value-names-lost", "paradigms-en.txt", 136, 40, 0xFFFFFFFF, "a category lacks its undefined value"},
      {"inflexion-of-symbol-zero", "toy-en.txt", 16, 36, 0, "an inflexion's text holds the symbol 0"},
  };
  return damages;
}

std::string DamageModel(const std::string& model, const std::string& name) {
  // Reads a little-endian word and refuses one that runs past the end, so a wrong offset is
  // reported under the damage's name.
  auto word = [&](size_t at) {
    if (at + 4 > model.size()) throw std::runtime_error("damage " + name + " lies past the model");
    return static_cast<unsigned>(static_cast<unsigned char>(model[at])) |
           static_cast<unsigned>(static_cast<unsigned char>(model[at + 1])) << 8 |
           static_cast<unsigned>(static_cast<unsigned char>(model[at + 2])) << 16 |
           static_cast<unsigned>(static_cast<unsigned char>(model[at + 3])) << 24;
  };
  for (const MiniMorphDamage& d : MiniMorphDamages()) {
    if (name != d.name) continue;
    const size_t base = word(4);
    // The word at 0 locates the symbol table and the word at 4 the header. Any other section
    // number is a byte position in the header, where a word holds the section's distance from the
    // header. For section 104 and offset 44 the target is base + word(base + 104) + 44.
    size_t at = d.section == SymbolsAt ? word(0) : d.section == HeaderAt ? base : base + word(base + d.section);
    at += d.offset;
    // The result is not needed; the call is there for its bounds check before the four bytes are
    // written.
    word(at);
    std::string damaged = model;
    for (int k = 0; k < 4; ++k) damaged[at + k] = static_cast<char>(d.value >> (8 * k));
    return damaged;
  }
  throw std::runtime_error("unknown damage " + name);
}

void WriteMiniMorph(const MiniMorphFiles& files, const std::string& folder, const std::string& base) {
  auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // One test covers both a file that could not be opened and a failed write, since either leaves
    // the stream in a failed state.
    if (!out) throw std::runtime_error("cannot write " + folder + "/" + name);
  };
  write(base + ".zmm", files.model);
  write(base + ".zmd", files.dictionary);
  if (!files.extension.empty()) write(base + ".zme", files.extension);
  for (const auto& t : files.tables) write(base + ".zmd" + t.first, t.second);
}

Zent::CPtr<Morphology::ILanguageProcessor> OpenMiniMorph(Morphology::IEngine& session, const MiniMorphFiles& files,
                                                         const ZentTest::TempFolder& folder) {
  // The files must exist before the engine is asked to open them. The base name is fixed, so a
  // second call with the same folder replaces the files of the first.
  WriteMiniMorph(files, folder.Path(), "toy");
  // The language asked for is always 1033, whatever the description's model statement says.
  return session.CreateLanguageProcessorForFiles(1033, folder.Wide("toy.zmm"), folder.Wide("toy.zmd"),
                                                 files.extension.empty() ? Zent::CUnicodeString()
                                                                         : folder.Wide("toy.zme"));
}

Zent::CPtr<Morphology::CLanguageDictionaries> OpenDescription(Morphology::IEngine& session,
                                                              const std::string& description,
                                                              const ZentTest::TempFolder& folder) {
  Zent::CPtr<Morphology::ILanguageProcessor> opened = OpenMiniMorph(session, MiniMorph(description), folder);
  // This records a failure without ending the test, so the caller still gets a pointer back, and
  // it is null when nothing opened.
  EXPECT_FALSE(opened.IsNull()) << "the description's files do not open";
  return Zent::CPtr<Morphology::CLanguageDictionaries>(static_cast<Morphology::CLanguageDictionaries*>(opened.Get()));
}

}  // namespace MorphTest
