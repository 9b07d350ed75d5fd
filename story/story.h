// The story: the STORY command and its in-place editor.
#pragma once

// STORY: the story window over the lower screen, edited until Enter or until it is full.
void write_story();
