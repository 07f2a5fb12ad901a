/*
 * Hands the command line to brdtcliRun and prints to standard output.
 */
#include <cstdio>

#include "client.h"

int main(int argc, char** argv) { return brdtcliRun(argc, argv, stdout); }
