// The small working templates orva-pos new writes, in the readable record
// form (include/orva_pos.h, orva_pos_pack_record), with data to try them.
#pragma once

#include <string>

namespace orva::cli {

struct StarterTemplate {
    std::string record;  // the readable record
    std::string data;    // ticket data its placeholders read
};

// A receipt on a roll of paperMm (58 or 80) millimetres: the shop, the order
// number, a table of items, the total, a closing line and the cut.
StarterTemplate StarterReceipt(int paperMm);

// A label paperMm millimetres wide and 40 high: a product name, its price and
// its EAN-13 barcode.
StarterTemplate StarterLabel(int paperMm);

}  // namespace orva::cli
