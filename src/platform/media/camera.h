#pragma once
// A camera: a view of the scene. Of the enabled cameras on active objects, the one with the
// highest priority is the one shown (MediaSystem::currentCamera).

#include <cstdint>

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/media/media_system.h"

namespace haulage {

class Camera final : public Component {
    HAULAGE_CLASS(Camera)
public:
    bool enabled = true;
    std::int32_t priority = 0;  ///< higher wins
    float fieldOfView = 60;     ///< vertical, in degrees

    static void describe(Describe<Camera>& d) { d.HL_FIELD(enabled).HL_FIELD(priority).HL_FIELD(fieldOfView); }

    Camera() = default;
    Camera(const Camera&) = default;
    ~Camera() override;

protected:
    void activated() override;
    void deactivated() override;

private:
    detail::MediaLink<Camera> link_;
};

}  // namespace haulage
