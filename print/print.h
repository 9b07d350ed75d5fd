// Printing: the printer menu, the status check and the dithered page.
#pragma once

// PRINT: asks which printer, checks that it answers, and sends the canvas and the story.
void print_picture();
