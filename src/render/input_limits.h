// The largest inputs a rendering takes, whichever frame hands them in.
#pragma once

#include <cstddef>

namespace orva {

// The largest data text taken: 16 MiB, far beyond any ticket. Its parsed tree
// takes up to some forty times its size (a text of small numbers), so a
// larger one would put the till's memory at the data's mercy.
constexpr size_t kMaxDataBytes = size_t(16) << 20;

// The largest printer profile file taken: 1 MiB. A profile names its tables
// rather than listing their characters, so a real one is a few kilobytes.
constexpr size_t kMaxProfileFileBytes = size_t(1) << 20;

// The largest template record taken is the record format's own
// (model::kMaxRecordBytes, 32 MiB, pictures included).

}  // namespace orva
