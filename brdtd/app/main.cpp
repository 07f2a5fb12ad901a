/*
 * Runs the daemon; its result becomes the exit code.
 */
#include "server.h"

int main() { return brdtdMain(); }
