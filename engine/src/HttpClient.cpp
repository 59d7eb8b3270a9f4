// HttpClient on libcurl's multi interface, advanced by a director frame poller.
#include "engine/HttpClient.h"

#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/Log.h"

#include <cctype>
#include <curl/curl.h>
#include <deque>
#include <map>
#include <vector>

namespace engine {

namespace {

std::unique_ptr<HttpClient>& instanceSlot() {
    static std::unique_ptr<HttpClient> instance;
    return instance;
}

struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MultiDeleter {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

} // namespace

struct HttpClient::Impl {
    struct Request {
        RequestId id = 0;
        std::unique_ptr<CURL, EasyDeleter> easy;
        std::string url;
        std::string body;
        bool overflowed = false;
        char errorBuffer[CURL_ERROR_SIZE] = {};
        Callback callback;
        // Filled when the request ends.
        int status = 0;
        std::string error;
    };

    std::unique_ptr<CURLM, MultiDeleter> multi;
    std::map<RequestId, std::unique_ptr<Request>> active;
    // Ended requests waiting for their callback, in the order they ended.
    std::deque<std::unique_ptr<Request>> ended;
    RequestId nextId = 1;
    // The frame poller is registered while requests are pending and removed when none are. The poller
    // owns the registration, so it expires when the poller is removed or its director is destroyed.
    struct Registration {
        Director* director;
        Director::PollerId id;
    };
    std::weak_ptr<Registration> poller;
    std::shared_ptr<bool> pollerToken = std::make_shared<bool>(true);

    // Takes decoded body bytes up to the cap; past it, stops the transfer (a short count fails it).
    static size_t collectBody(char* data, size_t size, size_t count, void* user) {
        auto* req = static_cast<Request*>(user);
        const size_t n = size * count;
        if (n > kMaxBodyBytes - req->body.size()) {
            req->overflowed = true;
            return 0;
        }
        req->body.append(data, n);
        return n;
    }
};

HttpClient* HttpClient::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new HttpClient());
    return slot.get();
}

void HttpClient::destroyInstance() { instanceSlot().reset(); }

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!curlReady) throw EngineError("HttpClient: libcurl failed to initialise");
    impl_->multi.reset(curl_multi_init());
    if (!impl_->multi) throw EngineError("HttpClient: curl_multi_init failed");
}

HttpClient::~HttpClient() {
    // Easy handles must leave the multi handle before either is cleaned up.
    for (auto& [id, req] : impl_->active) curl_multi_remove_handle(impl_->multi.get(), req->easy.get());
    impl_->active.clear();
}

void HttpClient::ensurePoller() {
    if (!impl_->poller.expired()) return;
    Director* director = Director::getInstance();
    auto reg = std::make_shared<Impl::Registration>(Impl::Registration{director, 0});
    // The poller may outlive this client harmlessly: it does nothing once the token is gone.
    std::weak_ptr<bool> token = impl_->pollerToken;
    reg->id = director->addFramePoller([token, reg] {
        if (token.expired()) return;
        if (auto& slot = instanceSlot()) slot->poll();
    });
    impl_->poller = reg;
}

HttpClient::RequestId HttpClient::get(const std::string& url, Callback callback) {
    ensurePoller();
    auto req = std::make_unique<Impl::Request>();
    req->id = impl_->nextId++;
    req->callback = std::move(callback);
    req->url = url;
    req->easy.reset(curl_easy_init());
    CURL* e = req->easy.get();
    bool ok = e != nullptr;
    auto set = [&](CURLoption opt, auto value) {
        if (ok && curl_easy_setopt(e, opt, value) != CURLE_OK) ok = false;
    };
    set(CURLOPT_URL, url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_HTTPGET, 1L);
    set(CURLOPT_ACCEPT_ENCODING, "");
    set(CURLOPT_TIMEOUT_MS, long(timeout_ * 1000));
    set(CURLOPT_CONNECTTIMEOUT_MS, long(connectTimeout_ * 1000));
    set(CURLOPT_WRITEFUNCTION, &Impl::collectBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(req.get()));
    set(CURLOPT_ERRORBUFFER, req->errorBuffer);
    if (ok && curl_multi_add_handle(impl_->multi.get(), e) != CURLM_OK) ok = false;
    RequestId id = req->id;
    if (!ok) {
        // Reported like any other failure, in the next poll, never from inside get().
        req->error = "cannot start request for " + url;
        impl_->ended.push_back(std::move(req));
    } else {
        impl_->active.emplace(id, std::move(req));
    }
    return id;
}

void HttpClient::cancel(RequestId id) {
    auto it = impl_->active.find(id);
    if (it != impl_->active.end()) {
        curl_multi_remove_handle(impl_->multi.get(), it->second->easy.get());
        impl_->active.erase(it);
        return;
    }
    for (auto e = impl_->ended.begin(); e != impl_->ended.end(); ++e)
        if ((*e)->id == id) {
            impl_->ended.erase(e);
            return;
        }
}

size_t HttpClient::pendingCount() const { return impl_->active.size() + impl_->ended.size(); }

void HttpClient::poll() {
    if (!impl_->active.empty()) {
        int running = 0;
        curl_multi_perform(impl_->multi.get(), &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(impl_->multi.get(), &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            CURLcode result = msg->data.result;
            for (auto it = impl_->active.begin(); it != impl_->active.end(); ++it) {
                if (it->second->easy.get() != easy) continue;
                auto req = std::move(it->second);
                impl_->active.erase(it);
                curl_multi_remove_handle(impl_->multi.get(), easy);
                long code = 0;
                curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
                req->status = int(code);
                if (req->overflowed) {
                    req->error = "response body over " + std::to_string(kMaxBodyBytes) + " bytes";
                    // The address without its query, which may carry values that are nobody else's business.
                    Log::error("http: " + req->url.substr(0, req->url.find('?')) + ": " + req->error +
                               ", transfer stopped");
                } else if (result != CURLE_OK) {
                    req->error = req->errorBuffer[0] ? req->errorBuffer : curl_easy_strerror(result);
                }
                // Nothing of a failed transfer passes as a document.
                if (!req->error.empty()) std::string().swap(req->body);
                impl_->ended.push_back(std::move(req));
                break;
            }
        }
    }
    // Callbacks may start or cancel requests; take one ended request at a time.
    size_t toDeliver = impl_->ended.size();
    while (toDeliver-- > 0 && !impl_->ended.empty()) {
        auto req = std::move(impl_->ended.front());
        impl_->ended.pop_front();
        if (!req->callback) continue;
        guard([&] { req->callback(READY_STATE_DONE, req->status, req->body, req->error); });
    }
    if (impl_->active.empty() && impl_->ended.empty()) {
        if (auto reg = impl_->poller.lock()) reg->director->removeFramePoller(reg->id);
        impl_->poller.reset();
    }
}

std::string HttpClient::urlEncode(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace engine
