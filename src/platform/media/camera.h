#pragma once
// A camera: a view of the scene. Of the enabled cameras on active objects, the one with the
// highest priority is the one shown (MediaSystem::currentCamera). A camera with a target
// texture draws into that texture instead (a minimap), which an image shows by its sprite name.

#include <cstdint>
#include <string>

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
    std::string targetTexture;  ///< draws into the texture of this name; empty: the screen

    static void describe(Describe<Camera>& d) {
        d.HL_FIELD(enabled).HL_FIELD(priority).HL_FIELD(fieldOfView).HL_FIELD(targetTexture);
    }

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
