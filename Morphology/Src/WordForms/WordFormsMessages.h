// Message identifiers of the word-form services.
#ifndef MORPHOLOGY_WORDFORMSMESSAGES_H
#define MORPHOLOGY_WORDFORMSMESSAGES_H

#include "MessageNames.h"

namespace Morphology {

// The CTrigrammGenerator constructor raises this when the lower-cased alphabet, with hyphen,
// apostrophe and symbol 0, needs more than 128 indices.
extern Zent::CMessageName ERR_LANGUAGE_TRIGRAMMS_NOT_SUPPORTED;

// The new-word wizard's pages.
extern Zent::CMessageName MSG_MX_SELECT_CASE_TYPE;
// These lines only declare the names; one that is used needs exactly one definition in a source
// file, or the program will not link.
extern Zent::CMessageName MSG_MX_ADDED_WORD;
extern Zent::CMessageName MSG_MX_SELECT_PART_OF_SPEECH;
extern Zent::CMessageName MSG_MX_NOUN;
extern Zent::CMessageName MSG_MX_VERB;
extern Zent::CMessageName MSG_MX_ADJECTIVE;
extern Zent::CMessageName MSG_MX_ADVERB;
extern Zent::CMessageName MSG_MX_INFLEXIBLE;
extern Zent::CMessageName MSG_MX_PART_OF_SPEECH;
extern Zent::CMessageName MSG_MX_SELECT_PRIMARY_FORM;
extern Zent::CMessageName MSG_MX_IS_PRIMARY_FORM_CORRECT;
extern Zent::CMessageName MSG_MX_PRIMARY_FORM;
extern Zent::CMessageName MSG_MX_IS_VALID_GRAMMAR_CATEGORY;
extern Zent::CMessageName MSG_MX_SELECT_FORM_WITH_GRAMMAR_ATTRIBUTE;
extern Zent::CMessageName MSG_MX_FORM_WITH_GRAMMAR_ATTRIBUTES;
extern Zent::CMessageName MSG_MX_NO_SUCH_FORM;
extern Zent::CMessageName MSG_MX_IS_PARADIGM_CORRECT;
extern Zent::CMessageName MSG_MX_YES;
extern Zent::CMessageName MSG_MX_NO;
extern Zent::CMessageName MSG_MX_CANT_BUILD_PARADIGM;
extern Zent::CMessageName MSG_MX_ADD_AS_INFLEXIBLE;
extern Zent::CMessageName MSG_MX_BEGIN_PARADIGM_BUILDING;
// A name added to this list needs its own definition inside namespace Morphology, as a definition
// outside it would be a different object.
extern Zent::CMessageName MSG_MX_DUPLICATED_PARADIGM;

}  // namespace Morphology

#endif
