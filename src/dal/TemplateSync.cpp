// The template sync of the template loader (defined, not enabled).
#include "dal/TemplateLoader.h"

#include "dal/FrontServer.h"
#include "dal/TemplateParsers.h"

#include <native/Helper.h>
#include <native/Net.h>

#include "engine/Error.h"

namespace {

// Chunks of one template gathered until its last one arrives.
struct Collection {
    std::string hash;
    std::uint16_t chunkTotal = 0;
    // Number of the last accepted chunk, 0 before the first; the next one due is always one
    // higher.
    std::uint16_t received = 0;
    std::string data;
};

// Outlives the single packet: chunks of several templates may arrive interleaved, each name
// gathering in its own entry.
struct SyncState {
    std::map<std::string, Collection> collections;
    // Sum of the data sizes of all collections. Whatever removes a collection has to subtract its
    // size here, or the byte limit shrinks for good.
    std::size_t pendingBytes = 0;
};

SyncState& sync() {
    static SyncState s;
    return s;
}

void drop(const std::string& name) {
    auto& s = sync();
    if (auto it = s.collections.find(name); it != s.collections.end()) {
        s.pendingBytes -= it->second.data.size();
        s.collections.erase(it);
    }
}

// Forgets what was gathered under the name before throwing, so a later attempt starts again at
// chunk 1. Without a collection the drop does nothing.
[[noreturn]] void reject(const std::string& name, const std::string& why) {
    drop(name);
    throw engine::TracedError("template update " + name + " rejected: " + why);
}

// Adds one chunk; gives the whole compressed text when it was the last one.
std::optional<std::string> addChunk(const std::string& name, const std::string& hash, std::uint16_t chunkTotal,
                                    std::uint16_t chunkNo, const std::string& chunk) {
    auto& s = sync();
    if (chunkTotal == 0) {
        reject(name, "no chunks");
    }
    if (chunkTotal > TemplateLoader::kMaxChunks) {
        reject(name,
               "chunk total " + std::to_string(chunkTotal) + " above " + std::to_string(TemplateLoader::kMaxChunks));
    }
    auto it = s.collections.find(name);
    if (it == s.collections.end()) {
        // Only a new name is held to this limit; templates already in progress may still finish.
        if (s.collections.size() >= TemplateLoader::kMaxPendingTemplates) {
            reject(name, "too many templates in progress");
        }
        it = s.collections.emplace(name, Collection{hash, chunkTotal, 0, {}}).first;
    }
    Collection& c = it->second;
    if (c.chunkTotal != chunkTotal || c.hash != hash) {
        reject(name, "chunk total or hash changed within one template");
    }
    // Chunks count from 1 and must come in order: with a total of 3, after chunk 1 only chunk 2 is
    // accepted, and a repeated 1 or an early 3 discards the collection.
    if (chunkNo != c.received + 1) {
        // The message is built before the call, while `c` still exists; reject then erases it.
        reject(name, "chunk " + std::to_string(chunkNo) + " where " + std::to_string(c.received + 1) + " was due");
    }
    // Written as a subtraction so that the sum cannot overflow. It cannot wrap either, since this
    // check keeps pendingBytes at or below the limit.
    if (chunk.size() > TemplateLoader::kMaxCompressedBytes - s.pendingBytes) {
        reject(name, "chunks above " + std::to_string(TemplateLoader::kMaxCompressedBytes) + " bytes");
    }
    c.data += chunk;
    s.pendingBytes += chunk.size();
    c.received = chunkNo;
    if (chunkNo < chunkTotal) {
        return std::nullopt;
    }
    // The size is taken off before the move, which leaves the string's length unspecified.
    s.pendingBytes -= c.data.size();
    std::string whole = std::move(c.data);
    s.collections.erase(it);
    return whole;
}

// The database is opened only once the text has been unpacked, found non-empty and parsed, so a
// failure in those steps leaves the stored row as it was.
void storeCompleted(const std::string& name, const std::string& hash, const std::string& compressed) {
    std::string text;
    try {
        text = native::helper::zlibUncompress(compressed, TemplateLoader::kMaxTemplateBytes);
    } catch (const std::exception& e) {
        throw engine::TracedError("template update " + name + " rejected: " + e.what());
    }
    if (text.empty()) {
        throw engine::TracedError("template update " + name + " rejected: empty template");
    }
    TemplateParsers::checkParses(name, text); // a template that does not parse never replaces a stored one
    TemplateLoader::openDatabase();
    TemplateLoader::storeRow(name, hash, text);
}

} // namespace

void TemplateLoader::sendTemplateCheck() {
    openDatabase();
    const auto rows = selectStoredTemplates();
    protocol::Body body;
    body.add(protocol::WireType::BYTE, 1);
    body.addCount(rows.size());
    for (const auto& [name, hash] : rows) {
        body.add(protocol::WireType::STRING, name).add(protocol::WireType::STRING, hash);
    }
    FrontServer::send(protocol::CS_TEMPLATE_CHECK, body);
}

void TemplateLoader::registerSyncHandlers() {
    FrontServer::registerPacketHandlers({
        {protocol::SC_TEMPLATE_UPDATE, [](native::Packet& p) { onTemplateUpdate(p); }},
        {protocol::SC_TEMPLATE_RELOAD_NOTIFY, [](native::Packet& p) { onTemplateReloadNotify(p); }},
    });
}

void TemplateLoader::onTemplateUpdate(native::Packet& packet) {
    const std::uint16_t progress = packet.readUShort();
    const std::uint16_t total = packet.readUShort();
    if (total > 0) {
        const std::string name = packet.readString();
        const std::string hash = packet.readString();
        const std::uint16_t chunkTotal = packet.readUShort();
        const std::uint16_t chunkNo = packet.readUShort();
        // Without chunks the packet's chunk text is not read; addChunk then rejects the zero
        // total.
        const std::string chunk = chunkTotal > 0 ? packet.readString() : std::string();
        if (auto whole = addChunk(name, hash, chunkTotal, chunkNo, chunk)) {
            storeCompleted(name, hash, *whole);
        }
        // Reached only when the chunk was accepted, since a rejection throws. Progress 2 of 5
        // triggers 0.4; the cast prevents an integer division.
        evtProgress.trigger(static_cast<double>(progress) / total);
    }
    // A total of 0 carries no template and comes straight here, as any progress is then at least
    // the total.
    if (progress >= total) {
        openDatabase();
        readDramaFile();
        parseGveServerRankReward();
        readLocalizedFile();
        parseGVE();
        parseItems();
        parseMisc();
        // The database is closed before the finish event, so its listeners run after all reading
        // is done.
        closeDatabase();
        evtFinish.trigger();
    }
}

void TemplateLoader::onTemplateReloadNotify(native::Packet&) {}
