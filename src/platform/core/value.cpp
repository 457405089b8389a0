#include "platform/core/value.h"

#include <fmt/format.h>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace haulage {

std::string toString(const Value& value) {
    struct Printer {
        std::string operator()(std::monostate) const { return "none"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int32_t i) const { return std::to_string(i); }
        std::string operator()(float f) const { return fmt::format("{}", f); }
        std::string operator()(const std::string& s) const { return fmt::format("\"{}\"", s); }
        std::string operator()(const Vec2& v) const { return fmt::format("({}, {})", v.x, v.y); }
        std::string operator()(const Vec3& v) const { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }
        std::string operator()(const Vec4& v) const { return fmt::format("({}, {}, {}, {})", v.x, v.y, v.z, v.w); }
        std::string operator()(const Ref& r) const {
            Trackable* t = Trackable::resolve(r.id);
            if (!t) return "null";
            if (auto* o = dynamic_cast<Object*>(t)) return "&" + o->path();
            if (auto* c = dynamic_cast<Component*>(t))
                return fmt::format("&{}:{}", c->object().path(), c->className());
            return "&?";
        }
        std::string operator()(const ValueList& l) const {
            std::string out = "[";
            for (std::size_t i = 0; i < l.size(); ++i) {
                if (i) out += ", ";
                out += toString(l[i]);
            }
            return out + "]";
        }
    };
    return std::visit(Printer{}, value.v);
}

}  // namespace haulage
