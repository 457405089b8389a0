/*
 * Tracks one touch by id across frames for a widget. followFor limits the reading to once a frame
 * and finds the widget's rectangle, then update follows the held touch or looks for a new one. The
 * ids seen last frame tell new touches from old.
 */
#include "platform/input/touch_pointer.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/runtime_core.h"

namespace haulage {

void TouchPointer::update(const std::vector<Touch>& touches, const RectTransform::Rect* area) {
    delta_ = Vec2(0);
    if (id_) {
        auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.id == *id_; });
        if (it == touches.end() || it->finished()) {
            if (it != touches.end()) position_ = it->position;
            id_.reset();
        } else {
            delta_ = it->position - position_;
            position_ = it->position;
        }
    }
    // Not an else: when the held touch ended just above, another can be taken in the same frame.
    if (!id_ && area) {
        for (const Touch& t : touches) {
            // A touch that began and moved between two frames shows as moved: it is new all the same.
            const bool isNew = t.phase == TouchPhase::Began || std::find(seen_.begin(), seen_.end(), t.id) == seen_.end();
            if (isNew && !t.finished() && area->contains(t.position)) {
                id_ = t.id;
                position_ = t.position;
                break;
            }
        }
    }
    // Recorded even while a touch is held, so one that began outside or was ignored is already
    // known next frame and cannot be taken by sliding in.
    seen_.clear();
    for (const Touch& t : touches) seen_.push_back(t.id);
}

bool TouchPointer::followFor(Behaviour& widget, std::uint64_t& readFrame, RectTransform::Rect& area) {
    RuntimeCore& rt = widget.core();
    if (readFrame == rt.time().frameCount()) return false;
    readFrame = rt.time().frameCount();
    const auto* rect = widget.object().getComponent<RectTransform>();
    area = rect ? rect->rectInCanvas() : RectTransform::Rect{};
    update(rt.system<Input>().touches(), rect ? &area : nullptr);
    return true;
}

void TouchPointer::release() {
    id_.reset();
    delta_ = Vec2(0);
}

}  // namespace haulage
