#include "store/store.h"

void save_or_load_scene() {}
