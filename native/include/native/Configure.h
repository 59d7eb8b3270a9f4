// Build configuration given to the layer by its host: language code, hub sites of the area list, and the
// login settings of the developer front end.
#pragma once

#include <string>
#include <vector>

namespace native {

struct HubSite {
    std::string site; // base address, e.g. "http://127.0.0.1:8080"
    int priority = 0; // the lowest value is asked first
};

struct BuildConfigure {
    std::string lang = "en";
    std::vector<HubSite> hub{{"http://127.0.0.1:8080", 1}};
    // Login settings (first field of the login request, application identifier, client version).
    std::string sdkType = "dev";
    std::string appId = "org.guidelayer.client";
    std::string clientVersion = "3.5.0";
    // Developer front end's front server.
    std::string frontServerAddress = "127.0.0.1";
    std::string frontServerPort = "7850";
    int areaId = 4;
};

// The process-wide configuration; the host (or a test) may change it before the layer reads it.
BuildConfigure& Configure();

} // namespace native
