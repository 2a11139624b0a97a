// Any bytes as a script file, whose shader "a" is then drawn on a model and on a picture.
#include "tests/fuzz/renderer_fuzz.h"

// Installs each input as a script, registers shader "a" from it and draws that on a box model and
// then as a flat picture. Every seed therefore defines an "a", and together they spread many
// different keywords over a few short scripts. runRendererOn() puts the file in place before it
// initialises the shaders again, and catches a drop error from any of the calls.
static std::vector<bytes_t> setUp(testEngine_t& engine)
{
    engine.putFile("box.md3", writeMd3(growingBoxModel()));
    startFuzzedRenderer(engine, "+set r_ignoreFastPath 0 +set r_detailtextures 0");
    return {
        toBytes("a\n{\ncull none\nsort 5\npolygonOffset\nclampTime 2\nnomipmaps\ndeformVertexes wave 9 sin 0 1 0 1\n"
                "deformVertexes move 1 2 3 square 0 1 0 1\ndeformVertexes bulge 1 2 3\n{\nmap $lightmap\nrgbGen "
                "identity\n}\n{\nanimMap 5 box.tga wall.tga\nblendfunc filter\ntcMod scroll 1 2\ntcMod turb 1 2 3 4\n"
                "tcMod stretch triangle 1 1 0 1\ntcMod transform 1 0 0 1 0 0\n}\n}\nb { { map \"curve.tga\" } }"),
        toBytes("// remark\na {\nskyparms box 100 -\nsurfaceParm fog\nfogParms ( 1 0 0 ) 9\nvkmap_sun 1 1 1 9 9 9\n"
                "{ clampmap box.tga\nblendfunc GL_ONE GL_SRC_ALPHA depthwrite alphaFunc GT0 depthfunc equal\n"
                "rgbGen const ( 1 1 1 ) alphaGen portal 9\ntcGen vector ( 1 0 0 ) ( 0 1 0 )\n} /* remark */ }"),
        toBytes(
            "a { portal entityMergable deformVertexes autosprite\ndeformVertexes autosprite2\ndeformVertexes text1\n"
            "{ map box.tga rgbGen lightingDiffuse alphaGen lightingSpecular tcGen environment tcMod rotate 9\n}\n"
            "{ map $whiteimage detail } { videoMap x } }"),
        toBytes(
            "a { deformVertexes normal 1 1\ndeformVertexes projectionShadow\n{ map box.tga rgbGen wave noise 0 1 0 1 "
            "alphaGen wave sawtooth 0 1 0 1\ntcMod scale 2 2\ntcMod entityTranslate\n} }"),
    };
}

static void run(testEngine_t& engine, std::span<const uint8_t> input)
{
    // Lengths divisible by four draw with vertex lighting: 400 bytes turn it on, 401 turn it off.
    // It is set before runRendererOn(), so a restart there already sees the new value.
    Cvar_SetForced("r_vertexLight", input.size() % 4 == 0 ? "1" : "0");
    runRendererOn(engine, "scripts/a.shader", input, [](const testRenderer_t& re) {
        sceneEntity_t box = testEntity(re->RE_RegisterModel("box.md3"), {50, 0, 0});
        box.shader = re->RE_RegisterShaderMipmapped("a");
        drawAlone(re, box);
        // The same handle goes through the 2D path in a frame of its own, with no scene around it.
        // A drop error while drawing the box skips this.
        re.frame([&] { re->RE_DrawStretchedPic(0, 0, 9, 9, 0, 0, 1, 1, box.shader); });
    });
}

FUZZ_TARGET(shader_script, setUp, run);
