// Shared by the fuzz programs: a scratch folder of their own for the files the program reads,
// a check that stops the run where libFuzzer keeps the input, and the machine started once.
//
// Each program starts the machine (and opens the screen, if it draws) once, in
// LLVMFuzzerInitialize, and before each input puts back only what one input can change: the
// checks after an input show that everything else is as it was.
#pragma once

#include <cstddef>
#include <cstdint>

// Makes a fresh folder, named after `name`, for the files the runs write: in memory (/dev/shm)
// where the system has it, as writing a file on every input would otherwise wait for the disk;
// else under the temporary folder. It goes, with what it holds, when the program ends. For
// LLVMFuzzerInitialize: returns 0.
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
// For LLVMFuzzerInitialize: a fresh headless machine with the screen opened by the graphics
// library alone (the EGA/VGA driver registered, initgraph autodetecting): every setting at its
// default, the screen 0.
void open_screen();
// True when the `count` bytes from `bytes` are all 0.
bool all_zero(const std::uint8_t* bytes, std::size_t count);
// True when the `count` bytes from `first` equal those from `second`.
bool same_bytes(const std::uint8_t* first, const std::uint8_t* second, std::size_t count);
