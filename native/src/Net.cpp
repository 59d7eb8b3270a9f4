// Packet object reads and the guarded front of the connection modules.
#include "native/Net.h"

#include <utility>

namespace native {
namespace {

// Holds the installed connection modules, wraps the callbacks given to them, and manages the bytes
// behind a Packet. A connection request checks that its module is set, then passes it guarded
// callbacks. A Packet reads through `reader_`, which points either into its own `bytes_` or, when
// `inPlace_` is set, into a buffer owned by someone else. Copies and moves must therefore point
// the reader at the right bytes again, and a copied or moved-to packet owns its bytes.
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
        // An empty std::function throws when called, so a callback left unset is skipped. The
        // wrapper itself is set in any case, and a module can call it without checking.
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
            // Validation runs inside the guard and before the callback, so a packet that throws
            // here never reaches the callback. It runs even when no callback was given.
            p.validate();
            if (cb) cb(c, p);
        });
    };
    return g;
}

} // namespace

Packet::Packet(protocol::PacketCode code, std::vector<std::uint8_t> fields)
    : code_(code), bytes_(std::move(fields)), reader_(bytes_.data(), bytes_.size()) {}

// Nothing is copied: the buffer must outlive this packet and its reads. Copy or move the packet to
// keep it longer.
Packet::Packet(protocol::PacketCode code, const std::uint8_t* fields, std::size_t size)
    : code_(code), reader_(fields, size), inPlace_(true) {}

// The bytes are taken through the other packet's reader, not its `bytes_`, because an in-place
// packet keeps its data elsewhere. The copied reader still points at the source until rebind.
Packet::Packet(const Packet& other)
    : code_(other.code_), bytes_(other.reader_.data(), other.reader_.data() + other.reader_.size()),
      reader_(other.reader_) {
    reader_.rebind(bytes_.data());
}

Packet::Packet(Packet&& other) noexcept : Packet(other.code_, {}) { *this = std::move(other); }

Packet& Packet::operator=(const Packet& other) {
    // The copy is made in a temporary and then moved in, so a failed allocation leaves this packet
    // unchanged.
    if (this != &other) *this = Packet(other);
    return *this;
}

Packet& Packet::operator=(Packet&& other) noexcept {
    if (this == &other) return *this;
    if (other.inPlace_) {
        // The bytes are not the source's to give: take a copy.
        code_ = other.code_;
        bytes_.assign(other.reader_.data(), other.reader_.data() + other.reader_.size());
        reader_ = other.reader_;
        reader_.rebind(bytes_.data());
        inPlace_ = false;
        return *this;
    }
    code_ = other.code_;
    bytes_ = std::move(other.bytes_);
    reader_ = other.reader_;
    reader_.rebind(bytes_.data());
    inPlace_ = false;
    // The source gets a fresh reader over what its vector now holds; its old reader would still
    // point at the buffer that moved here.
    other.reader_ = protocol::FieldReader(other.bytes_.data(), other.bytes_.size());
    return *this;
}

void Packet::fail(const protocol::WireError& e) const { throw PacketError(describe(code_) + ": " + e.what()); }

std::vector<Packet::Record> Packet::readArray(const std::vector<ArrayField>& fields) {
    return readList([&](Packet& p) {
        // Fields are read in the order listed, which must be their order on the wire. Each read
        // has its own guard on `p`, the packet that readList passes in.
        Record rec;
        // A named field, not a structured binding: clang does not let a lambda capture a binding.
        for (const auto& field : fields) rec[field.first] = p.guarded([&] { return p.reader_.read(field.second); });
        return rec;
    });
}

std::vector<protocol::Value> Packet::readValues(const std::vector<protocol::WireType>& types) {
    // One guard covers the whole list, so if a later read fails, the values already read are
    // dropped.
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

void Packet::malformed() const {
    try {
        protocol::detail::malformed(reader_.data(), reader_.size());
    } catch (const protocol::WireError& e) {
        // The wire error is turned into a PacketError that also names the packet and its code.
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
    // A null connection from the module becomes an error here, so callers get a non-null pointer
    // or an exception.
    if (!c) throw engine::TracedError("dal: the native game holds no connection");
    return c;
}

} // namespace native
