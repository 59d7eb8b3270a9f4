// TCP connection of the simulated native game: connect, framed reads, queued writes.
#include "sim/net/TcpConnection.h"

#include "engine/Error.h"
#include "engine/Log.h"

#include <charconv>

namespace sim::net {
namespace {
// Carries framed packets over one TCP connection, whose state goes from CONNECTING to UP to
// CLOSED, or straight to CLOSED when the attempt fails. Opening resolves and connects; once up, a
// read loop feeds the decoder and hands out packets while a queue feeds one write at a time. Each
// pending handler holds a shared pointer to the connection and checks the state when it runs, so a
// late completion does nothing. Nothing here locks, so calls must not run concurrently with the
// io_context's handlers.
bool parsePort(const std::string& text, std::uint16_t& port) {
    unsigned v = 0;
    // Parsing must consume the whole text: "80x", " 80" and an empty string fail, as does 70000 by
    // range. The output port is written only on success.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v == 0 || v > 65535) return false;
    port = static_cast<std::uint16_t>(v);
    return true;
}
} // namespace

TcpConnection::TcpConnection(asio::io_context& io, native::ConnectionCallbacks callbacks)
    : io_(io), resolver_(io), socket_(io),
      callbacks_(std::make_shared<const native::ConnectionCallbacks>(std::move(callbacks))) {}

std::shared_ptr<TcpConnection> TcpConnection::open(asio::io_context& io, const std::string& ip, const std::string& port,
                                                   native::ConnectionCallbacks callbacks) {
    // The shared pointer must exist before start runs, because start calls shared_from_this; the
    // constructor could not do this.
    auto c = std::make_shared<TcpConnection>(io, std::move(callbacks));
    c->start(ip, port);
    return c;
}

// Applies from the next event on; an onConnect already delivered is not repeated for the new set.
void TcpConnection::setCallbacks(native::ConnectionCallbacks callbacks) {
    // A callback running now keeps its own copy of the old set alive.
    callbacks_ = std::make_shared<const native::ConnectionCallbacks>(std::move(callbacks));
}

void TcpConnection::setTap(Tap tap) { tap_ = std::make_shared<const Tap>(std::move(tap)); }

void TcpConnection::start(const std::string& ip, const std::string& port) {
    std::uint16_t p = 0;
    auto self = shared_from_this();
    if (!parsePort(port, p)) {
        // Posted, not called directly, so open returns the connection before onConnectFail runs.
        asio::post(io_, [this, self, port] { fail("bad port \"" + port + "\""); });
        return;
    }
    // The port is passed as a plain number, "0080" becoming "80", and the flag rules out a
    // service-name lookup.
    resolver_.async_resolve(ip, std::to_string(p), asio::ip::resolver_base::numeric_service,
                            [this, self](std::error_code ec, asio::ip::tcp::resolver::results_type results) {
                                if (state_ != State::CONNECTING) return;
                                if (ec) return fail("cannot resolve the address: " + ec.message());
                                asio::async_connect(socket_, results,
                                                    [this, self](std::error_code ec2, const asio::ip::tcp::endpoint&) {
                                                        if (state_ != State::CONNECTING) return;
                                                        if (ec2) return fail(ec2.message());
                                                        up();
                                                    });
                            });
}

// Ends an attempt that never came up. The first call wins, so an aborted operation and the handler
// posted by close produce one report between them.
void TcpConnection::fail(const std::string& reason) {
    if (state_ != State::CONNECTING) return;
    state_ = State::CLOSED;
    writeQueue_.clear();
    std::error_code ignored;
    socket_.close(ignored);
    // Local copies keep both sets alive even if a handler replaces them while it runs.
    Callbacks cbs = callbacks_;
    std::shared_ptr<const Tap> tap = tap_;
    if (cbs->onConnectFail) cbs->onConnectFail(*this, reason);
    if (tap->onClose) tap->onClose();
}

void TcpConnection::up() {
    state_ = State::UP;
    std::error_code ignored;
    // Small frames leave without waiting to be merged; a refusal is ignored because the connection
    // works without the option.
    socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
    // Frames queued while connecting start going out before onConnect, so whatever that callback
    // sends lines up behind them.
    if (!writeQueue_.empty()) doWrite();
    doRead();
    Callbacks cbs = callbacks_;
    if (cbs->onConnect) cbs->onConnect(*this);
}

// A failed read, a failed write and close can all lead here; the state test lets only the first
// report.
void TcpConnection::lost() {
    if (state_ != State::UP) return;
    state_ = State::CLOSED;
    writeQueue_.clear();
    std::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    Callbacks cbs = callbacks_;
    std::shared_ptr<const Tap> tap = tap_;
    if (cbs->onClose) cbs->onClose(*this);
    if (tap->onClose) tap->onClose();
}

// The end is reported from a posted handler, never inside this call: onConnectFail while
// connecting, onClose when up, nothing when already closed. The state stays unchanged until that
// handler runs.
void TcpConnection::close() {
    auto self = shared_from_this();
    if (state_ == State::CONNECTING) {
        resolver_.cancel();
        std::error_code ignored;
        socket_.close(ignored);
        asio::post(io_, [this, self] { fail("connection closed"); });
    } else if (state_ == State::UP) {
        std::error_code ignored;
        socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        asio::post(io_, [this, self] { lost(); });
    }
}

void TcpConnection::send(protocol::PacketCode code, const protocol::Body& body) {
    if (state_ == State::CLOSED) return;
    writeQueue_.push_back(protocol::encodeFrame(code, body));
    // One write is in flight at a time, since overlapping async_write calls could mix their bytes.
    // If one is running, its handler picks this frame up.
    if (state_ == State::UP && !writing_) doWrite();
}

// The frame being written counts in full until its write completes.
std::size_t TcpConnection::pendingBytes() const {
    std::size_t n = 0;
    for (const auto& b : writeQueue_) n += b.size();
    return n;
}

void TcpConnection::doWrite() {
    writing_ = true;
    auto self = shared_from_this();
    // The buffer only points at the frame's bytes, so the frame is popped after it has been
    // written whole.
    asio::async_write(socket_, asio::buffer(writeQueue_.front()), [this, self](std::error_code ec, std::size_t) {
        writing_ = false;
        // This test must precede the pop: lost has already emptied the queue.
        if (state_ != State::UP) return;
        if (ec) return lost();
        writeQueue_.pop_front();
        if (!writeQueue_.empty()) doWrite();
    });
}

void TcpConnection::doRead() {
    auto self = shared_from_this();
    socket_.async_read_some(asio::buffer(readBuf_), [this, self](std::error_code ec, std::size_t n) {
        if (state_ != State::UP) return;
        // The peer closing its side also arrives as an error, end of file.
        if (ec) return lost();
        decoder_.feed(readBuf_.data(), n);
        dispatchFrames();
        // A broken stream closes the connection inside dispatchFrames, and then no new read may
        // start.
        if (state_ == State::UP) doRead();
    });
}

void TcpConnection::dispatchFrames() {
    while (state_ == State::UP) {
        // The frame is read where it lies in the decoder's buffer, which is fed only after this loop.
        std::optional<protocol::FrameView> frame;
        try {
            frame = decoder_.nextView();
        } catch (const protocol::WireError& e) {
            // Nothing after a broken length prefix can be framed: report it and close.
            std::string message = std::string("connection: broken frame stream: ") + e.what();
            engine::guard([&] { throw native::PacketError(message); });
            lost();
            return;
        }
        if (!frame) return;
        native::Packet packet(frame->code, frame->fields, frame->size);
        // Fetched anew for each frame, so a set installed by one packet's handler already receives
        // the next packet of the same read.
        Callbacks cbs = callbacks_;
        std::shared_ptr<const Tap> tap = tap_;
        if (tap->onPacket) {
            // The tap reads its own Packet, and a standard exception from it is logged here, so
            // onReceivePacket still runs.
            native::Packet copy(packet);
            try {
                tap->onPacket(copy);
            } catch (const std::exception& e) {
                engine::Log::error(std::string("native: a received packet could not be read: ") + e.what());
            }
        }
        if (cbs->onReceivePacket) cbs->onReceivePacket(*this, packet);
    }
}

} // namespace sim::net
