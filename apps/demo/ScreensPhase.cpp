// Phase: the game's screens before any connection (campaign map, battle, main city), one snapshot each.
#include "Demo.h"

namespace demo {

void walkScreens(Demo& demo) {
    demo.game.enterMap();
    demo.driver.advance(0.5);
    demo.snapshot("01_campaign_map.png");
    demo.game.enterBattle();
    demo.driver.advance(0.5);
    demo.snapshot("02_battle.png");
    demo.game.enterMainCity();
    demo.driver.advance(0.5);
    demo.snapshot("03_main_city.png");
}

} // namespace demo
