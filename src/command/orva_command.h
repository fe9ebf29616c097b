// The common base of the printer command builders (ESC/POS and TSPL).
#pragma once

namespace orva {

// Each builder is used through its own type; nothing dispatches through this
// base, which only gives the builders a virtual destructor.
class OrvaCommand {
public:
    virtual ~OrvaCommand() = default;
};

}  // namespace orva
