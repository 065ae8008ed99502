#include "platform/terminal/terminal_capabilities.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <utility>

// term.h defines a macro for every long capability name; it comes last so
// that none of them reaches our own headers.
#include <term.h>
// Two of them are names of our own keys.
#undef back_tab
#undef tab

namespace fret {
namespace {

std::string string_capability(const char* name) {
    const char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<const char*>(std::intptr_t{-1})) return {};
    return s;
}

bool flag_capability(const char* name) { return tigetflag(name) > 0; }

int number_capability(const char* name) {
    const int n = tigetnum(name);
    return n < 0 ? 0 : n;
}

// Padding ($<5>, $<2*/>) is for hardware terminals that needed time after
// some operations; terminal emulators need none, and it must not be sent.
std::string without_padding(std::string s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
            const std::size_t end = s.find('>', i + 2);
            if (end != std::string::npos) {
                bool is_padding = end > i + 2;
                for (std::size_t k = i + 2; k < end; ++k) {
                    const char c = s[k];
                    if (!((c >= '0' && c <= '9') || c == '.' || c == '*' || c == '/')) is_padding = false;
                }
                if (is_padding) {
                    i = end;
                    continue;
                }
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

// Terminal types that take DECSCUSR although their database entry does not
// say so (the plain xterm entry, older VTE and kitty entries).
bool known_to_take_decscusr(std::string_view type) {
    constexpr std::array<std::string_view, 11> prefixes = {
        "xterm", "vte", "gnome", "kitty", "alacritty", "foot", "wezterm", "tmux", "konsole", "st-", "contour"};
    for (std::string_view p : prefixes)
        if (type.starts_with(p)) return true;
    return type == "st";
}

struct KeyName {
    const char* capability;
    TerminalKey key;
};

constexpr std::array<KeyName, 26> key_names = {{
    {"kcuu1", TerminalKey::up},      {"kcud1", TerminalKey::down},      {"kcub1", TerminalKey::left},
    {"kcuf1", TerminalKey::right},   {"khome", TerminalKey::home},      {"kend", TerminalKey::end},
    {"kpp", TerminalKey::page_up},   {"knp", TerminalKey::page_down},   {"kich1", TerminalKey::insert},
    {"kdch1", TerminalKey::del},     {"kb2", TerminalKey::keypad_centre}, {"kent", TerminalKey::keypad_enter},
    {"kcbt", TerminalKey::back_tab}, {"kf1", TerminalKey::f1},          {"kf2", TerminalKey::f2},
    {"kf3", TerminalKey::f3},        {"kf4", TerminalKey::f4},          {"kf5", TerminalKey::f5},
    {"kf6", TerminalKey::f6},        {"kf7", TerminalKey::f7},          {"kf8", TerminalKey::f8},
    {"kf9", TerminalKey::f9},        {"kf10", TerminalKey::f10},        {"kf11", TerminalKey::f11},
    {"kf12", TerminalKey::f12},      {"kfnd", TerminalKey::home},
}};

}  // namespace

TerminalCapabilities TerminalCapabilities::load(int fd, std::string_view terminal_type) {
    std::string type(terminal_type);
    if (type.empty()) {
        const char* env = std::getenv("TERM");
        type = env ? env : "";
    }
    if (type.empty()) throw UnusableTerminal("the terminal type is not known: TERM is not set");

    TERMINAL* const previous = cur_term;
    int status = 0;
    if (setupterm(type.c_str(), fd, &status) != 0) {
        throw UnusableTerminal("terminal type '" + type + "' is not in the terminal database");
    }
    TERMINAL* const loaded = cur_term;

    TerminalCapabilities c;
    c.terminal_type = type;
    const auto s = [](const char* name) { return without_padding(string_capability(name)); };
    c.cup = s("cup");
    c.hpa = s("hpa");
    c.vpa = s("vpa");
    c.cuu = s("cuu");
    c.cud = s("cud");
    c.cuf = s("cuf");
    c.cub = s("cub");
    c.cuf1 = s("cuf1");
    c.cub1 = s("cub1");
    c.cud1 = s("cud1");
    c.cr = s("cr");
    c.csr = s("csr");
    c.ind = s("ind");
    c.indn = s("indn");
    c.ri = s("ri");
    c.el = s("el");
    c.ech = s("ech");
    c.clear = s("clear");
    c.rep = s("rep");
    c.smcup = s("smcup");
    c.rmcup = s("rmcup");
    c.smkx = s("smkx");
    c.rmkx = s("rmkx");
    c.smam = s("smam");
    c.rmam = s("rmam");
    c.civis = s("civis");
    c.cnorm = s("cnorm");
    c.sgr0 = s("sgr0");
    c.setaf = s("setaf");
    c.setab = s("setab");
    c.blink = s("blink");
    c.bold = s("bold");
    c.bel = s("bel");
    c.colors = number_capability("colors");
    c.bce = flag_capability("bce");
    c.am = flag_capability("am");
    c.xenl = flag_capability("xenl");
    c.database_columns = number_capability("cols");
    c.database_lines = number_capability("lines");

    // tmux fills erased and scrolled-in cells with the current background and
    // takes ECH, though its database entries say neither (seen with tmux
    // 3.3a); without them every scrolled row would be written in full.
    if (type.starts_with("tmux")) {
        c.bce = true;
        if (c.ech.empty()) c.ech = "\x1b[%p1%dX";
    }

    c.cursor_shape = s("Ss");
    c.cursor_shape_reset = s("Se");
    if (!c.cursor_shape.empty()) {
        c.cursor_shape_control = CursorShapeControl::decscusr;
        // DECSCUSR 0 is the shape the user configured; a terminal without Se
        // still knows it.
        if (c.cursor_shape_reset.empty()) c.cursor_shape_reset = "\x1b[0 q";
    } else if (type == "linux" || type.starts_with("linux-")) {
        c.cursor_shape_control = CursorShapeControl::linux_console;
        c.cursor_shape = "\x1b[?%p1%dc";
        c.cursor_shape_reset = "\x1b[?0c";
    } else if (known_to_take_decscusr(type)) {
        c.cursor_shape_control = CursorShapeControl::decscusr;
        c.cursor_shape = "\x1b[%p1%d q";
        c.cursor_shape_reset = "\x1b[0 q";
    }

    for (const KeyName& k : key_names) {
        std::string seq = string_capability(k.capability);
        if (!seq.empty()) c.keys.push_back(KeyBinding{std::move(seq), k.key});
    }

    set_curterm(previous);
    del_curterm(loaded);

    if (c.cup.empty()) {
        throw UnusableTerminal("terminal type '" + type +
                               "' cannot put the cursor anywhere on the screen, so the full screen cannot be shown");
    }
    return c;
}

std::string TerminalCapabilities::format(const std::string& capability, int p1, int p2) {
    if (capability.empty()) return {};
    const char* s = tiparm(capability.c_str(), p1, p2);
    return s ? without_padding(s) : std::string{};
}

}  // namespace fret
