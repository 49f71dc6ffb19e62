// The popup layer of the screen on show, for the persistent managers that have something
// to tell the player (the record notice, "no advertisement"). The app answers it.
#pragma once

namespace Brivane {

class UIPopUpManager;

struct IScreenPopups {
    virtual ~IScreenPopups() = default;
    // None between screens.
    virtual UIPopUpManager* Current() = 0;
};

}  // namespace Brivane
