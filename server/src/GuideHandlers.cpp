// Guide state on the simulated front server: the forced step and the done flags, stored per player and
// pushed after every login.
#include "server/FrontServerSim.h"
#include "server/ModelPackets.h"

using namespace server;

FRONT_SERVER_MODULE(guide) {
    server.onRequest(protocol::CS_GUIDE_SET_STEP, [](Session& s, protocol::FieldReader& r) {
        PlayerState& p = *s.player();
        p.forcedStep = r.readUShort();
        p.stepHistory.push_back(p.forcedStep);
    });
    server.onRequest(protocol::CS_GUIDE_SET_FLAG,
                     [](Session& s, protocol::FieldReader& r) { s.player()->doneFlags.insert(r.readUShort()); });
    // After the character (the client reads the level when it takes the step).
    server.onLogin(50, [](Session& s, PlayerState& p) {
        s.send(protocol::SC_GUIDE_UPDATE_STEP, packets::guideStep(p.forcedStep));
        s.send(protocol::SC_GUIDE_UPDATE_FLAG, packets::guideFlags(p.doneFlags));
    });
}
