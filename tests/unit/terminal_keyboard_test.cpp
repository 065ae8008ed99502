// The terminal keyboard on a pseudo-terminal: the test writes what a
// terminal would send on the master side and reads the keys on the other.

#include "platform/terminal/terminal_keyboard.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/terminal/terminal_modes.h"

namespace fret {
namespace {

using namespace std::chrono_literals;

// Keeps keys in order of arrival, so comparing the whole vector also catches extra, missing or
// swapped keys.
struct Collected final : KeystrokeSink {
    std::vector<Keystroke> keys;
    void keystroke(const Keystroke& k) override { keys.push_back(k); }
};

struct Sizes final : TerminalResizeListener {
    std::vector<TerminalSize> seen;
    void resized(TerminalSize size) override { seen.push_back(size); }
};

// Each test gets a fresh pseudo-terminal: master_ plays the terminal, slave_ is what the keyboard
// under test opens on. Raw mode is entered before the test body, so typed bytes arrive without
// waiting for a line end.
class PseudoTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
        modes_.emplace(slave_);
        modes_->enter_raw();
    }
    void TearDown() override {
        // The modes object was built on slave_, so it goes while that descriptor is still open.
        modes_.reset();
        ::close(master_);
        ::close(slave_);
    }

    // A failed ASSERT here leaves this helper, not the test that called it.
    void type(std::string_view bytes) { ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

    // What the program wrote to the terminal, as far as it has arrived.
    std::string terminal_received(std::size_t at_least, std::chrono::milliseconds patience = 2s) {
        std::string got;
        const auto give_up = std::chrono::steady_clock::now() + patience;
        while (got.size() < at_least && std::chrono::steady_clock::now() < give_up) {
            // Polling in slices of 20 ms lets the loop recheck the deadline. The result can be
            // shorter than at_least when time runs out, and longer when more bytes came in one
            // read. Asking for 1 byte with a short patience therefore tests for silence.
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                char buf[256];
                const ssize_t n = ::read(master_, buf, sizeof buf);
                if (n > 0) got.append(buf, static_cast<std::size_t>(n));
            }
        }
        return got;
    }

    // Waits until `count` keys arrived or many waits passed.
    static std::vector<Keystroke> wait_for(TerminalKeyboard& keyboard, std::size_t count) {
        Collected out;
        // A wait can return without a key, hence the repeats. After 50 waits the short list goes
        // back, and the caller's comparison reports it.
        for (int i = 0; i < 50 && out.keys.size() < count; ++i) keyboard.wait(out);
        return out.keys;
    }

    int master_ = -1;
    int slave_ = -1;
    std::optional<TerminalModes> modes_;
};

const Keystroke key_a{Key{'a', 0x1E}};
const Keystroke key_b{Key{'b', 0x30}};
const Keystroke key_up{Key{0, 0x48}};
const Keystroke ctrl_break{Key{}, scan::scroll_lock, true, false, false};

TEST_F(PseudoTerminal, TypedKeysArriveThroughWait) {
    TerminalKeyboard keyboard(slave_, {});
    type("ab\x1b[A");
    // Five bytes make three keys, since ESC [ A is one key.
    EXPECT_EQ(wait_for(keyboard, 3), (std::vector<Keystroke>{key_a, key_b, key_up}));
}

TEST_F(PseudoTerminal, CollectReadsWhatTheInputSignalAnnounced) {
    TerminalKeyboard keyboard(slave_, {});
    Collected out;
    keyboard.collect(out);
    // With nothing typed, collect returns at once and empty-handed, unlike wait.
    EXPECT_TRUE(out.keys.empty());
    type("a");
    // The input signal arrives at no fixed moment, so collect is retried for about two seconds at
    // least.
    for (int i = 0; i < 2000 && out.keys.empty(); ++i) {
        keyboard.collect(out);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(out.keys, std::vector<Keystroke>{key_a});
}

TEST_F(PseudoTerminal, EscAloneIsTheEscKeyOnceTheWaitTimesOut) {
    TerminalKeyboard keyboard(slave_, {});
    type("\x1b");
    Collected out;
    // The first wait wakes for the byte, which may be the start of a sequence.
    for (int i = 0; i < 50 && out.keys.empty(); ++i) keyboard.wait(out);
    EXPECT_EQ(out.keys, std::vector<Keystroke>{(Keystroke{Key{0x1B, 0x01}})});
}

TEST_F(PseudoTerminal, SigintIsCtrlBreakAndEndsAWait) {
    TerminalKeyboard keyboard(slave_, {});
    Collected out;
    // raise returns after the handler has run, so the break is already recorded when collect is
    // called.
    ASSERT_EQ(::raise(SIGINT), 0);
    keyboard.collect(out);
    EXPECT_EQ(out.keys, std::vector<Keystroke>{ctrl_break});

    // A wait with nothing typed returns when the signal comes.
    std::thread sender([] {
        // The pause gives the main thread time to enter its wait before the signal comes.
        std::this_thread::sleep_for(50ms);
        ::kill(::getpid(), SIGINT);
    });
    out.keys.clear();
    keyboard.wait(out);
    sender.join();
    // The break may be delivered by the wait or by this collect. As out is not cleared between
    // them, the comparison accepts either but demands exactly one key.
    keyboard.collect(out);
    EXPECT_EQ(out.keys, std::vector<Keystroke>{ctrl_break});
}

TEST_F(PseudoTerminal, AWindowSizeChangeReachesTheListener) {
    TerminalKeyboard keyboard(slave_, {});
    Sizes sizes;
    keyboard.set_resize_listener(&sizes);
    winsize ws{};
    ws.ws_col = 100;
    ws.ws_row = 30;
    ASSERT_EQ(::ioctl(master_, TIOCSWINSZ, &ws), 0);
    // The pseudo-terminal is not the controlling terminal of the test, so the new size brings no
    // signal by itself and the test raises it.
    ASSERT_EQ(::raise(SIGWINCH), 0);
    Collected out;
    keyboard.wait(out);  // returns at once: the signal is pending
    EXPECT_EQ(sizes.seen, std::vector<TerminalSize>{(TerminalSize{100, 30})});
    EXPECT_TRUE(out.keys.empty());
}

TEST_F(PseudoTerminal, DiscardPendingDropsWhatWasNotRead) {
    TerminalKeyboard keyboard(slave_, {});
    // The input ends inside an escape sequence, so the discard has to drop a complete key and an
    // unfinished one. If ESC [ survived, the b typed later would be taken as part of that
    // sequence.
    type("a\x1b[");
    pollfd p{slave_, POLLIN, 0};
    // Waits until the bytes can be read on the slave side. Discarding earlier could miss them, and
    // they would then turn up as keys.
    ASSERT_EQ(::poll(&p, 1, 2000), 1);
    keyboard.discard_pending();
    type("b");
    EXPECT_EQ(wait_for(keyboard, 1), std::vector<Keystroke>{key_b});
}

TEST_F(PseudoTerminal, AKittyTerminalGetsTheProtocolFlagsPushed) {
    TerminalKeyboard keyboard(slave_, {});
    std::string question;
    // start() waits for an answer, so the terminal's part has to run on a second thread.
    std::thread terminal([&] {
        // Seven bytes are the whole question: four for ESC [ ? u and three for ESC [ c.
        question = terminal_received(7);
        type("a\x1b[?0u\x1b[?62;22c");
    });
    EXPECT_TRUE(keyboard.start());
    // The join also makes question safe to read here, as the other thread writes it.
    terminal.join();
    EXPECT_EQ(question, "\x1b[?u\x1b[c");
    EXPECT_EQ(terminal_received(6), "\x1b[>29u");
    EXPECT_TRUE(keyboard.keyboard_protocol());
    // The key typed before the answer is not lost.
    Collected out;
    keyboard.collect(out);
    EXPECT_EQ(out.keys, std::vector<Keystroke>{key_a});
    // From now on keys come as kitty sends them.
    type("\x1b[57362;5u");
    // In the kitty protocol 57362 is the Pause key and modifier 5 is 1 plus 4 for Ctrl, so this is
    // Ctrl+Pause, which counts as Ctrl+Break.
    EXPECT_EQ(wait_for(keyboard, 1), std::vector<Keystroke>{ctrl_break});
    // The end pops the flags again.
    keyboard.finish();
    EXPECT_EQ(terminal_received(4), "\x1b[<u");
}

TEST_F(PseudoTerminal, ThePopHandedToTheRendererIsNotSentTwice) {
    TerminalKeyboard keyboard(slave_, {});
    std::thread terminal([&] {
        terminal_received(7);
        type("\x1b[?0u\x1b[?62c");
    });
    EXPECT_TRUE(keyboard.start());
    terminal.join();
    EXPECT_EQ(terminal_received(6), "\x1b[>29u");
    // Taking the bytes passes the duty to send them to the caller, so finish() must then stay
    // silent.
    EXPECT_EQ(keyboard.leave_bytes(), "\x1b[<u");
    keyboard.finish();
    EXPECT_EQ(terminal_received(1, 100ms), "");
}

TEST_F(PseudoTerminal, OtherTerminalsAnswerOnlyTheDeviceAttributes) {
    TerminalKeyboard keyboard(slave_, {});
    std::thread terminal([&] {
        terminal_received(7);
        type("\x1b[?1;2c");
    });
    EXPECT_FALSE(keyboard.start());
    terminal.join();
    // Without an answer to the protocol question no flags are pushed, so there is nothing to pop
    // either.
    EXPECT_EQ(terminal_received(1, 100ms), "");
    EXPECT_EQ(keyboard.leave_bytes(), "");
}

TEST_F(PseudoTerminal, ATerminalThatNeverAnswersIsGivenUp) {
    TerminalKeyboard keyboard(slave_, {});
    // Nobody answers on the master side, so start() has to give up by itself.
    EXPECT_FALSE(keyboard.start());
    // A late answer is swallowed, not typed.
    type("\x1b[?62c" "b");
    // Had the late answer been taken as typing, its characters would stand before the b.
    EXPECT_EQ(wait_for(keyboard, 1), std::vector<Keystroke>{key_b});
}

TEST_F(PseudoTerminal, FinishPutsFlagsAndHandlersBack) {
    // Read before the keyboard exists, because its constructor turns on O_ASYNC.
    const int flags = ::fcntl(slave_, F_GETFL);
    struct sigaction before{};
    ::sigaction(SIGINT, nullptr, &before);
    {
        TerminalKeyboard keyboard(slave_, {});
        EXPECT_NE(::fcntl(slave_, F_GETFL) & O_ASYNC, 0);
        // A second keyboard is refused while the first one lives.
        EXPECT_THROW(TerminalKeyboard(slave_, {}), std::logic_error);
        keyboard.finish();
        EXPECT_EQ(::fcntl(slave_, F_GETFL), flags);
    }
    struct sigaction after{};
    ::sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    // A new keyboard may start once the old one is gone.
    TerminalKeyboard again(slave_, {});
}

TEST_F(PseudoTerminal, RawModeTakesTheSignalAndFlowControlKeysAsKeys) {
    TerminalKeyboard keyboard(slave_, {});
    type("\x03\x13\x11\x1a\x1c\r");
    const std::vector<Keystroke> keys = wait_for(keyboard, 6);
    // Has to be an ASSERT, as the lines below index six elements.
    ASSERT_EQ(keys.size(), 6u);
    EXPECT_EQ(keys[0].key.character, 0x03);
    EXPECT_EQ(keys[1].key.character, 0x13);
    EXPECT_EQ(keys[2].key.character, 0x11);
    EXPECT_EQ(keys[3].key.character, 0x1A);
    EXPECT_EQ(keys[4].key.character, 0x1C);
    EXPECT_EQ(keys[5].key.character, 0x0D) << "CR stays CR";
    modes_->restore();
    struct termios t{};
    ::tcgetattr(slave_, &t);
    EXPECT_NE(t.c_lflag & ICANON, 0u) << "restore gives line editing back";
}

}  // namespace
}  // namespace fret
