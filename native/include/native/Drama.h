// The native dialogue player and the native map and battle functions that level scripts use.
#pragma once

#include <functional>

namespace native {

// Plays a native dialogue and calls callback(-1) at its end (the callback runs under the error guard).
void playDrama(int dramaId, std::function<void(int)> callback);

void map_pauseAllMonster();
void map_resumeAllMonster();
void map_removeNpc(int npcId);
void map_setNpcFollow(int npcId);
void game_pause();
void game_resume();

} // namespace native
