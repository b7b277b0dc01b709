// engine/net/http_request.cpp
#include "engine/net/http_request.h"

#include <algorithm>

namespace engine {

float HttpRequest::progress() const {
    if (done_) return 1.0f;
    // Also keeps a zero divisor out of the line below.
    if (expected_ <= 0) return 0.0f;
    return std::min(1.0f, static_cast<float>(static_cast<double>(received_) / static_cast<double>(expected_)));
}

PictureBytes HttpRequest::picture() const {
    PictureBytes out;
    // A view into body_, not a copy: it holds only while this request lives and its body stays
    // unchanged.
    out.bytes = bytes();
    out.ok = done_ && error_.empty() && isPngOrJpeg(out.bytes);
    return out;
}

}  // namespace engine
