// The host's connection modules and the packet object. `client` opens a connection of the caller's own to an
// address and port; `dal` hands out the connection the native game already holds. Both take the four
// callbacks and return at once a connection with `send` and `isConnected`. Callbacks run on the main loop,
// each under engine::guard, never inside `connect`, `send` or `close`: a packet never arrives inside `send`.
// The host installs the implementation with setConnectionModules().
#pragma once

#include "engine/Error.h"
#include "protocol/PacketCodes.h"
#include "protocol/Wire.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace native {

// A bad read of a packet (wrong type, past the end) or a malformed received frame.
class PacketError : public engine::TracedError {
public:
    using engine::TracedError::TracedError;
};

// A received packet: its code and its fields, read one after another by type. A read whose type does not
// match the next field, or a read past the end, throws PacketError naming the packet, the field and both
// types; once a read failed, every later read fails too.
class Packet {
public:
    using Record = std::map<std::string, protocol::Value>;
    using ArrayField = std::pair<std::string, protocol::WireType>;

    Packet(protocol::PacketCode code, std::vector<std::uint8_t> fields);
    // Reads the fields where they lie, copying nothing: they must outlive the packet (a connection hands its
    // callback such a packet over the frame in its buffer).
    Packet(protocol::PacketCode code, const std::uint8_t* fields, std::size_t size);
    // A copy or a moved packet reads its own bytes, from where the source stood.
    Packet(const Packet& other);
    Packet(Packet&& other) noexcept;
    Packet& operator=(const Packet& other);
    Packet& operator=(Packet&& other) noexcept;
    // Bytes of its own go to the thread's spare frame buffer, for the next frame decoded.
    ~Packet() {
        if (bytes_.capacity()) protocol::detail::keepSpareFrame(bytes_);
    }

    protocol::PacketCode code() const { return code_; }

    std::uint8_t readByte() {
        return guarded([this] { return reader_.readByte(); });
    }
    std::int8_t readSByte() {
        return guarded([this] { return reader_.readSByte(); });
    }
    std::int16_t readShort() {
        return guarded([this] { return reader_.readShort(); });
    }
    std::uint16_t readUShort() {
        return guarded([this] { return reader_.readUShort(); });
    }
    std::int32_t readInt() {
        return guarded([this] { return reader_.readInt(); });
    }
    std::uint32_t readUInt() {
        return guarded([this] { return reader_.readUInt(); });
    }
    std::int64_t readLong() {
        return guarded([this] { return reader_.readLong(); });
    }
    std::uint64_t readULong() {
        return guarded([this] { return reader_.readULong(); });
    }
    std::string readString() { return std::string(readStringView()); }
    // The next STRING field's text where it lies in the packet's bytes, for a reader that does not keep it.
    std::string_view readStringView() {
        return guarded([this] { return reader_.readStringView(); });
    }
    bool readBoolean() {
        return guarded([this] { return reader_.readBoolean(); });
    }

    // A counted list, the reading side of Body::addCount: a USHORT count, then that many records, each read by
    // readRecord(packet). A count from outside is trusted only as far as the frame's bytes bear it out: after
    // the first record, room is made for as many more as the rest of the frame could hold. A readRecord that
    // returns nothing is called once per record and readList returns nothing.
    //   info.dropsList = p.readList([](native::Packet& p) { return gve::drops{p.readUInt(), p.readUInt()}; });
    template <class F> auto readList(F&& readRecord);
    // A counted list whose records are read field by field in the given order and kept under the given names.
    std::vector<Record> readArray(const std::vector<ArrayField>& fields);
    // The next fields, one of each given type, in order.
    std::vector<protocol::Value> readValues(const std::vector<protocol::WireType>& types);
    // The next field, whatever its type (traces and logs that show a packet whole).
    protocol::Value readAny();

    bool atEnd() const { return reader_.atEnd(); }
    std::size_t remaining() const { return reader_.remaining(); }
    // Throws PacketError when the fields are not well formed (the connection checks every frame with it).
    void validate() const {
        if (!protocol::fieldsWellFormed(reader_.data(), reader_.size())) [[unlikely]]
            malformed();
    }

private:
    // Runs a read, turning a wire error into a PacketError that names the packet.
    template <class F> auto guarded(F&& read) -> decltype(read()) {
        try {
            return read();
        } catch (const protocol::WireError& e) {
            fail(e);
        }
    }
    [[noreturn, gnu::cold]] void fail(const protocol::WireError& e) const;
    // Throws the PacketError naming the first fault of fields that are not well formed.
    [[noreturn, gnu::cold]] void malformed() const;

    protocol::PacketCode code_;
    std::vector<std::uint8_t> bytes_;
    protocol::FieldReader reader_;
    bool inPlace_ = false; // reads bytes it does not own
};

template <class F> auto Packet::readList(F&& readRecord) {
    using R = std::invoke_result_t<F&, Packet&>;
    const std::uint16_t n = readUShort();
    if constexpr (std::is_void_v<R>) {
        for (std::uint16_t i = 0; i < n; ++i) readRecord(*this);
    } else {
        std::vector<R> out;
        if (n == 0) return out;
        const std::size_t before = remaining();
        out.push_back(readRecord(*this));
        // Room for as many more records like the first as the rest of the frame could hold, never more than
        // the count: a lying count reserves no more than the bytes that came.
        if (const std::size_t used = before - remaining(); n > 1 && used > 0)
            out.reserve(1 + std::min<std::size_t>(n - 1u, remaining() / used));
        for (std::uint16_t i = 1; i < n; ++i) out.push_back(readRecord(*this));
        return out;
    }
}

class Connection;
using ConnectionPtr = std::shared_ptr<Connection>;

// The four connection callbacks. Each is given the connection it came from.
struct ConnectionCallbacks {
    std::function<void(Connection&)> onConnect;
    std::function<void(Connection&)> onClose;
    std::function<void(Connection&, const std::string& reason)> onConnectFail;
    std::function<void(Connection&, Packet&)> onReceivePacket;
};

class Connection {
public:
    virtual ~Connection() = default;
    // Encodes the code and the body and hands them to the socket; nothing is read here. Before the
    // connection is up the packet waits and goes out when it comes up; after it closed it is dropped.
    virtual void send(protocol::PacketCode code, const protocol::Body& body) = 0;
    virtual bool isConnected() const = 0;
    // Ends the connection. onClose (or, while still connecting, onConnectFail) follows on a later frame.
    virtual void close() = 0;
};

namespace client {
// Opens a connection to ip:port ("7850" or any decimal port). A bad port or address is reported through
// onConnectFail, like a refused connection.
ConnectionPtr connect(const std::string& ip, const std::string& port, ConnectionCallbacks callbacks);
} // namespace client

namespace dal {
// The native game's own connection, its callbacks now the given ones (replacing any given before). Throws
// when the native game holds no connection.
ConnectionPtr getConnection(ConnectionCallbacks callbacks);
} // namespace dal

// The host's implementation of the two modules. The wrappers above route every callback through
// engine::guard and check each received frame before onReceivePacket sees it.
struct ConnectionModules {
    std::function<ConnectionPtr(const std::string& ip, const std::string& port, ConnectionCallbacks)> client;
    std::function<ConnectionPtr(ConnectionCallbacks)> dal;
};
void setConnectionModules(ConnectionModules modules);
const ConnectionModules& connectionModules();

} // namespace native
