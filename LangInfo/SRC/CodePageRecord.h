// Record lookup shared by the registry operations and the translations.
#ifndef LANGINFO_CODEPAGERECORD_H
#define LANGINFO_CODEPAGERECORD_H

#include "CodePageData.h"

namespace CodePageData {

const CStaticMap<unsigned, CCodePageRecord>& Registry();

// The record of a code page, or null when it is not registered.
const CCodePageRecord* FindRecord(unsigned codePage);

}  // namespace CodePageData

#endif
