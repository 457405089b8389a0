#pragma once
// The point where the character gets back into the truck: one shot.

#include "platform/core/class_info.h"

namespace haulage::game {

class charEntry : public Behaviour {
    HAULAGE_CLASS(charEntry)
public:
    static void describe(Describe<charEntry>&) {}

    void onTriggerEnter(Object& other) override;
};

}  // namespace haulage::game
