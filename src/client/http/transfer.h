// The one HTTP transfer, as the files of this folder share it.
//
// A blocking transfer runs on a multi handle too, with events and the screen served between libcurl's steps. So nothing
// that ends a transfer can run inside a callback, and an error raised in one is held until libcurl has returned.
#pragma once

#include "client/http/download.h"
#include "core/cvar.h"
#include "filesystem/handle.h"
#include "filesystem/paths.h"

#include <curl/curl.h>
#include <exception>

struct httpTransfer_t {
    dlActivity_t activity;
    bool forConnection; // begun in CONN_CONNECTED
    CURL* easy;
    CURLM* multi;

    osPath_t fileName;           // from the map's name, until a header gives another
    osPath_t packPath, tempPath; // from the home root; set with the file
    fsHandle_t file;             // 0 until the first data
    fixedText_t<128> motd;
    fixedText_t<MAX_STRING_CHARS> errorText; // the first error; empty while all is well

    bool progressed; // libcurl has new figures
    std::exception_ptr raised;
};

inline httpTransfer_t transfer;

struct downloadCvars_t {
    cvarRecord_t *verbose, *source, *showProgress, *showMotd, *useBaseGame;
};

// Defined once, in download.cpp: as an inline variable, the 32-bit Windows compiler gave the copy in the file that
// fills it a larger size and alignment than the copies in the files that only read it, and the linker keeps any one of
// them.
extern downloadCvars_t dlCvars;

// Only the first counts.
PRINTF_LIKE(1) void DL_Fail(const char* format, ...);

// Gives the easy handle its four callbacks.
void DL_SetCallbacks();
