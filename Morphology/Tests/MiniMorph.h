// minimorph, the fixture kit's generator (for tests only, not a product):
// a model (.zmm), a main dictionary (.zmd) and an extension dictionary (.zme)
// with the frequency and confidence tables beside them, all from one small
// text description. The model goes through the test model writer and the
// dictionary parts through the system's own dictionary builder, spliced
// into files by the part assembler; all three are checked against
// hand-typed bytes, and MiniMorph_test checks the generated files the same
// way.
//
// The description, one statement a line, "#" to the end of a line a comment:
//   model ID LANGUAGE            model id and LANGID (7 1033 when not given),
//                                before any header statement
//   symbols TEXT                 the model's symbols
//   separators TEXT              compound separators
//   prefixes TEXT                prefix symbols
//   category NAME VALUE...       value 0 "Undefined" comes first by itself;
//                                the first two are the part of speech and
//                                the grammatical type
//   partonly CATEGORY VALUE...   grammemes that only parts of compounds
//                                carry: a form holding one is no word by
//                                itself
//   row POS[+TYPE] CATEGORY...   the categories a part of speech's values
//                                carry, placed from bit 10 on, each as wide
//                                as its values need; with a type, the row
//                                of that type alone (the others keep the
//                                part of speech's)
//   inflexion TEXT...            ids from 0 in order; "-" is the empty one
//   aclass NAME VALUE...         the forms' grammar values (POS+Grammeme..);
//                                the first is the primary form; "VALUE!"
//                                sets the form's paradigm flag
//   gclass NAME VALUE ACLASS INFLEXION...   the inflexions by text; "*TEXT"
//                                marks the inflexion of a variant form
//   function NAME FORWARD | REVERSE         G-function programs in the test
//                                assembler's notation (ModelWriter.h)
//   rule NAME FUNCTION GCLASS
//   paradigm NAME VALUE RULE... [number=N]  the first rule builds the
//                                primary form; N (word 2, 0 when not given)
//                                above 0 lets the guessing use it
//   question TEXT                a new-word question
//   gquestion VALUE TEXT [VALUE TEXT]...   a grammeme question: its value
//                                and text, then its options; TEXT is the
//                                number of a question statement
//   view NAME TEXT               a V-paradigm's table template
//   vparadigm VALUE VIEW SHORT VALUE...    a V-paradigm for any A-class:
//                                the value a word must include, its view
//                                and short view ("-" for none), and the
//                                values of its cells in order; "@N" for
//                                a view and a last "count=N" write damaged
//                                records
//   template VALUE PREFIXES SYMBOLS SUFFIXES [flags=F]
//                                a template rule: one of PREFIXES, any run
//                                of the characters of SYMBOLS, one of
//                                SUFFIXES; lists are strings joined by ","
//                                with "-" the empty string, SYMBOLS one
//                                string ("-" none). F (3 when not given):
//                                bit 0 kept under analysis flag 0x80, bit 1
//                                in ordinary word analysis
//   fixedtemplate VALUE WORDS [flags=F]     a rule of whole words
//                                (WORDS as a list above). The whole-word
//                                pass reads only words made of the prefix
//                                symbols: list the rules' characters there
//   composite FIRST SECOND [value=V] [major=1|2] [separator=C] [apart]
//            [first=T] [second=T] [result=T] [confidence=R] [percent=N]
//                                a composite rule: FIRST and SECOND are
//                                values joined by ",", one of which each
//                                part's form must include; V the rule's
//                                value, the major part's (1 first, 2
//                                second), which it must be compatible
//                                with; C the character between the parts
//                                (none when not given); apart: the rule
//                                also joins pieces that are joined further;
//                                T the case types of the parts and of the
//                                compound (any when not given); R the
//                                confidence rule, N the bonus percentage
//                                (100)
//   stem KIND TEXT GCLASS [confidence=C] [case=T] [mask=M] [paradigm=NAME]
//                                KIND: frequent core1 core2 periphery mixed
//                                extension; case 0 lower, 1 first capital,
//                                2 all capitals, 3 mixed with the mask
//   header FIELD=VALUE...        the .zmd header as written: signature
//   extheader FIELD=VALUE...     version modelid language properties
//                                revision; the .zme header likewise
//   directory KIND OFFSET SIZE   a .zmd directory entry as written
//   size N                       the .zmd cut or padded with zeros to N
//   table SUFFIX LINE            a line of a table file beside the .zmd
//                                (SUFFIX e.g. .stem.confidence.txt)
// A main dictionary with stems also gets the inflexion parts 0 (reversed
// texts) and 1 (texts), one stem per non-empty inflexion carrying its id.
// A stem without paradigm=NAME carries the first paradigm with a rule that
// builds its G-class (none when there is none): the analysis needs it.
#ifndef MORPHOLOGY_TESTS_MINIMORPH_H
#define MORPHOLOGY_TESTS_MINIMORPH_H

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "LanguageProcessor.h"
#include "MorphologyServices.h"
#include "TempFolder.h"

namespace Morphology {
class CLanguageDictionaries;
}

namespace MorphTest {

struct MiniMorphFiles {
  std::string model;
  std::string dictionary;
  std::string extension;  // empty when the description has no extension stems
  std::map<std::string, std::string> tables;  // suffix -> text
};

// Raises std::runtime_error naming the line of a bad statement.
MiniMorphFiles MiniMorph(const std::string& description);
// Only the model of a description (its .zmm), for callers that change
// nothing but model statements and write the dictionaries once.
std::string MiniMorphModel(const std::string& description);
// The description in a file.
MiniMorphFiles MiniMorphFile(const std::string& path);
// The text of the kit's own description NAME (Tests/minimorph/NAME, e.g.
// "paradigms-en.txt"), for tests that change it before generating.
std::string KitDescription(const std::string& name);
// The text of one line of a file of the source tree (its path from the
// root, as the readers' checks name themselves); "" past its end.
std::string SourceLine(const std::string& path, int line);
// Named damages of a generated model: one 4-byte word written over the
// model of a kit description, found from the file's own head and header so
// that it stays on its record when sections before it grow. Each names the
// record it breaks; the engine must refuse every one by the file's name.
struct MiniMorphDamage {
  const char* name;
  const char* description;  // the kit description whose model is damaged
  int section;              // header offset of the section; SymbolsAt, HeaderAt
  unsigned offset;          // bytes from the start of the section (or header)
  unsigned value;
  const char* breaks;
};
enum { SymbolsAt = -1, HeaderAt = -2 };
const std::vector<MiniMorphDamage>& MiniMorphDamages();
// The model with the named damage written into it; unknown names throw.
std::string DamageModel(const std::string& model, const std::string& name);

// <folder>/<base>.zmm, .zmd, .zme (when there is one) and the tables.
void WriteMiniMorph(const MiniMorphFiles& files, const std::string& folder, const std::string& base);
// The files written as <folder>/toy.* and a processor of the session over
// them (LANGID 1033, with the extension dictionary when there is one).
Zent::CPtr<Morphology::ILanguageProcessor> OpenMiniMorph(Morphology::IEngine& session, const MiniMorphFiles& files,
                                                         const ZentTest::TempFolder& folder);
// The processor of a description's files (OpenMiniMorph); null, and the
// test fails, when they do not open.
Zent::CPtr<Morphology::CLanguageDictionaries> OpenDescription(Morphology::IEngine& session,
                                                              const std::string& description,
                                                              const ZentTest::TempFolder& folder);

}  // namespace MorphTest

#endif
