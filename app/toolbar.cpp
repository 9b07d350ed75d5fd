// The toolbar column.
#include "app/app.h"

void draw_toolbar() {}
