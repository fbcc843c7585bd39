/// @file
/// The emulated PC that the library runs on and its backends, in one header: the machine
/// (machine.h: memory, interrupt services, speed, devices, power-on), the headless backend for
/// tests (headless.h: HeadlessPC), the terminal backend for people (terminal.h:
/// terminal_start()), the display that every backend shows (display.h, with code page 437
/// and UTF-8 in cp437.h), and what else a wait waits on: watched descriptors, timers, other
/// threads (events.h).
///
/// Nothing here knows about windows or menus; the library above reaches the machine only
/// through int86(), the memory array and clock_ticks().
#pragma once

#include "cp437.h"
#include "display.h"
#include "events.h"
#include "headless.h"
#include "machine.h"
#include "terminal.h"
