// The single-instance link's message reader (instance_message.h).
#include "platform/services/instance_message.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/services/single_instance.h"

namespace plat {
namespace {

// Gathers one connection's bytes and judges the whole buffer again after each feed, so a message
// may be split anywhere. Kind and text are set only once every test has passed, and finish turns a
// partial message into Bad.
constexpr char kMagic[4] = {'Q', 'U', 'E', 'N'};
constexpr size_t kHeader = 8;
constexpr size_t kMaxBody = 1 + kInstanceMaxText;

}  // namespace

InstanceMessageReader::State InstanceMessageReader::feed(const char *data, size_t n) {
    if (state_ == Bad) return Bad;
    if (state_ == Complete) return n ? (state_ = Bad) : Complete;
    // Never more than one whole message plus one byte: enough to see it is too long.
    size_t room = kHeader + kMaxBody + 1 - std::min(buf_.size(), kHeader + kMaxBody + 1);
    buf_.append(data, std::min(n, room));
    return check();
}

InstanceMessageReader::State InstanceMessageReader::finish() {
    if (state_ == NeedMore && !buf_.empty()) state_ = Bad;
    return state_;
}

InstanceMessageReader::State InstanceMessageReader::check() {
    size_t have = buf_.size();
    // Compares only the bytes here so far: a wrong first byte fails at once, an empty buffer
    // passes.
    if (std::memcmp(buf_.data(), kMagic, std::min<size_t>(have, 4)) != 0) return state_ = Bad;
    if (have < kHeader) return state_ = NeedMore;
    uint32_t len = 0;
    // Without the unsigned cast, bytes from 0x80 up could sign-extend. Bytes 5, 1, 0, 0 give 5 +
    // 256 = 261.
    for (int i = 0; i < 4; ++i) len |= uint32_t((unsigned char)buf_[4 + i]) << (8 * i);
    if (len < 1 || len > kMaxBody) return state_ = Bad;
    size_t need = kHeader + len;
    if (have < need) return state_ = NeedMore;
    if (have > need) return state_ = Bad;
    char kind = buf_[kHeader];
    std::string text = buf_.substr(kHeader + 1);
    bool ok =
        (kind == 'R' && text.empty()) || (kind == 'O' && text.find('\0') == std::string::npos);
    if (!ok) return state_ = Bad;
    kind_ = kind;
    text_ = std::move(text);
    // From here empty() is true although a message came; feed no longer reaches check.
    buf_.clear();
    buf_.shrink_to_fit();
    return state_ = Complete;
}

}  // namespace plat
