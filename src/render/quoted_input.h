// Input quoted in a finding's message: a formula, a field's name, a type or
// a text of the template or the data, which may be as long as the input
// limits let it be. A message quotes at most the start of it, so that a
// finding's size does not grow with the input and the findings of one
// rendering do not grow with its square.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orva {

// The most characters of one input a message quotes: every formula and name
// of a real template fits whole.
inline constexpr std::size_t kMostQuotedCharacters = 120;

// The most bytes of one finding's message (quotes and words together).
inline constexpr std::size_t kMostMessageBytes = 2000;

// text in double quotes, as a finding's message quotes input. A text of more
// than mostCharacters characters (UTF-8 sequences counted as one, never cut
// in two) is cut after that many with "..." inside the quotes and the count
// of the rest after them: "sum(#{a})+#{b}..." (19880 more characters).
std::string Quoted(std::string_view text, std::size_t mostCharacters = kMostQuotedCharacters);

// message itself when it has at most mostBytes bytes; else its start up to
// mostBytes (a UTF-8 sequence never cut in two), "..." and the count of the
// characters left out.
std::string BoundedMessage(std::string message, std::size_t mostBytes = kMostMessageBytes);

}  // namespace orva
