#pragma once
// Objects as canonical text: every object depth-first with its name, flags, tag, layer and local
// transform, then each component with every described field, references written as paths. Two
// scene files that build the same objects list the same, whatever prefabs, overrides or
// relative paths they were written with, so a rewrite of a scene can be checked by a diff.

#include <ostream>
#include <span>

namespace haulage {

class Object;

void listObjects(std::ostream& out, std::span<Object* const> roots);

}  // namespace haulage
