#ifndef TAVIMOENGINE_DSLTOOLS_H
#define TAVIMOENGINE_DSLTOOLS_H

namespace TavimoNamespace {

// The first hash-table prime that is not below n.
unsigned int UpperPrimeNumber(int n);

}  // namespace TavimoNamespace

#endif
