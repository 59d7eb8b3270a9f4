// The driver's trace over the real link: packets both ways in order, the login token never shown.
#include "ModelScenario.h"

TEST_F(ModelScenario, DriverTracesPacketsBothWaysAndMasksTheLoginToken) {
    driver->traceOnly({driver::TraceKind::SEND, driver::TraceKind::RECEIVE});
    connectAndLogin();
    const auto& lines = trace();
    auto at = [&](const std::string& prefix) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(prefix, 0) == 0) return i;
        return lines.size();
    };
    const size_t login = at("send CS_LOGIN(dev,hero,***,");
    ASSERT_LT(login, lines.size());
    EXPECT_LT(login, at("recv SC_LOGIN_RESPONSE(0)"));
    EXPECT_LT(at("recv SC_LOGIN_RESPONSE(0)"), at("recv SC_CHARACTER_UPDATE("));
    for (const auto& line : lines) EXPECT_EQ(line.find("s3cret-token"), std::string::npos) << line;
}
