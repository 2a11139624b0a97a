// The picture and the sound of the world.
#include "sample/cgame/view.h"

constexpr float HALF_FIELD_SLOPE = 0.75f; // up and down; 90 degrees across at 4:3
constexpr int ANY_CHANNEL = 0;

// Numbers that loadScene gets from the engine. They are zero until then, so it must run before
// drawScene and soundEvents.
static struct {
    int playerModel, gemModel, glowShader;
    int jumpSound, gemSound, humSound;
} media;

void loadScene(const char* mapFile)
{
    sysCall(CGSYS_RendLoadWorld, mapFile);
    media = {.playerModel = sysCall(CGSYS_RendRegisterModel, "models/player.md3"),
             .gemModel = sysCall(CGSYS_RendRegisterModel, "models/gem.md3"),
             .glowShader = sysCall(CGSYS_RendRegisterShader, "sprites/glow"),
             .jumpSound = sysCall(CGSYS_SoundRegister, "sound/jump.wav"),
             .gemSound = sysCall(CGSYS_SoundRegister, "sound/feedback/hit.wav"),
             .humSound = sysCall(CGSYS_SoundRegister, "sound/hum.wav")};
    // The first name is the opening and the second the part that repeats, so the theme simply
    // loops.
    sysCall(CGSYS_SoundMusicStart, "music/theme.wav", "music/theme.wav");
}

// Sounds come from counters that differ between two snapshots, not from events. A jump count that
// wraps from 255 to 0 still differs, while two jumps between snapshots sound once. When
// followSnapshots passes the same snapshot twice, as after a respawn, nothing sounds.
void soundEvents(const cgSnapshot_t& before, const cgSnapshot_t& now)
{
    const netPlayerState_t& player = now.playerState;
    if (player.PS_STATS[STAT_JUMPS] != before.playerState.PS_STATS[STAT_JUMPS])
        sysCall(CGSYS_SoundStart, nullptr, player.clientNum, ANY_CHANNEL, media.jumpSound);
    if (player.PS_STATS[STAT_ITEMS] != before.playerState.PS_STATS[STAT_ITEMS])
        sysCall(CGSYS_SoundStartLocal, media.gemSound, ANY_CHANNEL);

    for (int i = 0; i < now.entityCount; i++) {
        // An entity that the snapshot before did not have is silent, for there is no old value to
        // compare.
        const netEntityState_t& entity = now.entities[i];
        if (const netEntityState_t* old = findEntity(before, entity.entityNumber);
            old && old->generic1 != entity.generic1)
            sysCall(CGSYS_SoundStart, &entity.pos.trBase, entity.entityNumber, ANY_CHANNEL, media.jumpSound);
    }
}

// The model's two frames are the ends of a stride, so half of each is standing.
static void addPlayer(int slot, const vec3f_t& origin, float yaw, const vec3f_t& velocity)
{
    static constexpr uint8_t COLORS[][3] = {{90, 150, 255}, {255, 90, 70}, {110, 225, 110}, {255, 210, 70}};
    // The mask keeps the index within the four colours: slot 5 takes the second, as slot 1 does.
    const auto& [red, green, blue] = COLORS[slot & 3];
    // Speed over the ground sets the width of the stride: 160 units a second give half, 320 or
    // more the whole, and falling adds nothing. It swings once in 500 ms, and the 170 ms for each
    // slot keep neighbouring slots out of step.
    const float stride = clamp(length(flat(velocity)) / 320, 0.0f, 1.0f) * sine(turnAt(view.time + slot * 170, 500));
    // The viewer's own body shows only in mirrors, or it would block the eye inside it. The weight
    // goes from 0 to 1 as the stride goes from -1 to 1, and is one half when standing.
    const moduleEntity_t body = {.shown = slot == view.player.clientNum ? body.IN_MIRRORS_ONLY : body.ALWAYS,
                                 .model = media.playerModel,
                                 .axes = axesOf(0, yaw),
                                 .origin = origin,
                                 .frame = 1,
                                 .prevFrameWeight = (1 + stride) / 2,
                                 .color = {red, green, blue, 255}};
    sysCall(CGSYS_RendAddEntity, &body);
}

static void addGlow(const vec3f_t& origin, float radius, uint8_t red, uint8_t green, uint8_t blue)
{
    const moduleEntity_t glow = {.kind = glow.SPRITE,
                                 .origin = origin,
                                 .shader = media.glowShader,
                                 .color = {red, green, blue, 255},
                                 .radius = radius};
    sysCall(CGSYS_RendAddEntity, &glow);
}

static void addGem(const vec3f_t& origin)
{
    // The gem turns once in 3 seconds and bobs once in 2, between 7 and 13 units above its origin.
    // At 500 ms the sine is 1 and the height 13.
    const moduleEntity_t gem = {.model = media.gemModel,
                                .axes = axesOf(0, turnAt(view.time, 3000)),
                                .origin = origin + vec3f_t{0, 0, 10 + 3 * sine(turnAt(view.time, 2000))}};
    sysCall(CGSYS_RendAddEntity, &gem);
    // Uses the gem's raised origin, so that the glow bobs along with it.
    addGlow(gem.origin, 24, 20, 110, 90);
}

static void addBeacon(int number, const vec3f_t& origin)
{
    constexpr vec3f_t AT_REST = {};
    addGlow(origin, 28, 150, 200, 255);
    // The light and the loop last for one frame only, as drawScene clears both lists before
    // entities are added. The zero velocity below marks a source that does not move.
    sysCall(CGSYS_RendAddLight, &origin, 160.0f, 0.1f, 0.25f, 0.6f);
    sysCall(CGSYS_SoundAddLoop, number, &origin, &AT_REST, media.humSound);
}

static void addMirror(const vec3f_t& origin)
{
    // Equal origins are what make the portal a mirror. A different prevOrigin would be taken as
    // the place of a camera to look through.
    const moduleEntity_t camera = {.kind = camera.PORTAL_SURFACE, .origin = origin, .prevOrigin = origin};
    sysCall(CGSYS_RendAddEntity, &camera);
}

// Takes an entity already blended by entityNow. The velocity in trDelta only drives a player's
// stride here. Kinds not listed are not drawn.
static void addEntity(const netEntityState_t& entity)
{
    const vec3f_t& origin = entity.pos.trBase;
    switch (entity.eType) {
    case KIND_PLAYER: addPlayer(entity.entityNumber, origin, entity.apos.trBase.y, entity.pos.trDelta); break;
    case KIND_GEM: addGem(origin); break;
    case KIND_BEACON: addBeacon(entity.entityNumber, origin); break;
    case KIND_MIRROR: addMirror(origin); break;
    }
}

void drawScene()
{
    const netPlayerState_t& player = view.player;
    // The order matters: the old scene is emptied, entities are added, and only then is the view
    // rendered. predictPlayer must have run for this frame, since the eye and the viewer's body
    // come from view.player.
    sysCall(CGSYS_RendClearScene);
    sysCall(CGSYS_SoundClearLoops, false);
    addPlayer(player.clientNum, player.origin, player.viewangles.y, player.velocity);
    // Walks the later snapshot only, so an entity that has left it vanishes at once, even if the
    // earlier one still had it.
    for (int i = 0; i < view.later.entityCount; i++)
        addEntity(entityNow(view.later.entities[i]));

    const glDriverConfig_t& window = view.painter.window;
    // The vertical field is fixed at about 73.7 degrees and the horizontal one follows the
    // window's shape: 640 by 480 gives 2 * atan(1) = 90 degrees, 1920 by 1080 about 106.
    moduleView_t eye = {.width = window.screenWidth,
                        .height = window.screenHeight,
                        .fovX = 2 * arcTangent(HALF_FIELD_SLOPE * static_cast<float>(window.screenWidth),
                                               static_cast<float>(window.screenHeight)),
                        .fovY = 2 * arcTangent(HALF_FIELD_SLOPE, 1),
                        .origin = player.origin + EYE_OFFSET,
                        .axes = axesOf(player.viewangles.x, player.viewangles.y),
                        .time = view.time};
    // The server's bits for areas that cannot be seen, such as those behind closed doors, let the
    // renderer skip them.
    memcpy(eye.areaMask, view.later.areaBits, sizeof eye.areaMask);
    sysCall(CGSYS_RendRenderScene, &eye);
    // The listener gets the same origin and axes as the picture, so that sounds come from where
    // things are seen.
    sysCall(CGSYS_SoundRespatialize, player.clientNum, &eye.origin, &eye.axes);
}
