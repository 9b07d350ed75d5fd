#include "story/story.h"

void write_story() {}
