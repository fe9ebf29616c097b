// The paper commands that orva-pos print adds to receipts made elsewhere:
// a feed, a cut, a drawer kick, as the templates' "Feed", "Cut" and "Drawer"
// elements send them by default.
#pragma once

#include <string>

#include "arguments.h"

namespace orva::cli {

// The commands asked for.
struct PaperCommands {
    bool cut = false;     // GS V 66 0: feed past the cutter, partial cut
    int feedLines = -1;   // ESC d n, n 0-255; -1: no feed
    bool drawer = false;  // ESC p 0 50 250: pin 2, 100 ms on, 500 ms off
    bool any() const { return cut || feedLines >= 0 || drawer; }
};

// The options --cut, --feed N and --drawer. Throws UsageError for an N that
// is not a whole number from 0 to 255.
PaperCommands PaperCommandsOf(const Arguments& args);

// bytes (a receipt's ESC/POS commands) followed by the commands of wanted
// that its end lacks, in the order feed, cut, drawer. The end is what comes
// after the last printed byte: paper commands and CR and LF. A cut there
// stands for the feed too, which must come before it. Throws UsageError for
// bytes that begin as a label program (SIZE), which these commands would
// spoil, and gives empty bytes back empty (no job of its own).
std::string AppendPaperCommands(const std::string& bytes, const PaperCommands& wanted);

}  // namespace orva::cli
