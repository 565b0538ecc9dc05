// The message reader of the single-instance link: bytes as they arrive on one connection, in
// chunks of any size, checked against the message format (see single_instance.cpp): the 4 bytes
// "QUEN", a 32-bit little-endian body length (1 .. 1 + kInstanceMaxText), then the body, a
// kind byte ('R': come to the front, no text; 'O': open the text that follows, no NUL in it).
// One message per connection: any byte after it makes the whole connection bad.
#pragma once

#include <cstddef>
#include <string>

namespace plat {

class InstanceMessageReader {
public:
    enum State { NeedMore, Complete, Bad };
    // Takes the next bytes; the state after them. Once Bad, stays Bad.
    State feed(const char *data, size_t n);
    // The peer closed the connection: Complete stays Complete, anything else short is Bad
    // (nothing at all is NeedMore: a connection that sent nothing is no message).
    State finish();
    State state() const { return state_; }
    bool empty() const { return buf_.empty(); }
    // The message, once Complete.
    char kind() const { return kind_; }
    const std::string &text() const { return text_; }

private:
    State check();
    std::string buf_;
    State state_ = NeedMore;
    char kind_ = 0;
    std::string text_;
};

}  // namespace plat
