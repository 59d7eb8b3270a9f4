// A plain loopback client for server tests: writes frames, reads frames while polling the server in between.
// Nothing sleeps: each round polls the server once and takes what the socket holds.
#pragma once

#include "protocol/Wire.h"
#include "server/FrontServerSim.h"

#include <asio.hpp>

#include <optional>
#include <string>
#include <vector>

class RawClient {
public:
    RawClient(server::FrontServerSim& srv, std::uint16_t port) : srv_(srv), sock_(io_) {
        sock_.connect({asio::ip::make_address("127.0.0.1"), port});
        sock_.set_option(asio::ip::tcp::no_delay(true));
        sock_.non_blocking(true);
        pump(20); // let the server accept
    }

    void send(protocol::PacketCode code, const protocol::Body& body = {}) {
        sendRaw(protocol::encodeFrame(code, body));
    }
    void sendRaw(const std::vector<std::uint8_t>& bytes) {
        sock_.non_blocking(false);
        asio::write(sock_, asio::buffer(bytes));
        sock_.non_blocking(true);
    }

    void login(const std::string& user, const std::string& token = "secret-token", std::uint16_t area = 4) {
        send(protocol::CS_LOGIN, {{protocol::WireType::STRING, "dev"},
                                  {protocol::WireType::STRING, user},
                                  {protocol::WireType::STRING, token},
                                  {protocol::WireType::STRING, "3.5.0"},
                                  {protocol::WireType::STRING, "org.guidelayer.client"},
                                  {protocol::WireType::USHORT, area},
                                  {protocol::WireType::USHORT, 1}});
    }

    // Polls the server and reads whatever arrived, `rounds` times.
    void pump(int rounds = 50) {
        for (int i = 0; i < rounds; ++i) {
            srv_.poll();
            readAvailable();
        }
    }

    // The next frame of that code (frames of other codes before it are kept in others()).
    std::optional<protocol::Frame> waitFor(protocol::PacketCode code, int rounds = 2000) {
        for (int i = 0; i < rounds; ++i) {
            for (auto it = frames_.begin(); it != frames_.end(); ++it)
                if (it->code == code) {
                    protocol::Frame f = std::move(*it);
                    frames_.erase(it);
                    return f;
                }
            if (closed_) return std::nullopt;
            srv_.poll();
            readAvailable();
        }
        return std::nullopt;
    }

    // True once the server closed the connection.
    bool waitClosed(int rounds = 2000) {
        for (int i = 0; i < rounds && !closed_; ++i) {
            srv_.poll();
            readAvailable();
        }
        return closed_;
    }

    std::vector<protocol::Frame>& frames() { return frames_; }
    // Reads what the socket holds now, without polling the server (e.g. from inside a handler).
    void takeAvailable() { readAvailable(); }
    void close() { sock_.close(); }

private:
    void readAvailable() {
        if (closed_) return;
        std::uint8_t buf[65536];
        for (;;) {
            std::error_code ec;
            std::size_t n = sock_.read_some(asio::buffer(buf), ec);
            if (ec == asio::error::would_block) return;
            if (ec) {
                closed_ = true;
                return;
            }
            decoder_.feed(buf, n);
            while (auto f = decoder_.next()) frames_.push_back(std::move(*f));
        }
    }

    server::FrontServerSim& srv_;
    asio::io_context io_;
    asio::ip::tcp::socket sock_;
    protocol::FrameDecoder decoder_;
    std::vector<protocol::Frame> frames_;
    bool closed_ = false;
};

inline std::uint8_t byteField(const protocol::Frame& f) {
    protocol::FieldReader r(f.fields.data(), f.fields.size());
    return r.readByte();
}
