#include "render/quoted_input.h"

namespace orva {

namespace {

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The characters of text from at on, each UTF-8 sequence (or stray byte) one.
std::size_t CharactersFrom(std::string_view text, std::size_t at) {
    std::size_t count = 0;
    for (; at < text.size(); ++at)
        if (!IsContinuation(text[at])) ++count;
    return count;
}

// Where the character after the first most characters of text starts;
// text.size() when it has no more.
std::size_t EndOfCharacters(std::string_view text, std::size_t most) {
    std::size_t at = 0;
    for (std::size_t counted = 0; at < text.size(); ++at) {
        if (IsContinuation(text[at])) continue;
        if (counted == most) return at;
        ++counted;
    }
    return at;
}

// " (N more characters)", or " (1 more character)".
std::string MoreCharacters(std::size_t count) {
    return " (" + std::to_string(count) + (count == 1 ? " more character)" : " more characters)");
}

}  // namespace

std::string Quoted(std::string_view text, std::size_t mostCharacters) {
    const std::size_t end = EndOfCharacters(text, mostCharacters);
    if (end == text.size()) return "\"" + std::string(text) + "\"";
    return "\"" + std::string(text.substr(0, end)) + "...\"" + MoreCharacters(CharactersFrom(text, end));
}

std::string BoundedMessage(std::string message, std::size_t mostBytes) {
    if (message.size() <= mostBytes) return message;
    std::size_t end = mostBytes;
    while (end > 0 && IsContinuation(message[end])) --end;
    const std::size_t rest = CharactersFrom(message, end);
    message.resize(end);
    return message + "..." + MoreCharacters(rest);
}

}  // namespace orva
