/*
 * Hands the process's arguments to arrancarTendalia and returns its result as the exit code.
 */
#include "app.h"

int main(int argc, char** argv) { return arrancarTendalia(argc, argv); }
