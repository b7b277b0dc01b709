// engine/scene/template_ref.h
// A template-typed field: the path (relative to content/) of a scene file whose single root
// object code instantiates at run time (SceneManager::instantiate).
#pragma once

#include <string>

#include "engine/reflect/codec.h"

namespace engine {

struct TemplateRef {
    std::string path;
    explicit operator bool() const { return !path.empty(); }
};

template <>
struct Codec<TemplateRef> {
    static constexpr FieldKind kind = FieldKind::Value;
    static void read(const nlohmann::json& j, TemplateRef& out, LoadContext& cx, const std::string& p);
    static nlohmann::json write(const TemplateRef& t, const WriteContext&) {
        return t.path.empty() ? nlohmann::json(nullptr) : nlohmann::json(t.path);
    }
};

}  // namespace engine
