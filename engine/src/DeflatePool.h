// A few threads kept for the life of the process that compress pieces of one buffer at once, each with its
// own zlib stream (level 1, raw deflate: no header, no checksum). Used by the snapshot writer.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <functional>

namespace engine::deflatepool {

// Runs task(i, stream) for every i in [0, count): on the calling thread and on as many kept threads as are
// set and free, in no set order. Returns when every task has ended. `stream` is reset before each task. A
// task must not throw. Calls from several threads at once are served one at a time by the kept threads; a
// call that finds them busy (or a process forked from the one that made them) runs its tasks alone.
void run(size_t count, const std::function<void(size_t, z_stream&)>& task);

// The upper bound of the raw deflate output of `bytes` input bytes ended by a sync flush or a finish.
size_t bound(size_t bytes);

// Number of kept threads that help the caller (0: the caller works alone). Starts at up to three, fewer
// on a machine of fewer cores.
void setHelpers(int helpers);
int helpers();

} // namespace engine::deflatepool
