// Building model: reads the two building packets and keeps nothing. Defined but not enabled: the server
// link does not initialise it, so both packets find no handler and are dropped.
#pragma once

class Building {
public:
    // Registers the permanent handlers of the building list and the resource flags (read and discarded).
    static void onInit();
};
