// The four winged creatures of the sprite sheets, facing right (the flock
// flies from left to right). Each draws itself into a canvas in the
// coordinates of a 69 x 100 cell, wings up or down, outline included.
#pragma once

#include "raster.h"

namespace artwork {

enum class Wings { Up, Down };

struct Creature {
    const char *name;
    void (*draw)(Canvas &, Wings);
};

// Kind n of the saver uses kCreatures[n]: a bluebird, a bat, a dragon and a
// butterfly.
extern const Creature kCreatures[4];

}  // namespace artwork
