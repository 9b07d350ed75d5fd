#include "sound/sound.h"

void calibrate_delay() {}
void play_sample(std::uint16_t) {}
