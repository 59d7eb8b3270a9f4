// The phases of guide-demo in the order they run; a new phase is a file of its own and a row here.
#include "Demo.h"

namespace demo {

void walkScreens(Demo& demo);
void bindAndLogin(Demo& demo);
void showModels(Demo& demo);
void startAtTutorialEnd(Demo& demo);
void playGuideRequests(Demo& demo);
void playFeatureGuides(Demo& demo);
void playArmyAndCampaignGuides(Demo& demo);
void playGuildRaid(Demo& demo);
void playCampaign(Demo& demo);
void playForcedTutorial(Demo& demo);

const std::vector<Phase>& phases() {
    static const std::vector<Phase> rows = {
        {"screens", &walkScreens},                                // the game's screens before a connection
        {"forced tutorial", &playForcedTutorial},                 // a new player's whole forced tutorial, to END
        {"tutorial end", &startAtTutorialEnd},                    // the player set past the forced tutorial
        {"login", &bindAndLogin},                                 // the server link and the login
        {"models", &showModels},                                  // the data models after the connect
        {"guide requests", &playGuideRequests},                   // guide requests after the tutorial
        {"feature guides", &playFeatureGuides},                   // the feature guides as the player levels up
        {"army and campaign guides", &playArmyAndCampaignGuides}, // workshop, army, mercenary, quest, campaign
        {"guild raid", &playGuildRaid},                           // the raid and ranking windows
        {"campaign", &playCampaign},                              // every campaign map and battle with its story
    };
    return rows;
}

} // namespace demo
