// An instantiated copy equals its template field by field, for every registered class: a new
// field is copied without anyone remembering to (classes that own engine state copy by hand).

#include <gtest/gtest.h>

#include "recorder.h"

namespace haulage::testing {
namespace {

/// Writes into `out` a value of the field's type other than `now`, where one can be made
/// without a scene; false where it cannot.
bool changed(const FieldType& t, const Value& now, Value& out) {
    using K = FieldType::Kind;
    switch (t.kind) {
        case K::Bool: out.v = !now.as<bool>(); return true;
        case K::Int: out.v = static_cast<std::int32_t>(now.as<std::int32_t>() + 7); return true;
        case K::Float: out.v = now.as<float>() + 1.25f; return true;
        case K::String: out.v = now.as<std::string>() + "x"; return true;
        case K::Vec2: out.v = now.as<Vec2>() + Vec2(1.5f, -2); return true;
        case K::Vec3: out.v = now.as<Vec3>() + Vec3(1.5f, -2, 3); return true;
        case K::Color: out.v = Vec4(0.25f, 0.5f, 0.75f, 0.5f); return true;
        case K::Enum:
            for (const auto& [name, value] : t.enumValues)
                if (const std::int32_t* current = now.get<std::int32_t>(); !current || *current != value) {
                    out.v = static_cast<std::int32_t>(value);
                    return true;
                }
            return false;
        default: return false;  // references, lists, calls and records need a scene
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
            Value v;
            if (changed(f.type, f.get(&original), v)) {
                ASSERT_EQ(f.set(&original, v), "") << info->name << "." << f.name;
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
