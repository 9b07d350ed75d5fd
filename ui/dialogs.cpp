#include "ui/ui.h"

void erase_picture() {}
