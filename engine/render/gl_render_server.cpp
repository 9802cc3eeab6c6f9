#include "engine/render/gl_render_server.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/log.h"
#include "engine/render/gl_flavour.h"
#include "engine/render/program_cache.h"

namespace engine {

namespace {

// The attribute locations are fixed here because create sets up the vertex layout by number.
// Colour and fog arrive as normalised bytes, so the shaders see them as 0 to 1.
const char* kVertexShader = R"(#version 300 es
uniform mat4 u_matrix;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_fog;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_fog;
void main() {
    gl_Position = u_matrix * vec4(a_position, 1.0);
    v_uv = a_uv;
    v_color = a_color;
    v_fog = a_fog;
}
)";

// Textures hold premultiplied colour; the vertex colour is straight and premultiplied here. Fog
// pulls alpha-blended colour towards the fog colour and fades additive glow out.
// Textured batches read the sprite's texel, except for solid vertices (u below 0: interface panels
// among glyphs, white sprites among pictures), whose pixels skip the read; plain batches (every
// vertex solid) have no texture at all. Both flavours come from this one body. The read names its
// level: there are no mipmaps, and a texture read under a branch has no derivatives to pick one.
const char* kBatchFragmentBody = R"(
precision highp float;
#ifdef TEXTURED
uniform sampler2D u_texture;
in vec2 v_uv;
#endif
uniform float u_additive;
in vec4 v_color;
in vec4 v_fog;
out vec4 o_color;
void main() {
    vec4 c = vec4(v_color.rgb * v_color.a, v_color.a);
#ifdef TEXTURED
    if (v_uv.x >= 0.0) c = textureLod(u_texture, v_uv, 0.0) * c;
#endif
    if (u_additive > 0.5)
        c.rgb *= 1.0 - v_fog.a;
    else
        c.rgb = mix(c.rgb, v_fog.rgb * c.a, v_fog.a);
    o_color = c;
}
)";
const std::string kFragmentShader = std::string("#version 300 es\n#define TEXTURED") + kBatchFragmentBody;
const std::string kPlainFragmentShader = std::string("#version 300 es") + kBatchFragmentBody;

// A triangle over the whole target; the blur averages the 3 × 3 texels around each one.
const char* kImageVertexShader = R"(#version 300 es
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// With u_box below 0.5 this is a plain copy, used to stretch the blurred image back over the
// frame. Samples beyond the border repeat the edge texel, since makeTexture clamps both axes.
const char* kImageFragmentShader = R"(#version 300 es
precision highp float;
uniform sampler2D u_texture;
uniform vec2 u_texel;
uniform float u_box;
in vec2 v_uv;
out vec4 o_color;
void main() {
    if (u_box < 0.5) {
        o_color = texture(u_texture, v_uv);
        return;
    }
    vec4 sum = vec4(0.0);
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            sum += texture(u_texture, v_uv + vec2(float(x), float(y)) * u_texel);
    o_color = sum / 9.0;
}
)";

// Returns 0 and fills error on failure, with the shader already deleted, so the caller has nothing
// to release.
GLuint compile(GLenum type, const char* source, std::string& error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint link(const char* vs, const char* fs, bool retrievable, std::string& error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    // So that the linked program can be kept on disk for the next start (where there is a disk: WebGL
    // has no program binaries and refuses the hint).
    if (retrievable) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(program);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("program does not link: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// The program `name` as kept on disk from an earlier start, or compiled and then kept.
GLuint keptProgram(const ProgramCache& cache, const char* name, const char* vs, const char* fs, int& kept,
                   std::string& error) {
    if (cache.folder().empty()) return link(vs, fs, false, error);
    const std::string key = ProgramCache::keyOf(vs, fs);
    if (GLuint program = cache.load(name, key)) {
        ++kept;
        return program;
    }
    GLuint program = link(vs, fs, true, error);
    if (program) cache.store(name, key, program);
    return program;
}

// Leaves the new texture bound. Null pixels reserve storage without filling it, which the blur
// targets use. The linear minifying filter is required: the GL default expects mipmaps, and
// without them the texture would be incomplete.
GLuint makeTexture(int width, int height, const void* pixels) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return tex;
}

} // namespace

struct GlRenderServer::State {
    // The program that draws batches, with the texture and plain.
    struct BatchProgram {
        GLuint id = 0;
        GLint uMatrix = -1, uTexture = -1, uAdditive = -1;
    };
    BatchProgram textured, plain;
    GLuint imageProgram = 0;
    GLint uImageTexture = -1, uTexel = -1, uBox = -1;
    // The frame's geometry goes into one of a few buffer sets in turn; a set is written again only
    // once the GPU has finished the frame that used it (its fence), so at most kFramesInFlight
    // frames are ever queued and writing never waits on the frame being drawn.
    static constexpr int kFramesInFlight = 2;
    struct FrameBuffers {
        GLuint vao = 0, vbo = 0, ibo = 0;
        size_t vboCapacity = 0, iboCapacity = 0;
        GLsync fence = nullptr;
    };
    FrameBuffers frames[kFramesInFlight];
    long frameSerial = 0;
    GLuint emptyVao = 0;
    std::vector<GLuint> pages;
    struct ImageTexture {
        GLuint texture = 0;
        uint64_t version = 0;
        // Kept for comparison and not read through, so it may outlive the buffer it pointed to.
        const uint8_t* pixels = nullptr;
        int width = 0, height = 0;
        long lastUsed = 0;
    };
    std::unordered_map<const CpuImage*, ImageTexture> images;
    std::vector<uint8_t> scratch;
    // Blur targets: two images of the blur size and their framebuffers.
    GLuint blurTex[2] = {0, 0}, blurFbo[2] = {0, 0};
    int blurW = 0, blurH = 0;
    int width = 0, height = 0;
    int originX = 0, originY = 0; // the frame's corner on the surface
    bool drewFrame = false;
    // Timer queries of the last frames, as a ring: a frame's query is read back a few frames later,
    // once the GPU has got there, so reading never stalls.
    static constexpr int kTimers = 4;
    bool gpuTimer = false;
    GLuint timers[kTimers] = {};
    long timerBegun = 0, timerRead = 0;
    bool fencesGuardBuffers = glflavour::fencesGuardFrameBuffers();
    long framesBetweenErrorChecks = glflavour::framesBetweenErrorChecks();

    // Blur images of `w` × `h` (made again when the size changes).
    void useBlurSize(int w, int h) {
        if (w == blurW && h == blurH && blurTex[0]) return;
        glDeleteTextures(2, blurTex);
        glDeleteFramebuffers(2, blurFbo);
        glGenFramebuffers(2, blurFbo);
        for (int i = 0; i < 2; ++i) {
            blurTex[i] = makeTexture(w, h, nullptr);
            glBindFramebuffer(GL_FRAMEBUFFER, blurFbo[i]);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, blurTex[i], 0);
        }
        blurW = w;
        blurH = h;
    }

    ~State() {
        if (textured.id) glDeleteProgram(textured.id);
        if (plain.id) glDeleteProgram(plain.id);
        if (imageProgram) glDeleteProgram(imageProgram);
        for (FrameBuffers& f : frames) {
            if (f.fence) glDeleteSync(f.fence);
            if (f.vbo) glDeleteBuffers(1, &f.vbo);
            if (f.ibo) glDeleteBuffers(1, &f.ibo);
            if (f.vao) glDeleteVertexArrays(1, &f.vao);
        }
        if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
        if (!pages.empty()) glDeleteTextures(static_cast<GLsizei>(pages.size()), pages.data());
        for (auto& [image, t] : images)
            glDeleteTextures(1, &t.texture);
        glDeleteTextures(2, blurTex);
        glDeleteFramebuffers(2, blurFbo);
        if (gpuTimer) glDeleteQueries(kTimers, timers);
    }
};

// Makes no GL calls. Everything that can fail is in create, which can report it.
GlRenderServer::GlRenderServer() : m_state(std::make_unique<State>()) {}
GlRenderServer::~GlRenderServer() = default;

std::unique_ptr<GlRenderServer> GlRenderServer::create(std::string& error,
                                                       const std::filesystem::path& programFolder) {
    if (epoxy_gl_version() < 30) {
        error = "the GL context is older than OpenGL ES 3.0";
        return nullptr;
    }
    std::unique_ptr<GlRenderServer> server(new GlRenderServer());
    State& s = *server->m_state;
    const ProgramCache cache(programFolder);
    int& kept = server->m_programsFromDisk;
    for (auto [program, name, fragment] : {std::tuple{&s.textured, "textured", kFragmentShader.c_str()},
                                           std::tuple{&s.plain, "plain", kPlainFragmentShader.c_str()}}) {
        program->id = keptProgram(cache, name, kVertexShader, fragment, kept, error);
        if (!program->id) return nullptr;
        program->uMatrix = glGetUniformLocation(program->id, "u_matrix");
        program->uTexture = glGetUniformLocation(program->id, "u_texture");
        program->uAdditive = glGetUniformLocation(program->id, "u_additive");
    }
    s.imageProgram = keptProgram(cache, "image", kImageVertexShader, kImageFragmentShader, kept, error);
    if (!s.imageProgram) return nullptr;
    s.uImageTexture = glGetUniformLocation(s.imageProgram, "u_texture");
    s.uTexel = glGetUniformLocation(s.imageProgram, "u_texel");
    s.uBox = glGetUniformLocation(s.imageProgram, "u_box");

    glGenVertexArrays(1, &s.emptyVao);
    for (State::FrameBuffers& f : s.frames) {
        glGenVertexArrays(1, &f.vao);
        glGenBuffers(1, &f.vbo);
        glGenBuffers(1, &f.ibo);
        glBindVertexArray(f.vao);
        glBindBuffer(GL_ARRAY_BUFFER, f.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, f.ibo);
        const auto stride = static_cast<GLsizei>(sizeof(DrawVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(DrawVertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(DrawVertex, u)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(DrawVertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(DrawVertex, fog)));
    }
    glBindVertexArray(0);

    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    server->m_device = renderer ? renderer : "unknown";
    s.images.reserve(64);
    if (epoxy_has_gl_extension("GL_EXT_disjoint_timer_query")) {
        glGenQueries(State::kTimers, s.timers);
        s.gpuTimer = true;
    }
    if (glGetError() != GL_NO_ERROR) {
        error = "the GL context refused to set up the drawing state";
        return nullptr;
    }
    return server;
}

void GlRenderServer::finish() {
    glFinish();
}

void GlRenderServer::flush() {
    glFlush();
}

bool GlRenderServer::hasGpuTimer() const {
    return m_state->gpuTimer;
}

bool GlRenderServer::takeGpuFrameMilliseconds(float& ms) {
    State& s = *m_state;
    if (!s.gpuTimer || s.timerRead == s.timerBegun) return false;
    const GLuint query = s.timers[s.timerRead % State::kTimers];
    GLuint available = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT_AVAILABLE, &available);
    if (!available) return false;
    GLuint64 nanoseconds = 0;
    glGetQueryObjectui64vEXT(query, GL_QUERY_RESULT, &nanoseconds);
    ++s.timerRead;
    // A disjoint event (a clock change, a power state) makes the figure meaningless.
    GLint disjoint = 0;
    glGetIntegerv(GL_GPU_DISJOINT_EXT, &disjoint);
    if (disjoint) return false;
    ms = static_cast<float>(static_cast<double>(nanoseconds) / 1e6);
    return true;
}

void GlRenderServer::draw(const DrawList& list) {
    State& s = *m_state;
    int uploads = 0;
    s.width = std::max(1, list.width);
    s.height = std::max(1, list.height);

    // Pictures the atlas placed since the last frame, each into its rectangle of a page. A new
    // page gets storage but no pixels: only placed pictures and their borders are ever sampled.
    while (s.pages.size() < m_atlas.pageCount())
        s.pages.push_back(makeTexture(SpriteAtlas::kPageSize, SpriteAtlas::kPageSize, nullptr));
    uint64_t pagesTouched = 0; // counted once per page a frame (pages past 64 count each picture)
    for (const SpriteAtlas::Upload& u : m_atlas.uploads()) {
        glBindTexture(GL_TEXTURE_2D, s.pages[u.page]);
        glTexSubImage2D(GL_TEXTURE_2D, 0, u.x, u.y, u.width, u.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        m_atlas.stagedPixels() + u.offset);
        const uint64_t bit = u.page < 64 ? uint64_t{1} << u.page : 0;
        if (!(pagesTouched & bit)) ++uploads;
        pagesTouched |= bit;
    }
    m_atlas.clearUploads();
    m_stats.totalAtlasUploads += uploads;
    // Interface images, premultiplied on the way up; only when their version moved.
    const long frame = m_stats.frames;
    for (const DrawBatch& b : list.batches) {
        const CpuImage* image = b.texture.image;
        if (!image) continue;
        auto [it, fresh] = s.images.try_emplace(image);
        State::ImageTexture& t = it->second;
        t.lastUsed = frame;
        // The pixel buffer's address too: a new image may take the place of a released one.
        if (!fresh && t.version == image->version && t.width == image->width && t.height == image->height &&
            t.pixels == image->rgba.data())
            continue;
        const size_t bytes = static_cast<size_t>(image->width) * image->height * 4;
        s.scratch.resize(bytes);
        for (size_t i = 0; i < bytes; i += 4) {
            const unsigned a = image->rgba[i + 3];
            s.scratch[i] = static_cast<uint8_t>((image->rgba[i] * a + 127) / 255);
            s.scratch[i + 1] = static_cast<uint8_t>((image->rgba[i + 1] * a + 127) / 255);
            s.scratch[i + 2] = static_cast<uint8_t>((image->rgba[i + 2] * a + 127) / 255);
            s.scratch[i + 3] = static_cast<uint8_t>(a);
        }
        if (t.texture && t.width == image->width && t.height == image->height) {
            glBindTexture(GL_TEXTURE_2D, t.texture);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image->width, image->height, GL_RGBA, GL_UNSIGNED_BYTE,
                            s.scratch.data());
        } else {
            if (t.texture) glDeleteTextures(1, &t.texture);
            t.texture = makeTexture(image->width, image->height, s.scratch.data());
        }
        t.version = image->version;
        t.pixels = image->rgba.data();
        t.width = image->width;
        t.height = image->height;
        ++uploads;
    }
    // Images no batch has used for a while are let go.
    if (frame % 600 == 0) {
        for (auto it = s.images.begin(); it != s.images.end();) {
            if (frame - it->second.lastUsed > 600) {
                glDeleteTextures(1, &it->second.texture);
                it = s.images.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Geometry of the whole frame in one upload, into the buffers of the frame before last once the
    // GPU is done with them.
    State::FrameBuffers& fb = s.frames[s.frameSerial % State::kFramesInFlight];
    if (fb.fence) {
        glClientWaitSync(fb.fence, GL_SYNC_FLUSH_COMMANDS_BIT, 2'000'000'000);
        glDeleteSync(fb.fence);
        fb.fence = nullptr;
    }
    glBindVertexArray(fb.vao);
    glBindBuffer(GL_ARRAY_BUFFER, fb.vbo);
    const size_t vbytes = list.vertices.size() * sizeof(DrawVertex);
    if (vbytes > fb.vboCapacity) {
        fb.vboCapacity = std::max(vbytes, fb.vboCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(fb.vboCapacity), nullptr, GL_STREAM_DRAW);
    }
    if (vbytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), list.vertices.data());
    const size_t ibytes = list.indices.size() * sizeof(uint32_t);
    if (ibytes > fb.iboCapacity) {
        fb.iboCapacity = std::max(ibytes, fb.iboCapacity * 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(fb.iboCapacity), nullptr,
                     GL_STREAM_DRAW);
    }
    if (ibytes)
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), list.indices.data());

    // One timer per frame; when all are still out on the GPU this frame goes untimed.
    const bool timed = s.gpuTimer && s.timerBegun - s.timerRead < State::kTimers;
    if (timed) glBeginQuery(GL_TIME_ELAPSED_EXT, s.timers[s.timerBegun % State::kTimers]);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A letterboxed frame: the margins take their colour, and nothing drawn leaves the frame.
    const int ox = s.originX = std::max(0, list.frameX), oy = s.originY = std::max(0, list.frameY);
    const bool boxed = list.surfaceWidth > 0 && list.surfaceHeight > 0 &&
                       (ox > 0 || oy > 0 || list.surfaceWidth > s.width || list.surfaceHeight > s.height);
    // World passes seen only through a blur are drawn straight into its first image, at its size.
    const DrawPass* smallBlur = list.passes.empty() || !list.passes.front().drawnSmall ? nullptr : [&] {
        for (const DrawPass& p : list.passes)
            if (p.kind == DrawPass::Kind::Blur && !p.covered) return &p;
        return static_cast<const DrawPass*>(nullptr);
    }();
    // Set once the frame's own clear is done: that one keeps to the letterbox's frame.
    bool small = false;
    auto unclipped = [&] {
        if (!boxed || small) {
            glDisable(GL_SCISSOR_TEST);
            return;
        }
        glEnable(GL_SCISSOR_TEST);
        glScissor(ox, oy, s.width, s.height);
    };
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    if (boxed) {
        glViewport(0, 0, list.surfaceWidth, list.surfaceHeight);
        glClearColor(list.marginColor[0], list.marginColor[1], list.marginColor[2], 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glViewport(ox, oy, s.width, s.height);
    unclipped();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (smallBlur) {
        small = true;
        s.useBlurSize(smallBlur->blurWidth, smallBlur->blurHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, s.blurFbo[0]);
        glViewport(0, 0, s.blurW, s.blurH);
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glEnable(GL_BLEND);
    glUseProgram(s.textured.id);
    glUniform1i(s.textured.uTexture, 0);
    glActiveTexture(GL_TEXTURE0);

    int calls = 0;
    bool blending = true;
    // The program in use, and the pass whose matrix it holds; a program takes the matrix when it
    // first draws in a pass.
    const State::BatchProgram* program = &s.textured;
    const DrawPass* matrixOf[2] = {nullptr, nullptr};
    for (const DrawPass& pass : list.passes) {
        if (pass.covered && pass.kind == DrawPass::Kind::Blur) continue;
        if (pass.kind == DrawPass::Kind::Blur) {
            const int w = pass.blurWidth, h = pass.blurHeight;
            glDisable(GL_BLEND);
            glDisable(GL_SCISSOR_TEST);
            if (small) {
                // The passes before were drawn into the first image already.
                small = false;
            } else {
                s.useBlurSize(w, h);
                // The frame so far, down-scaled into the first image.
                glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.blurFbo[0]);
                glBlitFramebuffer(ox, oy, ox + s.width, oy + s.height, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                                  GL_LINEAR);
                ++calls;
            }
            glUseProgram(s.imageProgram);
            glUniform1i(s.uImageTexture, 0);
            glBindVertexArray(s.emptyVao);
            glViewport(0, 0, w, h);
            glUniform2f(s.uTexel, 1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h));
            glUniform1f(s.uBox, 1);
            int current = 0;
            for (int i = 0; i < pass.blurIterations; ++i) {
                glBindFramebuffer(GL_FRAMEBUFFER, s.blurFbo[1 - current]);
                glBindTexture(GL_TEXTURE_2D, s.blurTex[current]);
                glDrawArrays(GL_TRIANGLES, 0, 3);
                ++calls;
                current = 1 - current;
            }
            // Back over the whole frame.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(ox, oy, s.width, s.height);
            unclipped();
            glUniform1f(s.uBox, 0);
            glBindTexture(GL_TEXTURE_2D, s.blurTex[current]);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++calls;
            glUseProgram(program->id);
            glBindVertexArray(fb.vao);
            glEnable(GL_BLEND);
            blending = true;
            continue;
        }
        if (pass.kind == DrawPass::Kind::World && pass.clearsColor && !pass.covered) {
            unclipped();
            glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        for (uint32_t i = 0; i < pass.batchCount; ++i) {
            const DrawBatch& b = list.batches[pass.firstBatch + i];
            if (b.indexCount == 0) continue;
            const State::BatchProgram* wanted = b.plain ? &s.plain : &s.textured;
            if (wanted != program) {
                program = wanted;
                glUseProgram(program->id);
            }
            if (const DrawPass*& held = matrixOf[b.plain ? 1 : 0]; held != &pass) {
                glUniformMatrix4fv(program->uMatrix, 1, GL_FALSE, pass.viewProjection.m);
                held = &pass;
            }
            GLuint tex = 0;
            if (b.texture.image) {
                auto it = s.images.find(b.texture.image);
                if (it != s.images.end()) tex = it->second.texture;
            } else if (b.texture.page < s.pages.size()) {
                tex = s.pages[b.texture.page];
            }
            glBindTexture(GL_TEXTURE_2D, tex);
            if (b.opaque != !blending) {
                blending = !b.opaque;
                if (blending)
                    glEnable(GL_BLEND);
                else
                    glDisable(GL_BLEND);
            }
            if (b.blend == BlendMode::Additive) {
                glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
                glUniform1f(program->uAdditive, 1);
            } else {
                glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                glUniform1f(program->uAdditive, 0);
            }
            if (b.clip) {
                glEnable(GL_SCISSOR_TEST);
                if (small) {
                    const float kx = static_cast<float>(s.blurW) / static_cast<float>(s.width);
                    const float ky = static_cast<float>(s.blurH) / static_cast<float>(s.height);
                    glScissor(static_cast<GLint>(std::floor(static_cast<float>(b.clipRect[0]) * kx)),
                              static_cast<GLint>(std::floor(static_cast<float>(b.clipRect[1]) * ky)),
                              static_cast<GLsizei>(std::ceil(static_cast<float>(b.clipRect[2]) * kx)),
                              static_cast<GLsizei>(std::ceil(static_cast<float>(b.clipRect[3]) * ky)));
                } else {
                    glScissor(ox + b.clipRect[0], oy + b.clipRect[1], b.clipRect[2], b.clipRect[3]);
                }
            } else {
                unclipped();
            }
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
            ++calls;
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    if (timed) {
        glEndQuery(GL_TIME_ELAPSED_EXT);
        ++s.timerBegun;
    }
    if (s.fencesGuardBuffers) fb.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    ++s.frameSerial;
    s.drewFrame = true;

    ++m_stats.frames;
    m_stats.drawCalls = calls;
    m_stats.uploads = uploads;
    m_stats.totalUploads += uploads;
    m_stats.vertices = static_cast<int>(list.vertices.size());
    if (s.frameSerial % s.framesBetweenErrorChecks != 0) return;
    if (GLenum err = glGetError(); err != GL_NO_ERROR) {
        static bool logged = false;
        if (!logged) Log::error("GL error " + std::to_string(err) + " while drawing a frame");
        logged = true;
    }
}

bool GlRenderServer::readPixels(CpuImage& out) {
    State& s = *m_state;
    if (!s.drewFrame) return false;
    out.width = s.width;
    out.height = s.height;
    const size_t rowBytes = static_cast<size_t>(s.width) * 4;
    out.rgba.resize(rowBytes * s.height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(s.originX, s.originY, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    // GL reads rows from the bottom.
    s.scratch.resize(rowBytes);
    for (int y = 0; y < s.height / 2; ++y) {
        uint8_t* a = out.rgba.data() + static_cast<size_t>(y) * rowBytes;
        uint8_t* b = out.rgba.data() + static_cast<size_t>(s.height - 1 - y) * rowBytes;
        std::copy(a, a + rowBytes, s.scratch.data());
        std::copy(b, b + rowBytes, a);
        std::copy(s.scratch.data(), s.scratch.data() + rowBytes, b);
    }
    for (size_t i = 3; i < out.rgba.size(); i += 4)
        out.rgba[i] = 255;
    ++out.version;
    return glGetError() == GL_NO_ERROR;
}

} // namespace engine
