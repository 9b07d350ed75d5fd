// The scene file: SAVE keeps the canvas and the story in temp.qz and brings them back.
#pragma once

// SAVE: asks Save or Load, then writes or reads the scene file.
void save_or_load_scene();
