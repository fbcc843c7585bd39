// The headless PC: reading the screen, the virtual clock and the script a test plays to the
// program, which must fail with a clear message rather than hang when the program waits for
// more than the script gives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/devices.h"
#include "platform/test_calls.h"

namespace panelite {
namespace {

using testsupport::call_ax;

// A poll never waits for a key, so a script that has run out ends it only after the idle-point
// limit, while read_key() on an empty buffer ends at once.
void poll() { call_ax(0x21, 0x0B00); }  // console status: one idle point
std::uint16_t read_key() { return call_ax(0x16, 0x0000).ax; }

// Runs f and hands back the exception's text, so a test can check its wording. When nothing is
// thrown, the placeholder matches none of the searched phrases, so the check fails and prints it.
// Other exception types pass through.
std::string exhausted_message(const std::function<void()>& f) {
  try {
    f();
  } catch (const HeadlessScriptExhausted& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

TEST(HeadlessScreen, ReadsTheDisplayOfTheCurrentMode) {
  struct Row {
    const char* name;
    std::uint8_t mode;
    std::uint16_t segment;
    int cols;
  };
  const Row rows[] = {
      {"colour", 3, 0xB800, 80}, {"40 columns", 1, 0xB800, 40}, {"monochrome", 7, 0xB000, 80}};
  // The mode is fixed at power-on, so each row builds its own machine.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PcConfig c;
    c.start_mode = r.mode;
    HeadlessPC pc(c);
    // Cell (x, y) is the word at (y * cols + x) * 2.
    mem_write16({static_cast<std::uint16_t>((1 * r.cols + 2) * 2), r.segment}, 0x1E41);
    // Offsets depend on the mode's width: cell (3, 1) is at byte 166 with 80 columns but at 86
    // with 40. The high byte 1Eh is the attribute, the low byte 42h is 'B'.
    mem_write16({static_cast<std::uint16_t>((1 * r.cols + 3) * 2), r.segment}, 0x1E42);
    EXPECT_EQ(pc.cols(), r.cols);
    EXPECT_EQ(pc.char_at(2, 1), 'A');
    EXPECT_EQ(pc.attr_at(3, 1), 0x1E);
    EXPECT_EQ(pc.row_text(1, 2, 2), "AB");
    EXPECT_EQ(pc.row_text(1).size(), static_cast<std::size_t>(r.cols));
  }
}

TEST(HeadlessScreen, ReadingOffTheScreenIsClipped) {
  HeadlessPC pc;
  mem_write16({0, 0xB800}, 0x0741);
  // Column 80 of row 0 would be the blank at (0, 1) if only the offset were computed; the expected
  // 0 proves that the column itself is checked.
  for (const auto& [x, y] : {std::pair{80, 0}, {-1, 0}, {0, 25}, {0, -1}}) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    EXPECT_EQ(pc.char_at(x, y), 0);
    EXPECT_EQ(pc.attr_at(x, y), 0);
  }
  // Columns -3 to 1 are asked for; the three left of the screen are dropped, not padded, which
  // leaves cells 0 and 1.
  EXPECT_EQ(pc.row_text(0, -3, 5), "A ");
  EXPECT_EQ(pc.row_text(0, 78, 10), "  ");
  EXPECT_EQ(pc.row_text(0, 5, -2), "");
  EXPECT_EQ(pc.row_text(25), "");
  const std::string all = pc.screen_text();
  // 25 rows of 80 cells, with a newline between rows but none after the last: 2000 + 24.
  EXPECT_EQ(all.size(), 25u * 80u + 24u);
  EXPECT_EQ(all.substr(0, 2), "A ");
}

TEST(HeadlessScript, KeysComeOneAtATimeAsTheProgramTakesThem) {
  HeadlessPC pc;
  bool after = false;
  pc.key("a").key("Enter").do_now([&] { after = true; });
  // The first poll delivers "a"; the second finds it still in the buffer and must hold Enter back.
  poll();
  poll();
  EXPECT_EQ(keyboard_pending(), 1) << "the second key waits for the first to be taken";
  EXPECT_EQ(read_key(), 0x1E61);
  poll();
  EXPECT_EQ(keyboard_pending(), 1);
  EXPECT_FALSE(after) << "steps after a key wait until it is taken";
  EXPECT_EQ(read_key(), 0x1C0D);
  poll();
  EXPECT_TRUE(after);
  EXPECT_TRUE(pc.script_done());
}

TEST(HeadlessScript, TypedTextAndKeyNames) {
  HeadlessPC pc;
  pc.type("Hi!").key("F1");
  // No poll() is needed: reading an empty buffer is itself an idle point, which plays the next
  // key. The word is scan code 23h and character 48h, 'H'.
  EXPECT_EQ(read_key(), 0x2348);
  EXPECT_EQ(read_key(), 0x1769);
  EXPECT_EQ(read_key(), 0x0221);
  // F1 types no character, so the low byte is 0.
  EXPECT_EQ(read_key(), 0x3B00);
  // The name is looked up when the step is queued, so a misspelt key fails here and not later at
  // an idle point.
  EXPECT_THROW(pc.key("NoSuchKey"), std::invalid_argument);
}

TEST(HeadlessClock, MovesOnlyAtIdlePoints) {
  HeadlessPC pc;
  EXPECT_EQ(pc.ticks(), 0);
  for (int i = 0; i < 6; ++i) poll();
  EXPECT_EQ(pc.ticks(), 3) << "one tick every 2 idle points";
  pc.set_polls_per_tick(3);
  // The six polls before were whole ticks, so no part of a tick carries over: 6 / 3 adds 2 to the
  // 3.
  for (int i = 0; i < 6; ++i) poll();
  EXPECT_EQ(pc.ticks(), 5);
  pc.set_polls_per_tick(0);
  for (int i = 0; i < 6; ++i) poll();
  EXPECT_EQ(pc.ticks(), 5) << "stopped";
  pc.advance_ticks(7);
  EXPECT_EQ(pc.ticks(), 12);
  pc.set_now(-40);
  // The clock is still stopped, so reading it gives exactly the value set.
  EXPECT_EQ(clock_ticks(), -40);
}

TEST(HeadlessScript, TicksStepHoldsTheScript) {
  // At 2 polls a tick the step waits for the normal clock; at 0 the step itself moves the clock,
  // one tick per idle point.
  for (const int polls_per_tick : {2, 0}) {
    SCOPED_TRACE(polls_per_tick);
    HeadlessPC pc;
    pc.set_polls_per_tick(polls_per_tick);
    std::int32_t seen = -1;
    pc.ticks(5).do_now([&] { seen = pc.ticks(); });
    for (int i = 0; i < 30 && seen < 0; ++i) poll();
    EXPECT_EQ(seen, 5);
  }
}

TEST(HeadlessScript, UntilWaitsForItsCondition) {
  HeadlessPC pc;
  pc.until_text(3, "ready").key("Esc");
  for (int i = 0; i < 10; ++i) poll();
  EXPECT_EQ(keyboard_pending(), 0) << "held";
  const std::string word = "ready";
  for (std::size_t i = 0; i < word.size(); ++i) {
    // Row 3, column 10 starts at byte (3 * 80 + 10) * 2 = 500; 07h in the high byte is the
    // attribute.
    mem_write16({static_cast<std::uint16_t>((3 * 80 + 10 + i) * 2), 0xB800},
                static_cast<std::uint16_t>(0x0700 | word[i]));
  }
  // One poll is enough: once the condition holds, the queue goes on to the key within the same
  // idle point.
  poll();
  EXPECT_EQ(keyboard_pending(), 1);
}

TEST(HeadlessScript, UntilTimesOutNamingWhatItWaitedFor) {
  HeadlessPC pc;
  pc.until([] { return false; }, "the menu is open", 20);
  const std::string message = exhausted_message([] {
    // At 2 polls a tick the 20-tick deadline falls after about 40 polls, far below the default
    // idle-point limit, so it is the deadline that throws.
    for (int i = 0; i < 1000; ++i) poll();
  });
  EXPECT_NE(message.find("the menu is open"), std::string::npos) << message;
  EXPECT_NE(message.find("20 ticks"), std::string::npos) << message;
}

TEST(HeadlessScript, WaitingForAKeyAfterTheScriptThrowsAtOnce) {
  HeadlessPC pc;
  pc.key("a").key("b");
  read_key();
  read_key();
  // Both keys have been taken, so this read can never be answered and throws without counting up
  // to the idle-point limit.
  const std::string message = exhausted_message([] { read_key(); });
  EXPECT_NE(message.find("all 2 steps"), std::string::npos) << message;
  EXPECT_NE(message.find("waits for a key"), std::string::npos) << message;
  EXPECT_NE(message.find("tick"), std::string::npos) << message;
}

TEST(HeadlessScript, PollingForEverAfterTheScriptThrows) {
  HeadlessPC pc;
  // Lowered because the default of 100000 would not be reached by the 1000 polls below.
  pc.set_exhausted_limit(50);
  const std::string message = exhausted_message([] {
    for (int i = 0; i < 1000; ++i) poll();
  });
  EXPECT_NE(message.find("kept polling"), std::string::npos) << message;
}

TEST(HeadlessScript, AKeyNeverTakenThrows) {
  HeadlessPC pc;
  pc.set_exhausted_limit(50);
  pc.key("Enter");
  const std::string message = exhausted_message([] {
    for (int i = 0; i < 1000; ++i) poll();
  });
  EXPECT_NE(message.find("not taken"), std::string::npos) << message;
  // The message names the stuck key by its word: scan code 1Ch, character 0Dh.
  EXPECT_NE(message.find("1C0Dh"), std::string::npos) << message;
}

TEST(HeadlessScript, AnActionThatWaitsForAKeyThrows) {
  HeadlessPC pc;
  // The action runs inside idle(), where the script cannot supply a key, so the nested wait has to
  // throw.
  pc.do_now([] { read_key(); });
  EXPECT_THROW(poll(), HeadlessScriptExhausted);
  EXPECT_TRUE(pc.script_done()) << "the action left the script";
}

TEST(HeadlessScript, AnActionThatWaitsOnTheClockRunsOrThrows) {
  HeadlessPC pc;
  std::int32_t waited = -1;
  pc.do_now([&] {
    const std::int32_t start = clock_ticks();
    // The empty loop ends only because asking for the clock lets it move, even inside an action.
    while (clock_ticks() - start < 3) {
    }
    waited = clock_ticks() - start;
  });
  poll();
  EXPECT_GE(waited, 3) << "the clock runs inside an action";

  pc.set_polls_per_tick(0);
  pc.set_exhausted_limit(1000);
  pc.do_now([] {
    const std::int32_t start = clock_ticks();
    while (clock_ticks() == start) {
    }
  });
  EXPECT_THROW(poll(), HeadlessScriptExhausted) << "a stopped clock never moves: no hang";
}

TEST(HeadlessScript, AClickIsSeenByAProgramReadingTheButtons) {
  HeadlessPC pc;
  call_ax(0x33, 0x0000);
  pc.mouse_move(10, 5).click();
  // No poll() comes first: the driver call plays the move and the press itself, then holds the
  // release until the buttons have been asked about. Cell (10, 5) is pixel (80, 40).
  Regs status = call_ax(0x33, 0x0003);
  EXPECT_EQ(status.bx, 1) << "down while the program looks";
  EXPECT_EQ(status.cx, 80);
  EXPECT_EQ(status.dx, 40);
  EXPECT_EQ(call_ax(0x33, 0x0003).bx, 0) << "released once it has been seen";
  EXPECT_EQ(call_ax(0x33, 0x0005, 0).bx, 1);
  EXPECT_EQ(call_ax(0x33, 0x0006, 0).bx, 1);
  EXPECT_TRUE(pc.script_done());
}

// A click's press and release both land in the tick the script asks for, whether the program
// never reads the mouse, counts presses every 3 ticks as the event check does, or reads the
// button state on every pass. At each tick the hook sees what the tick before it left.
TEST(HeadlessScript, AClickLandsInTheTickTheScriptAsks) {
  struct Reader {
    const char* name;
    int every;  // reads the driver on every n-th pass (two passes a tick); 0: never
    std::uint16_t function;
  };
  const Reader readers[] = {
      {"never reads the mouse", 0, 0},
      {"counts presses every 3 ticks", 6, 0x0005},
      {"reads the buttons on every pass", 1, 0x0003},
  };
  for (const Reader& r : readers) {
    // Five starting ticks put the click at different points of the reader's 3-tick cycle.
    for (int asked = 0; asked <= 4; ++asked) {
      SCOPED_TRACE(::testing::Message()
                   << "a program that " << r.name << ", click at tick " << asked);
      HeadlessPC pc;
      call_ax(0x33, 0x0000);
      // The closing ticks(12) keeps the script, and so the loop below, running well past the
      // click, so that late readers still get their turn.
      pc.ticks(asked).mouse_move(10, 5).click().ticks(12);
      const MouseDevice& m = pc_devices().mouse;
      int read = 0;  // presses the program's own counting took out of the driver
      int pressed = -1, released = -1;
      pc.set_tick_hook([&] {
        // The hook runs after the clock has moved, so what it finds belongs to the tick before: a
        // click in tick 2 is first seen when the clock says 3.
        const int in_tick = pc.ticks() - 1;
        // Function 05h clears the driver's count as it reports it; adding what the program took
        // keeps the press visible. Releases need no such sum, as no reader calls 06h.
        if (pressed < 0 && m.presses[0].count + read > 0) pressed = in_tick;
        if (released < 0 && m.releases[0].count > 0) released = in_tick;
      });
      EXPECT_NO_THROW({
        for (int pass = 1; !pc.script_done(); ++pass) {
          poll();
          if (r.every != 0 && pass % r.every == 0) {
            const Regs out = call_ax(0x33, r.function);
            // Only 05h returns a count in BX; for 03h it holds the button state and must not be
            // added.
            if (r.function == 0x0005) read += out.bx;
          }
        }
      });
      EXPECT_EQ(pressed, asked);
      EXPECT_EQ(released, asked);
      EXPECT_EQ(m.presses[0].x, 80);
      EXPECT_EQ(m.releases[0].y, 40);
    }
  }
}

TEST(HeadlessScript, ClicksWithoutADriverPassAtOnce) {
  PcConfig c;
  c.mouse_driver = false;
  HeadlessPC pc(c);
  // With no driver, nothing can ask about the buttons, so a press that held the queue would keep
  // the key from arriving at this first poll.
  pc.click().key("a");
  poll();
  EXPECT_EQ(keyboard_pending(), 1);
}

TEST(HeadlessBackend, DestructorUninstallsOnlyItself) {
  {
    HeadlessPC pc;
    EXPECT_EQ(pc_backend(), &pc);
  }
  EXPECT_EQ(pc_backend(), nullptr);

  // On the heap, so that the older PC can be destroyed first; two locals would go in reverse
  // order.
  auto older = std::make_unique<HeadlessPC>();
  HeadlessPC newer;
  older.reset();
  EXPECT_EQ(pc_backend(), &newer);
}

// A resize step gives the new size, and the resize word only to a program that asked for it:
// after the keys before it, before those after it, one word however often the size changed
// while one was waiting.
TEST(HeadlessScript, ResizeReachesOnlyAProgramThatAsked) {
  for (const bool asked : {false, true}) {
    SCOPED_TRACE(asked ? "resize events on" : "resize events off");
    HeadlessPC pc;
    if (asked) keyboard_resize_events(true);
    // Nothing reads the keyboard between the three resizes, so the first one's word is still
    // waiting when the others run, and they add none.
    pc.key("a").resize(120, 40).resize(100, 30).resize(132, 43).key("b");
    std::vector<std::uint16_t> words;
    while (!pc.script_done() || keyboard_pending() > 0) {
      poll();
      // Reads only when a word is there; waiting on an empty buffer after the last step would
      // throw.
      if (keyboard_pending() > 0) words.push_back(read_key());
    }
    std::vector<std::uint16_t> expected = {key_word("a")};
    if (asked) expected.push_back(RESIZE_KEY_WORD);
    expected.push_back(key_word("b"));
    EXPECT_EQ(words, expected);
    int cols = 0, rows = 0;
    pc_terminal_size(&cols, &rows);
    EXPECT_EQ(cols, 132);
    EXPECT_EQ(rows, 43);
  }
  // The last pass left resize events on, so this shows that constructing a PC clears them.
  HeadlessPC fresh;
  EXPECT_FALSE(keyboard_resize_events_on()) << "power-on turns them off";
}

// A full buffer holds the word back until there is room; no key in it is lost.
TEST(HeadlessScript, ResizeWaitsForRoomInTheBuffer) {
  HeadlessPC pc;
  keyboard_resize_events(true);
  // Pushed straight into the buffer, since scripted keys come one at a time and could never fill
  // it.
  for (int i = 0; i < KEYBOARD_BUFFER_WORDS; ++i) keyboard_push(key_word("x"));
  pc.resize(90, 30);
  for (int i = 0; i < 5; ++i) poll();
  EXPECT_FALSE(pc.script_done());
  // The resize word joins behind the keys whenever room appears, so these reads must all give "x".
  for (int i = 0; i < KEYBOARD_BUFFER_WORDS; ++i) EXPECT_EQ(read_key(), key_word("x"));
  poll();
  EXPECT_TRUE(pc.script_done());
  EXPECT_EQ(read_key(), RESIZE_KEY_WORD);
}

}  // namespace
}  // namespace panelite
