// How a popup comes on screen when it is opened.
#pragma once

namespace Brivane {

enum class PopUpAppearType {
    None = 0,             // shown at once
    MoveDownToUp = 1,     // rises from 1000 units below its place
    MoveUpToDown = 2,     // falls from 1500 units above its place
    ScaleSmallToBig = 3,  // grows from 0.7 of its scale
    ScaleFromButton = 4,  // grows from 0.2 at a screen point while moving to the centre
};

}  // namespace Brivane
