/*
 * Registers the client's cvars from one constant table and hands the resulting records to the rest
 * of the client. CL_RegisterCvars walks the rows in order, passes each name, default and set of
 * flags to Cvar_Get, and stores the returned pointer where the row says, mostly in a field of
 * clientCvars. Those fields are null until it has run, so code that dereferences them must come
 * later. A row without a destination is registered all the same, and its cvar can then be found by
 * name.
 */
#include "client/cvars.h"

#include "collision/collision.h"
#include "network/delta.h"

namespace {

// One cvar to register. Trailing members that a row leaves out are zero, so {"timedemo", "0"} has
// no flags and a null record.
struct cvarRow_t {
    const char* name;
    const char* defaultValue;
    int32_t flags;
    // Where to store the pointer that Cvar_Get returns, or null to drop it. It points to a pointer
    // because the table is constant while its targets are filled in at run time.
    cvarRecord_t** record;
};

} // namespace

// For userinfo that also carries CVF_SAVE; password and teamtask have CVF_USERINFO alone.
constexpr int32_t SAVED_USERINFO = CVF_SAVE | CVF_USERINFO;

// Can be constexpr because it holds only the addresses of global pointers, which are constants
// even though the pointers themselves are still null.
constexpr cvarRow_t CVAR_ROWS[] = {
    {"cl_noprint", "0", 0, &clientCvars.noPrint},
    {"cl_motd", "0", 0, &clientCvars.motd},
    {"cl_timeout", "200", 0, &clientCvars.timeout},
    {"cl_timeNudge", "0", CVF_TRANSIENT, &clientCvars.timeNudge},
    {"cl_shownet", "0", CVF_TRANSIENT, &cl_shownet},
    {"cl_showSend", "0", CVF_TRANSIENT, &clientCvars.showSend},
    {"cl_showTimeDelta", "0", CVF_TRANSIENT, &clientCvars.showTimeDelta},
    {"cl_freezeDemo", "0", CVF_TRANSIENT, &clientCvars.freezeDemo},
    {"rconPassword", "", CVF_TRANSIENT, &clientCvars.rconPassword},
    {"activeAction", "", CVF_TRANSIENT, &clientCvars.activeAction},
    {"timedemo", "0"},
    {"cl_avidemo", "0", 0, &clientCvars.aviDemo},
    {"cl_forceavidemo", "0", 0, &clientCvars.forceAviDemo},
    {"rconAddress", "", 0, &clientCvars.rconAddress},
    {"cl_yawspeed", "140", CVF_SAVE, &clientCvars.yawSpeed},
    {"cl_pitchspeed", "140", CVF_SAVE, &clientCvars.pitchSpeed},
    {"cl_anglespeedkey", "1.5", 0, &clientCvars.angleSpeedKey},
    {"cl_maxpackets", "30", CVF_SAVE, &clientCvars.maxPackets},
    {"cl_packetdup", "1", CVF_SAVE, &clientCvars.packetDup},
    {"cl_run", "1", CVF_SAVE, &clientCvars.run},
    {"sensitivity", "5", CVF_SAVE, &clientCvars.sensitivity},
    {"cl_mouseAccel", "0", CVF_SAVE, &clientCvars.mouseAccel},
    {"cl_freelook", "1", CVF_SAVE, &clientCvars.freeLook},
    {"cl_showmouserate", "0", 0, &clientCvars.showMouseRate},
    {"cl_allowDownload", "0", CVF_SAVE, &clientCvars.allowDownload},
    {"cl_mapAutoDownload", "1", CVF_SAVE, &clientCvars.mapAutoDownload},
    {"cl_conXOffset", "0", 0, &clientCvars.conXOffset},
    {"r_inGameVideo", "1", CVF_SAVE, &clientCvars.inGameVideo},
    {"cl_serverStatusResendTime", "750", 0, &clientCvars.serverStatusResendTime},
    {"cg_autoswitch", "1", CVF_SAVE},
    {"m_pitch", "0.022", CVF_SAVE, &clientCvars.mousePitch},
    {"m_yaw", "0.022", CVF_SAVE, &clientCvars.mouseYaw},
    {"m_forward", "0.25", CVF_SAVE, &clientCvars.mouseForward},
    {"m_side", "0.25", CVF_SAVE, &clientCvars.mouseSide},
    {"m_filter", "0", CVF_SAVE, &clientCvars.mouseFilter},
    {"cl_motdString", "", CVF_READONLY},
    {"cl_maxPing", "800", CVF_SAVE, &clientCvars.maxPing},

    {"name", "UnnamedPlayer", SAVED_USERINFO},
    {"rate", "3000", SAVED_USERINFO},
    {"snaps", "20", SAVED_USERINFO},
    {"model", "drummet", SAVED_USERINFO},
    {"headmodel", "drummet", SAVED_USERINFO},
    {"team_model", "kelzo", SAVED_USERINFO},
    {"team_headmodel", "*kelzo", SAVED_USERINFO},
    {"g_redTeam", "Krellan", CVF_SAVE | CVF_SERVERINFO},
    {"g_blueTeam", "Tolmari", CVF_SAVE | CVF_SERVERINFO},
    {"color1", "4", SAVED_USERINFO},
    {"color2", "5", SAVED_USERINFO},
    {"handicap", "100", SAVED_USERINFO},
    {"teamtask", "0", CVF_USERINFO},
    {"sex", "male", SAVED_USERINFO},
    {"cl_anonymous", "0", SAVED_USERINFO},
    {"password", "", CVF_USERINFO},
    {"cg_predictItems", "1", SAVED_USERINFO},
    {"cg_viewsize", "100", CVF_SAVE},

    {"cl_master", "", 0, &clientCvars.master},
    {"cl_motdServer", "", 0, &clientCvars.motdServer},
    {"protocolFakeTo", "0", CVF_TRANSIENT, &clientCvars.protocolFakeTo},
    {"nextdemo", ""},
    {"ui_recordSPDemo", "0"},
    {"com_errorMessage", ""},
    {"cl_currentServerAddress", ""},
    {"cl_downloadName", ""},
    {"cl_downloadSize", ""},
    {"cl_downloadCount", ""},
    {"cl_downloadTime", ""},
    {"cl_downloadMotd", ""},
};

void CL_RegisterCvars()
{
    // The names bind to the members of cvarRow_t by position, so reordering the struct means
    // reordering them here.
    for (const auto& [name, defaultValue, flags, record] : CVAR_ROWS) {
        cvarRecord_t* const registered = Cvar_Get(name, defaultValue, flags);
        if (record)
            *record = registered;
    }
    CM_RegisterCvars();
}
