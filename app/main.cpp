/*
 * Starts the program; program_main never returns, so main has no return.
 */
#include "app/app.h"

int main() { program_main(); }
