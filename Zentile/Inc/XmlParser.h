// The XML document classes under their other header name.
#ifndef ZENTILE_XMLPARSER_ALIAS_H
#define ZENTILE_XMLPARSER_ALIAS_H

#include "XMLParser.h"

#endif
