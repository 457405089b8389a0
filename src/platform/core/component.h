#pragma once
// Components: the parts attached to an object. A component is either a behaviour (game code)
// or a runtime component (rigid body, collider, widget, audio source, ...).
//
// Every component class carries HAULAGE_CLASS(Name) in its body and a describe function that
// lists its fields and bindable operations once (see class_info.h).

#include <memory>
#include <string_view>

#include "platform/core/handle.h"

namespace haulage {

class Object;
class Transform;
class Runtime;
class RuntimeCore;
class ClassInfo;

class Component : public Trackable {
public:
    static constexpr std::string_view kClassName = "Component";

    Component() = default;
    /// A copy belongs to no object yet (instantiation attaches it).
    Component(const Component& other) : Trackable(other) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    Object& object() const { return *object_; }
    /// Whether it is attached to an object (a fresh copy is not).
    bool attached() const { return object_ != nullptr; }
    Transform& transform() const;
    /// The whole runtime (for code above it); the layers below use core().
    Runtime& runtime() const;
    RuntimeCore& core() const;

    virtual const ClassInfo& classInfo() const = 0;
    std::string_view className() const;
    /// A fresh copy of this component's described state, attached to nothing.
    virtual std::unique_ptr<Component> clone() const = 0;

    /// Removes this component at the end of the frame.
    void destroy();

protected:
    /// Its object became active in the hierarchy (or it was attached to an active object).
    virtual void activated() {}
    /// Its object stopped being active in the hierarchy (deactivation or destruction).
    virtual void deactivated() {}
    /// Last call before the component is deleted.
    virtual void destroyed() {}

private:
    friend class Object;
    friend class World;
    Object* object_ = nullptr;
    bool destroyRequested_ = false;
};

}  // namespace haulage

/// Put in the body of every component class: gives it its class description and its clone.
/// The class then defines `static void describe(haulage::Describe<Name>& d)` listing its fields
/// and operations, and its source file registers it with HAULAGE_REGISTER(Name).
/// For an abstract class, HAULAGE_ABSTRACT_CLASS(Name): described, registered, never placed.
#define HAULAGE_ABSTRACT_CLASS(Name)                                                    \
public:                                                                                 \
    using Self = Name;                                                                  \
    [[maybe_unused]] static constexpr std::string_view kClassName = #Name;              \
    static const ::haulage::ClassInfo& staticClassInfo() {                              \
        return ::haulage::classInfoOf<Name>(#Name);                             \
    }                                                                                   \
                                                                                        \
private:

#define HAULAGE_CLASS(Name)                                                             \
    HAULAGE_ABSTRACT_CLASS(Name)                                                        \
                                                                                        \
public:                                                                                 \
    const ::haulage::ClassInfo& classInfo() const override { return staticClassInfo(); } \
    std::unique_ptr<::haulage::Component> clone() const override {                      \
        return std::make_unique<Name>(*this);                                           \
    }                                                                                   \
                                                                                        \
private:
