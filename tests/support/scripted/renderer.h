// The renderer without the client: started through its two tables, on the real engine and the scripted GL layer.
#pragma once

#include "renderer/api.h"
#include "tests/support/scripted/engine.h"
#include "tests/support/scripted/gl_device.h"

// The engine's own services. Only the cinematics are missing: none plays unless a test replaces those slots.
rendererImports_t testRendererImports();

// A whole-window view from the origin along +x, 90 degrees each way.
sceneView_t testView(int32_t viewFlags = 0);

// A model entity with unturned axes.
sceneEntity_t testEntity(rhandle_t model, const vec3f_t& origin);

// Needs a booted engine.
class testRenderer_t {
public:
    explicit testRenderer_t(const rendererImports_t& imports = testRendererImports());
    ~testRenderer_t() { exports.RE_Shutdown(true); }
    testRenderer_t(const testRenderer_t&) = delete;
    testRenderer_t& operator=(const testRenderer_t&) = delete;

    const rendererExports_t* operator->() const { return &exports; }

    // As at a map change: the window stays, the hunk is cleared, latched cvars take effect, and every handle is void.
    void restart();

    // Begins a frame, lets the action fill it, and returns when the back end has finished it.
    void frame(const std::function<void()>& fill = [] {}) const;

    glDriverConfig_t config;

private:
    rendererExports_t exports;
};
