#include "print/print.h"

void print_picture() {}
