// engine/reflect/action_list.h
// ActionList: an ordered list of callbacks. Persistent entries come from the scene (target
// object, component type, operation, fixed argument); run-time listeners are added by code.
// Invoking calls the persistent entries first, then the listeners in the order added.
// An Event<float> passes its value to persistent entries that give no fixed argument.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/reflect/arg.h"
#include "engine/reflect/codec.h"

namespace engine {

class Component;
class SceneObject;

struct PersistentCall {
    Ref<SceneObject> target;
    std::string component;   // a registered type name, or "SceneObject" for the object itself
    std::string op;
    Arg arg;
    bool dynamic = false;    // takes the event's value instead of a fixed argument
};

namespace detail {
// Calls one persistent entry; a missing target or an exception becomes one error line.
void invokePersistent(const PersistentCall& call, const Arg* dynamicArg);
void readPersistentCalls(const nlohmann::json& j, std::vector<PersistentCall>& out, LoadContext& cx,
                         const std::string& p, ArgKind dynamicKind);
nlohmann::json writePersistentCalls(const std::vector<PersistentCall>& calls, const WriteContext& wx);
// An exception out of a run-time listener: one error line naming the listener's component
// and operation (TYPE on PATH: OP: what), as for scene entries; a listener added without
// them is named "action list listener".
void reportListenerError(Handle owner, const std::string& op, std::exception_ptr e);
Handle handleOf(const Component& c);

template <class A>
Arg toArg(const A& a) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) return Arg::of(a);
    else if constexpr (std::is_integral_v<D>) return Arg::of(static_cast<int>(a));
    else if constexpr (std::is_floating_point_v<D>) return Arg::of(static_cast<float>(a));
    else if constexpr (std::is_convertible_v<D, std::string>) return Arg::of(std::string(a));
    else return Arg::none();
}
}  // namespace detail

using ListenerId = std::uint32_t;

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    ListenerId AddListener(Listener f) {
        listeners_.push_back({++lastId_, std::move(f), {}, {}});
        return lastId_;
    }
    // A listener that runs `owner`'s operation `op`: an error out of it names them.
    ListenerId AddListener(const Component& owner, std::string op, Listener f) {
        listeners_.push_back({++lastId_, std::move(f), detail::handleOf(owner), std::move(op)});
        return lastId_;
    }
    void RemoveListener(ListenerId id) {
        for (auto& l : listeners_)
            if (l.id == id) l.fn = nullptr;
        sweep();
    }
    // Removes the run-time listeners only; the scene's entries stay.
    void RemoveAllListeners() {
        for (auto& l : listeners_) l.fn = nullptr;
        sweep();
    }

    void Invoke(Args... args) {
        Arg dyn;
        if constexpr (sizeof...(Args) == 1) dyn = detail::toArg(args...);
        for (std::size_t i = 0; i < persistent.size(); ++i) detail::invokePersistent(persistent[i], &dyn);
        // Listeners added while invoking run from the next Invoke on.
        ++depth_;
        std::size_t n = listeners_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (!listeners_[i].fn) continue;
            auto fn = listeners_[i].fn;   // the listener may remove itself
            try {
                fn(args...);
            } catch (...) {
                detail::reportListenerError(listeners_[i].owner, listeners_[i].op, std::current_exception());
            }
        }
        --depth_;
        sweep();
    }

    std::size_t listenerCount() const {
        std::size_t n = 0;
        for (auto& l : listeners_) n += l.fn ? 1 : 0;
        return n;
    }

    std::vector<PersistentCall> persistent;

private:
    struct Entry {
        ListenerId id;
        Listener fn;
        Handle owner;     // the component on whose behalf it runs, if named
        std::string op;
    };
    std::vector<Entry> listeners_;
    ListenerId lastId_ = 0;
    int depth_ = 0;

    // Removed listeners leave a hole while an Invoke walks the list; they go after it.
    void sweep() {
        if (depth_ == 0) std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
    }
};

using ActionList = Event<>;

template <class... Args>
struct Codec<Event<Args...>> {
    static constexpr FieldKind kind = FieldKind::ActionList;
    static void read(const nlohmann::json& j, Event<Args...>& out, LoadContext& cx, const std::string& p) {
        ArgKind dyn = ArgKind::None;
        if constexpr (sizeof...(Args) == 1) dyn = detail::toArg(std::remove_cvref_t<Args>{}...).kind;
        detail::readPersistentCalls(j, out.persistent, cx, p, dyn);
    }
    static nlohmann::json write(const Event<Args...>& e, const WriteContext& wx) {
        return detail::writePersistentCalls(e.persistent, wx);
    }
};

}  // namespace engine
