// Asynchronous HTTP GET with a text response, on libcurl's multi interface. Transfers advance only in
// poll(), which the director runs once per frame on the main thread; callbacks run there, under guard().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class HttpClient {
public:
    // Called once per request when it ends: readyState 4 (done), the HTTP status (0 when no response
    // arrived), the body text, and an error text ("" on a completed exchange of any status). A transfer that
    // failed after its headers (cut short, timed out, over kMaxBodyBytes) gives its error and an empty body,
    // whatever status the headers carried.
    using Callback = std::function<void(int readyState, int status, const std::string& body, const std::string& error)>;
    using RequestId = uint64_t;
    static constexpr int READY_STATE_DONE = 4;
    // Largest body taken, counted after decoding (a compressed answer may inflate far beyond its size on
    // the wire); a larger one stops the transfer, which fails with one log line.
    static constexpr size_t kMaxBodyBytes = 4u << 20;

    static HttpClient* getInstance();
    // Drops every pending request without calling back.
    static void destroyInstance();

    // Starts a GET (http or https only); several may run at once. The callback runs in a later poll().
    RequestId get(const std::string& url, Callback callback);
    // Drops a pending request; its callback never runs.
    void cancel(RequestId id);
    size_t pendingCount() const;

    // Whole-transfer and connect timeouts in seconds, for requests started afterwards (default 30, 10).
    void setTimeout(double seconds) { timeout_ = seconds; }
    double getTimeout() const { return timeout_; }
    void setConnectTimeout(double seconds) { connectTimeout_ = seconds; }

    // Advances transfers without blocking and runs the callbacks of finished ones.
    void poll();

    // Percent-encodes everything but letters, digits and "-_.~" (for query names and values).
    static std::string urlEncode(const std::string& text);

    ~HttpClient();

private:
    HttpClient();
    void ensurePoller();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    double timeout_ = 30.0;
    double connectTimeout_ = 10.0;
};

} // namespace engine
