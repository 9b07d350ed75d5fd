// Shared by the fuzz programs: a scratch folder of their own for the files the program reads,
// a check that stops the run where libFuzzer keeps the input, and the screen opened afresh.
#pragma once

#include <cstddef>
#include <cstdint>

// Makes a fresh folder under /tmp, named after `name`, for the files the runs write; it goes,
// with what it holds, when the program ends. For LLVMFuzzerInitialize: returns 0.
int make_scratch_folder(const char* name);
// Into the scratch folder: the program reads its files from the current folder.
void enter_scratch_folder();
// Back in the folder the fuzzer started in, so that the corpus folders named on the command
// line stay where they were.
void leave_scratch_folder();
// Stops the run with a trap, which libFuzzer reports with the input, unless `holds`. Back in
// the starting folder first, so that libFuzzer writes the crashing input there.
void check(bool holds);
// Writes `size` bytes from `data` as the file `name` in the current folder.
void write_input_file(const char* name, const std::uint8_t* data, std::size_t size);
// A fresh headless machine with the screen opened by the graphics library alone (the EGA/VGA
// driver registered, initgraph autodetecting): every setting at its default, the screen 0.
void open_fresh_screen();
