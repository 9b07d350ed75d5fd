/*
 * Parallel lookup tables for the drawings: entry i of dinosaur_files pairs with entry i of
 * dinosaur_sizes, so both lists must keep the same order and count.
 */
#include "drawing/drawing.h"

const char dinosaur_files[dinosaur_count][12] = {
    "kpm00.dot", "kpm01.dot", "kpm02.dot", "kpm03.dot", "kpm04.dot", "kpm05.dot",
    "kpm06.dot", "kpm07.dot", "kpm08.dot", "kpm09.dot", "kpm10.dot", "kpm11.dot",
};

const std::int16_t dinosaur_sizes[dinosaur_count][2] = {
    {463, 241}, {364, 219}, {504, 184}, {409, 238}, {380, 334}, {496, 171},
    {210, 306}, {389, 111}, {552, 163}, {535, 141}, {501, 228}, {421, 294},
};

const char background_files[background_count][9] = {
    "jz00.dot",
    "jz01.dot",
    "jz02.dot",
    "jz03.dot",
};
