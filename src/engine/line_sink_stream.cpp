/*
 * Cuts the text written to the stream into lines: both streambuf entry points feed Put, which
 * collects characters and calls the sink at each LF, while Finish, also run by the destructor,
 * delivers an unended rest.
 */
#include "engine/line_sink_stream.h"

#include <utility>

namespace orva::engine {

LineSinkStream::LineSinkStream(std::function<void(const std::string&)> sink)
    : std::ostream(nullptr), buffer_(std::move(sink)) {
    // Attached only here because the ostream base is constructed before buffer_; rdbuf also clears
    // the badbit that the null buffer set.
    rdbuf(&buffer_);
}

LineSinkStream::~LineSinkStream() { Finish(); }

void LineSinkStream::Finish() { buffer_.Finish(); }

void LineSinkStream::LineBuffer::Finish() {
    if (line_.empty()) return;
    sink_(line_);
    line_.clear();
}

void LineSinkStream::LineBuffer::Put(char character) {
    if (character != '\n') {
        line_.push_back(character);
        return;
    }
    // An empty line is handed on as an empty string, whereas Finish skips an empty rest.
    sink_(line_);
    line_.clear();
}

LineSinkStream::LineBuffer::int_type LineSinkStream::LineBuffer::overflow(int_type character) {
    if (!traits_type::eq_int_type(character, traits_type::eof())) Put(traits_type::to_char_type(character));
    return traits_type::not_eof(character);
}

std::streamsize LineSinkStream::LineBuffer::xsputn(const char* text, std::streamsize count) {
    for (std::streamsize i = 0; i < count; ++i) Put(text[i]);
    return count;
}

}  // namespace orva::engine
