/*
 * Hands the process arguments to the program entry and returns its exit status.
 */
#include "stub/program_entry.h"

int main(int argc, char** argv) { return stub::ProgramEntry(argc, argv); }
