// The phases of guide-demo in the order they run; a new phase is a file of its own and a row here.
#include "Demo.h"

namespace demo {

void walkScreens(Demo& demo);
void bindAndLogin(Demo& demo);
void showModels(Demo& demo);
void startAtTutorialEnd(Demo& demo);
void playGuideRequests(Demo& demo);

const std::vector<Phase>& phases() {
    static const std::vector<Phase> rows = {
        {"screens", &walkScreens},
        {"tutorial end", &startAtTutorialEnd},
        {"login", &bindAndLogin},
        {"models", &showModels},
        {"guide requests", &playGuideRequests},
    };
    return rows;
}

} // namespace demo
