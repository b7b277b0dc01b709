// engine/render/draw_list.h
// A frame is an ordered list of passes; each pass is a list of draw items sorted once by a
// 64-bit key before it is drawn: near to far for opaque surfaces (what is hidden is not shaded),
// far to near for transparent ones, by submission for the UI (where the order is the picture).
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace engine {

struct DrawItem {
    std::uint64_t key = 0;
    std::uint32_t index = 0;   // into the pass owner's list of draws
};

class DrawPass {
public:
    enum class Order { byKey, submitted };

    explicit DrawPass(Order order) : order_(order) {}

    void clear() { items_.clear(); }
    void add(std::uint64_t key, std::uint32_t index) {
        items_.push_back({order_ == Order::submitted ? items_.size() : key, index});
    }
    // Equal keys keep their submission order, so frames repeat exactly.
    const std::vector<DrawItem>& sorted() {
        if (order_ == Order::byKey)
            std::stable_sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) { return a.key < b.key; });
        return items_;
    }
    bool empty() const { return items_.empty(); }
    // Gives every item the key `keyOf(index)`, for keys known only once all are in.
    template <class KeyOf>
    void rekey(KeyOf keyOf) {
        for (DrawItem& item : items_) item.key = keyOf(item.index);
    }

private:
    Order order_;
    std::vector<DrawItem> items_;
};

// A key for near-to-far order: smaller distances first.
inline std::uint64_t nearToFar(float distance) {
    // Positive floats sort as their bit patterns do.
    return std::uint64_t{std::bit_cast<std::uint32_t>(distance > 0 ? distance : 0.0f)} << 32;
}

// A key for far-to-near order: larger distances first.
inline std::uint64_t farToNear(float distance) {
    // Positive floats sort as their bit patterns do; flipped, far comes first.
    const auto bits = std::bit_cast<std::uint32_t>(distance > 0 ? distance : 0.0f);
    return std::uint64_t{~bits} << 32;
}

}  // namespace engine
