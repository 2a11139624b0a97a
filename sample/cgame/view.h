// The client's module: it follows the server's snapshots, predicts its own player, and shows and sounds the result.
#pragma once

#include "client/modules/cgame_calls.h"
#include "client/modules/records.h"
#include "sample/common/painter.h"
#include "sample/common/rules.h"

struct view_t {
    int time;
    bool hasSnapshot;
    cgSnapshot_t earlier, later; // the time lies between them, unless the later one is overdue
    netPlayerState_t player;     // predicted
    painter_t<CGSYS_GlConfig, CGSYS_RendRegisterShaderNoMip, CGSYS_RendSetColor, CGSYS_RendDrawPic> painter;
};

extern view_t view;

// snapshots.cpp
void startSnapshots(int messageNumber, int commandNumber);
void followSnapshots();
void predictPlayer(bool isDemo);
netEntityState_t entityNow(const netEntityState_t& later);

// scene.cpp
void loadScene(const char* mapFile);
void soundEvents(const cgSnapshot_t& before, const cgSnapshot_t& now);
void drawScene();

// Null when the snapshot does not have it.
inline const netEntityState_t* findEntity(const cgSnapshot_t& snapshot, int number)
{
    for (int i = 0; i < snapshot.entityCount; i++) {
        if (snapshot.entities[i].entityNumber == number)
            return &snapshot.entities[i];
    }
    return nullptr;
}
