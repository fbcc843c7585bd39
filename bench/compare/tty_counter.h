// What each side's program measures about itself: the bytes and write() calls that reach the
// terminal (standard output), the byte offset at which each frame ends, the CPU time and, under
// callgrind, the instructions of the workload alone.
//
// write() is interposed: the programs define it themselves (and export it, so that the ncurses
// shared libraries call it too) and pass every call on to the kernel. Nothing else is done on
// the write path, so counting costs every side the same few instructions per call. A program
// whose library writes through stdio routes standard output through it first
// (counter_count_stdout).
//
// The result file, one record a line, read by compare_report:
//   start BYTES CALLS        totals when the workload begins (after its set-up frame)
//   frame BYTES CALLS        totals after each step's frame
//   cpu_ns N                 process CPU time of the workload (user and system), pauses left out
//   user_ns N                the user-mode part of it (getrusage, microseconds)
// BYTES and CALLS count from the program's start, so BYTES is also an offset into what the
// terminal received.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace compare {

// Frames are recorded into memory reserved in advance, so recording allocates nothing.
void counter_begin(int expected_frames);
// The workload begins: records the totals, reads the CPU clock, starts callgrind's count.
void counter_start();
// A step's frame has been written (ignored before counter_start).
void counter_frame();
// The pause before a step's frame, the same on both sides (just over 1/60 s): the CPU time the
// sleep itself costs (the kernel's work of putting the process to sleep and waking it) is left
// out of the workload's, so that what is measured is the programs' own work, with the caches
// as cold as a paced frame leaves them.
void counter_pause(unsigned microseconds);
// The workload is over: stops callgrind's count, reads the CPU clock.
void counter_stop();
// For a program that writes to the terminal through the C library's standard output (stdout),
// whose own write calls cannot be interposed: stdout becomes a stream that passes what it
// flushes to the counting write(), buffered as the C library buffers standard output on the
// same device (line by line on a terminal, in a buffer of the device's block size), so the
// program's write() calls are those it would make without the counter. Called before anything
// is written; false (with errno) when the stream cannot be made.
bool counter_count_stdout();
// Writes the result file; false (with errno) when it cannot be written.
bool counter_save(const std::string& path);

}  // namespace compare
