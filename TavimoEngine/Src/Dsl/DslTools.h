#ifndef TAVIMOENGINE_DSLTOOLS_H
#define TAVIMOENGINE_DSLTOOLS_H

// The first hash-table prime that is not below n.
unsigned int UpperPrimeNumber(int n);

#endif
