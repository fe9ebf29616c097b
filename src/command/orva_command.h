// The common base of the printer command builders (ESC/POS, StarPRNT and TSPL).
#pragma once

namespace orva {

// Nothing dispatches through this base, which only gives the builders a
// virtual destructor; the receipt builders are reached through
// ReceiptCommand (receipt_command.h), the label builder through its own type.
class OrvaCommand {
public:
    virtual ~OrvaCommand() = default;
};

}  // namespace orva
