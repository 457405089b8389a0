// An instantiated copy equals its template field by field, for every registered class: a new
// field is copied without anyone remembering to (classes that own engine state copy by hand).

#include <gtest/gtest.h>

#include <optional>

#include "recorder.h"

namespace haulage::testing {
namespace {

/// A value of the field's type other than `now`, where one can be made without a scene.
std::optional<Value> changed(const FieldType& t, const Value& now) {
    using K = FieldType::Kind;
    switch (t.kind) {
        case K::Bool: return Value(!now.as<bool>());
        case K::Int: return Value(static_cast<std::int32_t>(now.as<std::int32_t>() + 7));
        case K::Float: return Value(now.as<float>() + 1.25f);
        case K::String: return Value(now.as<std::string>() + "x");
        case K::Vec2: return Value(now.as<Vec2>() + Vec2(1.5f, -2));
        case K::Vec3: return Value(now.as<Vec3>() + Vec3(1.5f, -2, 3));
        case K::Color: return Value(Vec4(0.25f, 0.5f, 0.75f, 0.5f));
        case K::Enum:
            for (const auto& [name, value] : t.enumValues)
                if (Value(static_cast<std::int32_t>(value)) != now) return Value(static_cast<std::int32_t>(value));
            return std::nullopt;
        default: return std::nullopt;  // references, lists, calls and records need a scene
    }
}

TEST(InstantiatedCopies, EqualTheirTemplateFieldByFieldForEveryClass) {
    Runtime rt{quietRuntime()};
    int classes = 0;
    for (const ClassInfo* info : ClassRegistry::instance().all()) {
        if (!info->create) continue;
        Object& templ = rt.world().createTemplate(info->name);
        templ.setActive(false);  // the copy stays inactive: no callback changes its fields
        Component& original = templ.attach(info->create());
        for (const FieldInfo& f : info->fields) {
            if (f.isStatic) continue;
            if (auto v = changed(f.type, f.get(&original))) {
                ASSERT_EQ(f.set(&original, *v), "") << info->name << "." << f.name;
            }
        }
        Object& copy = rt.world().instantiate(templ);
        const Component* copied = nullptr;
        for (auto& c : copy.components())
            if (&c->classInfo() == info) copied = c.get();
        ASSERT_NE(copied, nullptr) << info->name;
        for (const FieldInfo& f : info->fields) {
            if (f.isStatic) continue;
            EXPECT_EQ(f.get(copied), f.get(&original)) << info->name << "." << f.name << " was not copied";
        }
        ++classes;
    }
    EXPECT_GT(classes, 100);  // the game's classes are registered in this binary too
}

}  // namespace
}  // namespace haulage::testing
