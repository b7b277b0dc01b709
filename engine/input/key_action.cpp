// engine/input/key_action.cpp
#include "engine/input/key_action.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/ui_layout.h"

namespace engine {

// The enabled key actions and, once a frame per key, which of them is on top. The choice
// is made at the first look in a frame, so what the winner's action switches on or off
// cannot hand the same press to a second one.
class KeyActionStack final : public Service {
public:
    explicit KeyActionStack(World& world) : world_(world) {}

    void add(KeyAction& k) {
        k.enabledAt_ = ++enabled_;
        live_.push_back(k.handle());
    }
    void remove(KeyAction& k) { std::erase(live_, k.handle()); }

    // The topmost action for `key`, or for focus loss when `key` is empty.
    const KeyAction* top(const std::string& key) {
        const std::uint64_t frame = world_.frameCount();
        for (const Choice& c : chosen_)
            if (c.frame == frame && c.key == key) return static_cast<const KeyAction*>(Object::resolve(c.winner));
        std::erase_if(chosen_, [&](const Choice& c) { return c.frame != frame; });
        UiLayout& layout = world_.service<UiLayout>();
        const KeyAction* best = nullptr;
        Rank bestRank{};
        for (Handle h : live_) {
            auto* k = static_cast<const KeyAction*>(Object::resolve(h));
            if (!k || !(key.empty() ? k->onFocusLoss : k->key.name == key)) continue;
            const Rank r = rank(layout, *k);
            if (!best || bestRank < r) {
                best = k;
                bestRank = r;
            }
        }
        chosen_.push_back({frame, key, best ? best->handle() : Handle{}});
        return best;
    }

private:
    // (on screen, sorting order, place in the drawing order or, off screen, order of enabling)
    using Rank = std::tuple<bool, int, std::uint64_t>;
    static Rank rank(UiLayout& layout, const KeyAction& k) {
        if (const UiNode* n = layout.locate(k.gameObject()))
            return {true, n->sortingOrder, static_cast<std::uint64_t>(n - layout.refresh().data())};
        return {false, 0, k.enabledAt_};
    }

    struct Choice {
        std::uint64_t frame;
        std::string key;
        Handle winner;
    };
    World& world_;
    std::vector<Handle> live_;
    std::vector<Choice> chosen_;
    std::uint64_t enabled_ = 0;
};

void KeyAction::OnEnable() { world().service<KeyActionStack>().add(*this); }

void KeyAction::OnDisable() {
    if (auto* stack = world().findService<KeyActionStack>()) stack->remove(*this);
}

void KeyAction::Update() {
    const Input& input = world().service<Input>();
    const bool pressed = key && input.GetKeyDown(key.name);
    const bool lostFocus = onFocusLoss && input.focusLost();
    if (!pressed && !lostFocus) return;
    auto& stack = world().service<KeyActionStack>();
    if ((pressed && stack.top(key.name) == this) || (lostFocus && stack.top("") == this)) onPress.Invoke();
}

}  // namespace engine
