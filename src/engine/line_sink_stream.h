// An output stream that hands what is written to it on line by line: the
// rules write their diagnostic lines to a stream, a host takes them through
// a callback.
#pragma once

#include <functional>
#include <ostream>
#include <streambuf>
#include <string>

namespace orva::engine {

// Each line written (the text before a LF, the LF dropped) goes to sink as
// soon as its LF arrives; Finish hands on an unfinished last line. The sink is
// called on the writing thread and must not throw.
class LineSinkStream : public std::ostream {
public:
    explicit LineSinkStream(std::function<void(const std::string&)> sink);
    ~LineSinkStream() override;
    LineSinkStream(const LineSinkStream&) = delete;
    LineSinkStream& operator=(const LineSinkStream&) = delete;

    // Hands on the text written since the last LF, if any.
    void Finish();

private:
    class LineBuffer : public std::streambuf {
    public:
        explicit LineBuffer(std::function<void(const std::string&)> sink) : sink_(std::move(sink)) {}
        void Finish();

    protected:
        int_type overflow(int_type character) override;
        std::streamsize xsputn(const char* text, std::streamsize count) override;

    private:
        void Put(char character);
        std::function<void(const std::string&)> sink_;
        std::string line_;
    };

    LineBuffer buffer_;
};

}  // namespace orva::engine
