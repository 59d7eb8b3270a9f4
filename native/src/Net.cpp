// Packet object reads and the guarded front of the connection modules.
#include "native/Net.h"

#include <utility>

namespace native {
namespace {

ConnectionModules& modules() {
    static ConnectionModules m;
    return m;
}

std::string describe(protocol::PacketCode code) {
    return "packet " + protocol::packetCodeName(code) + " (" + std::to_string(code) + ")";
}

// Each callback runs under its own guard; an error in one reaches the error handler and the connection goes on.
ConnectionCallbacks guardedCallbacks(ConnectionCallbacks cbs) {
    ConnectionCallbacks g;
    g.onConnect = [cb = std::move(cbs.onConnect)](Connection& c) {
        if (cb) engine::guard([&] { cb(c); });
    };
    g.onClose = [cb = std::move(cbs.onClose)](Connection& c) {
        if (cb) engine::guard([&] { cb(c); });
    };
    g.onConnectFail = [cb = std::move(cbs.onConnectFail)](Connection& c, const std::string& reason) {
        if (cb) engine::guard([&] { cb(c, reason); });
    };
    g.onReceivePacket = [cb = std::move(cbs.onReceivePacket)](Connection& c, Packet& p) {
        engine::guard([&] {
            p.validate();
            if (cb) cb(c, p);
        });
    };
    return g;
}

} // namespace

Packet::Packet(protocol::PacketCode code, std::vector<std::uint8_t> fields)
    : code_(code), bytes_(std::move(fields)), reader_(bytes_.data(), bytes_.size()) {}

Packet::Packet(const Packet& other) : code_(other.code_), bytes_(other.bytes_), reader_(other.reader_) {
    reader_.rebind(bytes_.data());
}

Packet::Packet(Packet&& other) noexcept : code_(other.code_), bytes_(std::move(other.bytes_)), reader_(other.reader_) {
    reader_.rebind(bytes_.data());
    other.reader_ = protocol::FieldReader(other.bytes_.data(), other.bytes_.size());
}

Packet& Packet::operator=(const Packet& other) {
    if (this != &other) *this = Packet(other);
    return *this;
}

Packet& Packet::operator=(Packet&& other) noexcept {
    if (this == &other) return *this;
    code_ = other.code_;
    bytes_ = std::move(other.bytes_);
    reader_ = other.reader_;
    reader_.rebind(bytes_.data());
    other.reader_ = protocol::FieldReader(other.bytes_.data(), other.bytes_.size());
    return *this;
}

template <class F> auto Packet::guarded(F&& read) -> decltype(read()) {
    try {
        return read();
    } catch (const protocol::WireError& e) {
        throw PacketError(describe(code_) + ": " + e.what());
    }
}

std::uint8_t Packet::readByte() {
    return guarded([&] { return reader_.readByte(); });
}
std::int8_t Packet::readSByte() {
    return guarded([&] { return reader_.readSByte(); });
}
std::int16_t Packet::readShort() {
    return guarded([&] { return reader_.readShort(); });
}
std::uint16_t Packet::readUShort() {
    return guarded([&] { return reader_.readUShort(); });
}
std::int32_t Packet::readInt() {
    return guarded([&] { return reader_.readInt(); });
}
std::uint32_t Packet::readUInt() {
    return guarded([&] { return reader_.readUInt(); });
}
std::int64_t Packet::readLong() {
    return guarded([&] { return reader_.readLong(); });
}
std::uint64_t Packet::readULong() {
    return guarded([&] { return reader_.readULong(); });
}
std::string Packet::readString() {
    return guarded([&] { return reader_.readString(); });
}
bool Packet::readBoolean() {
    return guarded([&] { return reader_.readBoolean(); });
}

std::vector<Packet::Record> Packet::readArray(const std::vector<ArrayField>& fields) {
    return readList([&](Packet& p) {
        Record rec;
        // A named field, not a structured binding: clang does not let a lambda capture a binding.
        for (const auto& field : fields) rec[field.first] = p.guarded([&] { return p.reader_.read(field.second); });
        return rec;
    });
}

std::vector<protocol::Value> Packet::readValues(const std::vector<protocol::WireType>& types) {
    return guarded([&] {
        std::vector<protocol::Value> out;
        out.reserve(types.size());
        for (auto t : types) out.push_back(reader_.read(t));
        return out;
    });
}

protocol::Value Packet::readAny() {
    return guarded([&] { return reader_.readAny(); });
}

void Packet::validate() const {
    try {
        protocol::validateFields(bytes_.data(), bytes_.size());
    } catch (const protocol::WireError& e) {
        throw PacketError("malformed " + describe(code_) + ": " + e.what());
    }
}

void setConnectionModules(ConnectionModules m) { modules() = std::move(m); }
const ConnectionModules& connectionModules() { return modules(); }

ConnectionPtr client::connect(const std::string& ip, const std::string& port, ConnectionCallbacks callbacks) {
    if (!modules().client) throw engine::TracedError("client: no connection module is installed");
    return modules().client(ip, port, guardedCallbacks(std::move(callbacks)));
}

ConnectionPtr dal::getConnection(ConnectionCallbacks callbacks) {
    if (!modules().dal) throw engine::TracedError("dal: no connection module is installed");
    ConnectionPtr c = modules().dal(guardedCallbacks(std::move(callbacks)));
    if (!c) throw engine::TracedError("dal: the native game holds no connection");
    return c;
}

} // namespace native
