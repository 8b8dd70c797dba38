/*
 * Draws a scene with OpenGL into an offscreen multisampled framebuffer, resolves it to a
 * single-sampled copy, and then shows that copy in the window or reads it back. Render fills a
 * DrawList from the scene, draws meshes, then particles, then the UI, and ends with the resolve;
 * Present and ReadPixels work from the resolved copy, so they need an earlier Render. Meshes are
 * uploaded the first time a batch needs them and again when their version changes, while textures
 * arrive through UploadTexture or are rendered from a tree of objects by SnapshotTree. The GL
 * objects live in Impl, and the calls here need the same GL context current. The drawing methods
 * share GL state, so each puts back the depth mask and blending it changed before the next one
 * runs.
 */
#include "engine/Render/GLRenderer.h"

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Core/Debug.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Math/Mathf.h"
#include "engine/Math/Matrix4x4.h"
#include "engine/Math/Quaternion.h"
#include "engine/Render/Camera.h"
#include "engine/Render/DrawList.h"
#include "engine/Render/Light.h"
#include "engine/Render/Mesh.h"
#include "engine/Render/Screen.h"
#include "engine/Render/UiDrawList.h"
#include "engine/UI/GlyphAtlas.h"

namespace Engine {

namespace {

// Desktop GL 3.3 core, or OpenGL ES 3.0 (WebGL 2) in the browser; the bodies below use only
// what both languages share (explicit attribute locations, texture(), precision lines).
#if defined(__EMSCRIPTEN__)
constexpr const char* kVersion = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
// The version directive has to come before any other shader text, which is why it is a separate
// string placed ahead of each body: the raw strings below begin with a line break.
constexpr const char* kVersion = "#version 330 core\nprecision highp float;\n";
#endif

// Locations 0 to 2 advance per vertex and 3 to 9 per instance, matching the pointers set in Upload
// and DrawMeshes. The cofactor matrix keeps normals square to stretched faces: with a scale of (2,
// 1, 1) its diagonal is (1, 2, 2), so the normal (1, 1, 0) becomes (1, 2, 0). Its length is no
// longer one, so the fragment shader normalizes it.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aEmission;
layout(location = 9) in vec4 aSurface;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmission;
out vec2 vSurface;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    mat3 m = mat3(model);
    // The cofactor matrix turns normals as the inverse transpose does, without dividing.
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    vWorld = world.xyz;
    vNormal = cof * aNormal;
    vUv = aUv;
    vColor = aColor;
    vEmission = aEmission.rgb;
    vSurface = aSurface.xy;
    gl_Position = uViewProj * world;
}
)";

// Textures are stored premultiplied, so the sample is divided by its alpha before it tints the
// straight-alpha colour. Wrapped light gives 1 for a face towards the sun, 0.45 / 1.45 = 0.31 for
// one edge-on, and reaches 0 at a cosine of -0.45. SoftClip leaves values up to 0.8 alone and
// squeezes the rest below 1: an input of 1.0 gives 0.8 + 0.2 * (1 - 1/e), about 0.93. A normal of
// zero length, as Upload writes when a mesh has none, is taken as pointing up.
constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
in vec2 vSurface;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform sampler2D uTexture;
uniform float uUseTexture;
layout(location = 0) out vec4 fragColor;
// Bright sums (a glow over a lit face) bend towards white instead of clipping, so a highlighted
// piece keeps its warm tint.
vec3 SoftClip(vec3 c) {
    vec3 over = max(c - vec3(0.8), vec3(0.0));
    return min(c, vec3(0.8)) + 0.2 * (vec3(1.0) - exp(-over / 0.2));
}
void main() {
    vec3 n = vNormal;
    n = dot(n, n) > 1e-8 ? normalize(n) : vec3(0.0, 1.0, 0.0);
    if (!gl_FrontFacing) n = -n;
    vec3 l = -uLightDir;
    float ndl = dot(n, l);
    // Wrapped light: faces turned from the sun keep some of it, so the shade side stays soft.
    float diffuse = clamp((ndl + 0.45) / 1.45, 0.0, 1.0);
    // A sky above and a warm bounce below: upward faces a little brighter than the sides.
    float hemi = 0.88 + 0.12 * n.y;
    vec4 base = vColor;
    if (uUseTexture > 0.5) {
        vec4 t = texture(uTexture, vUv);
        base *= vec4(t.a > 0.0 ? t.rgb / t.a : t.rgb, t.a);
    }
    float gloss = vSurface.x;
    float metal = vSurface.y;
    vec3 v = normalize(uEye - vWorld);
    vec3 h = normalize(l + v);
    float specular = pow(max(dot(n, h), 0.0), mix(4.0, 48.0, gloss)) * gloss * mix(0.15, 0.6, metal) * step(0.0, ndl);
    vec3 specColor = mix(vec3(1.0), base.rgb, metal * 0.5) * uLightColor;
    // Shiny surfaces mirror a bright sky above and the darker ground below: what makes metal
    // read as metal on flat low-poly faces that rarely catch the sun's highlight.
    vec3 r = reflect(-v, n);
    vec3 env = mix(uAmbient * 0.9, vec3(1.0), smoothstep(-0.4, 0.5, r.y));
    float mirror = gloss * mix(0.06, 0.85, metal);
    vec3 lit = base.rgb * (uAmbient * hemi + uLightColor * diffuse) * (1.0 - 0.45 * metal);
    lit = mix(lit, env * mix(vec3(1.0), base.rgb, 0.5 * metal), mirror);
    fragColor = vec4(SoftClip(lit + specColor * specular + vEmission), base.a);
}
)";

// The square is spanned by the camera's right and up vectors, so it faces the viewer. Corners are
// at plus and minus 0.5, which makes the size a full edge length: size 2 reaches one unit to each
// side. Doubling the corner gives the fragment shader a range of -1 to 1.
constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec3 p = aCentreSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * aCentreSize.w;
    vCorner = aCorner * 2.0;
    vColor = aColor;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// Alpha is full up to half the radius and falls to zero at the rim; three quarters of the way out
// it is halved. Nearly invisible fragments are discarded, which also drops the corners of the
// square. The output is straight alpha, matching the blend function in DrawParticles.
constexpr const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    // A soft round dot rather than a hard square.
    float a = vColor.a * (1.0 - smoothstep(0.5, 1.0, length(vCorner)));
    if (a <= 0.004) discard;
    fragColor = vec4(vColor.rgb, a);
}
)";

// Passes the rectangle-local position and half size through, so that the fragment shader can work
// out the distance to the rounded edge. The same shader serves overlay and world-space batches;
// only uProj differs.
constexpr const char* kUiVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aHalf;
layout(location = 5) in vec2 aParams;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec2 vHalf;
out vec2 vParams;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vHalf = aHalf;
    vParams = aParams;
    gl_Position = uProj * vec4(aPosition, 1.0);
}
)";

// The second parameter picks the source: above 1.5 a glyph from the atlas, above 0.5 an image,
// otherwise a plain fill. The first is the corner radius, and at 0 the edge smoothing is skipped.
// For half size (50, 20) and radius 8, the centre has distance -12 - 8 = -20 and is fully covered,
// while the corner point has sqrt(128) - 8 = 3.3 and is cut away. All three branches write
// premultiplied colour, the image branch because its texture already is. Glyph coordinates arrive
// in atlas pixels and are divided by the atlas size here.
constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec2 vHalf;
in vec2 vParams;
uniform sampler2D uImage;
uniform sampler2D uAtlas;
uniform vec2 uAtlasSize;
layout(location = 0) out vec4 fragColor;
void main() {
    // Rounded rectangle by its signed distance, smoothed over about one pixel.
    float r = vParams.x;
    vec2 q = abs(vLocal) - (vHalf - vec2(r));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float aa = max(fwidth(d), 1e-4);
    float coverage = r > 0.0 ? clamp(0.5 - d / aa, 0.0, 1.0) : 1.0;
    vec4 c = vColor;
    if (vParams.y > 1.5) {
        float a = c.a * texture(uAtlas, vUv / uAtlasSize).r * coverage;
        fragColor = vec4(c.rgb * a, a);
    } else if (vParams.y > 0.5) {
        fragColor = texture(uImage, vUv) * vec4(c.rgb, 1.0) * (c.a * coverage);
    } else {
        float a = c.a * coverage;
        fragColor = vec4(c.rgb * a, a);
    }
}
)";

// What the sun and the sky give a frame.
struct Lighting {
    // The way the light travels, not the way to the sun; the mesh shader negates it. DrawMeshes
    // normalizes it, so its length does not matter.
    Vector3 direction{0.3f, -0.8f, 0.5f};
    Color color{1.0f, 0.97f, 0.9f, 1.0f};
    Color ambient = Light::kDefaultAmbient;
};

// Where a camera sits and what it sees, as the shaders take it.
struct View {
    // Projection times view, taking world-space column vectors to clip space.
    Matrix4x4 viewProj;
    Vector3 eye;
    Vector3 forward;
    Vector3 right;
    Vector3 up;
};

// Seen with no camera at all: a warm cream rather than black.
constexpr Color kNoCameraBackground{0.96f, 0.92f, 0.84f, 1.0f};

// Returns 0 and fills the error text with the driver's log when compilation fails; the failed
// shader is deleted here. On success the caller owns the shader.
GLuint Compile(GLenum type, const char* body, std::string& error) {
    const GLuint s = glCreateShader(type);
    // GL joins the two strings in this order, and the null length array means both are
    // zero-terminated.
    const char* parts[2] = {kVersion, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Builds a program from two shader bodies, or returns 0 with the reason in the error text. No path
// leaves a shader or a half-made program behind.
GLuint Link(const char* vertex, const char* fragment, std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL keeps it as long as the program needs it. From
    // here on the program is the one name left to free.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// With a buffer bound, GL reads these pointer arguments as byte offsets into it, so the number is
// dressed up as a pointer.
void* Offset(std::size_t bytes) { return reinterpret_cast<void*>(bytes); }

// The SetUniform overloads write to the program in use, so glUseProgram must have been called with
// the same program first. A name the linker dropped gives location -1, which GL silently ignores.
void SetUniform(GLuint program, const char* name, const Vector3& v) {
    glUniform3f(glGetUniformLocation(program, name), v.x, v.y, v.z);
}
// Sends only red, green and blue; the shaders declare their light colours as vec3.
void SetUniform(GLuint program, const char* name, const Color& c) {
    glUniform3f(glGetUniformLocation(program, name), c.r, c.g, c.b);
}
// GL_FALSE means no transposing, so the matrix has to be stored column by column.
void SetUniform(GLuint program, const char* name, const Matrix4x4& m) {
    glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, m.m);
}

// Colour and depth storage of one framebuffer, multisampled or not.
struct Target {
    GLuint fbo = 0;
    GLuint color = 0;  // renderbuffer
    GLuint depth = 0;  // renderbuffer (0 for a resolve target)
    int width = 0, height = 0;

    // Zeroing the names afterwards makes a second call harmless and lets Make start with it.
    void Release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteRenderbuffers(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        fbo = color = depth = 0;
        width = height = 0;
    }
    // Colour (and depth) renderbuffers of the size; false when the driver refuses the layout.
    bool Make(int w, int h, int samples, bool withDepth) {
        Release();
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        // A sample count of 0 gives ordinary single-sampled storage, so one call serves both the
        // drawn frame and its resolved copy.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        if (withDepth) {
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
        width = w;
        height = h;
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
};

}  // namespace

// Holds the GL objects together with the CPU lists that are refilled each frame, so their memory
// is reused. Its methods, the destructor included, issue GL calls and need the renderer's context
// current.
struct GLRenderer::Impl {
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        // The mesh version the buffers were filled from; Upload compares it to notice edits.
        std::uint32_t version = 0;
        // Weak on purpose: a shared pointer here would keep each uploaded mesh alive and
        // EvictMeshes would never find one to free.
        std::weak_ptr<const Mesh> owner;  // an entry whose mesh is gone is freed
    };
    struct GpuTexture {
        GLuint texture = 0;
        int width = 0, height = 0;
    };

    // Create puts the requested count here before Init, which then limits it to what the driver
    // offers.
    int samples = 4;
    GLuint meshProgram = 0, particleProgram = 0, uiProgram = 0;
    GLuint instanceBuffer = 0;
    GLuint particleVao = 0, particleCorners = 0, particleBuffer = 0;
    GLuint uiVao = 0, uiVertices = 0, uiIndices = 0;
    // One white texel, bound wherever a batch has no texture, so sampling it leaves the colour
    // unchanged.
    GLuint whiteTexture = 0;
    GLuint atlasTexture = 0;
    // The atlas version last sent to atlasTexture; UploadAtlas does nothing while it matches.
    std::uint64_t atlasVersion = 0;
    int atlasWidth = 0, atlasHeight = 0;
    Target frame;     // multisampled, drawn into
    Target resolved;  // single-sampled copy that is read and presented
    // Keyed by mesh id. Upload hands out pointers to the values, which stay valid when the map
    // grows but not once an entry is erased.
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    // Keyed by the ids that batches carry; the texture names here are owned and freed by
    // ReleaseTexture or the destructor.
    std::unordered_map<std::uint64_t, GpuTexture> textures;
    GlyphAtlas atlas;
    DrawList drawList;
    UiDrawList uiList;
    // Raised by the three drawing methods; Render zeroes it at the start and copies it to the
    // stats at the end.
    int drawCalls = 0;

    // GL ignores the name 0 in these delete calls, so this also cleans up after an Init that
    // stopped halfway.
    ~Impl() {
        for (auto& [id, m] : meshes) FreeMesh(m);
        for (auto& [id, t] : textures) glDeleteTextures(1, &t.texture);
        frame.Release();
        resolved.Release();
        const GLuint buffers[] = {instanceBuffer, particleCorners, particleBuffer, uiVertices, uiIndices};
        glDeleteBuffers(5, buffers);
        const GLuint arrays[] = {particleVao, uiVao};
        glDeleteVertexArrays(2, arrays);
        const GLuint tex[] = {whiteTexture, atlasTexture};
        glDeleteTextures(2, tex);
        glDeleteProgram(meshProgram);
        glDeleteProgram(particleProgram);
        glDeleteProgram(uiProgram);
    }

    // Resets the entry as well as deleting its buffers, so the old names cannot be deleted twice.
    static void FreeMesh(GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        m = GpuMesh{};
    }

    // Compiles the programs and makes the objects that do not depend on frame size. Frame storage
    // waits for EnsureFrame, and mesh buffers for Upload.
    bool Init(std::string& error) {
        meshProgram = Link(kMeshVertex, kMeshFragment, error);
        // Each program is tried only if the one before it linked, so the error text belongs to the
        // first failure and testing the last program covers all three.
        particleProgram = meshProgram ? Link(kParticleVertex, kParticleFragment, error) : 0;
        uiProgram = particleProgram ? Link(kUiVertex, kUiFragment, error) : 0;
        if (!uiProgram) return false;

        glUseProgram(meshProgram);
        // Sampler units are remembered by the program, so setting them once here is enough; the
        // program must be in use while they are set.
        glUniform1i(glGetUniformLocation(meshProgram, "uTexture"), 0);
        glUseProgram(uiProgram);
        glUniform1i(glGetUniformLocation(uiProgram, "uImage"), 0);
        glUniform1i(glGetUniformLocation(uiProgram, "uAtlas"), 1);

        glGenBuffers(1, &instanceBuffer);

        // Particles: one square, stretched per instance.
        glGenVertexArrays(1, &particleVao);
        glBindVertexArray(particleVao);
        // The order suits a triangle strip: four corners make both triangles without an index
        // buffer.
        const float corners[] = {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 0.5f};
        glGenBuffers(1, &particleCorners);
        glBindBuffer(GL_ARRAY_BUFFER, particleCorners);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), Offset(0));
        glGenBuffers(1, &particleBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
        glEnableVertexAttribArray(1);
        // Position and size are read together as one vec4, which works because size directly
        // follows the three position floats in DrawParticle.
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(DrawParticle), Offset(0));
        // A divisor of 1 moves to the next particle per instance, while the corner attribute still
        // advances per vertex.
        glVertexAttribDivisor(1, 1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(DrawParticle), Offset(offsetof(DrawParticle, color)));
        glVertexAttribDivisor(2, 1);

        // UI: one growing vertex and index stream per frame.
        glGenVertexArrays(1, &uiVao);
        glBindVertexArray(uiVao);
        glGenBuffers(1, &uiVertices);
        glGenBuffers(1, &uiIndices);
        glBindBuffer(GL_ARRAY_BUFFER, uiVertices);
        // The index buffer binding is stored in the bound vertex array, so this has to come after
        // uiVao is bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices);
        const auto attrib = [](GLuint loc, int count, std::size_t offset) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, count, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(offset));
        };
        attrib(0, 3, offsetof(UiVertex, position));
        attrib(1, 2, offsetof(UiVertex, uv));
        attrib(2, 4, offsetof(UiVertex, color));
        attrib(3, 2, offsetof(UiVertex, local));
        attrib(4, 2, offsetof(UiVertex, halfSize));
        // Reads two floats starting at radius: the corner radius, then the number by which the
        // fragment shader picks fill, image or glyph. Moving the fields of UiVertex apart would
        // break this.
        attrib(5, 2, offsetof(UiVertex, radius));
        glBindVertexArray(0);

        const unsigned char white[4] = {255, 255, 255, 255};
        glGenTextures(1, &whiteTexture);
        glBindTexture(GL_TEXTURE_2D, whiteTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

        glGenTextures(1, &atlasTexture);
        glBindTexture(GL_TEXTURE_2D, atlasTexture);
        // Only one mip level is ever filled, and GL's default minifying filter expects a full
        // chain, so without this line the atlas would count as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // Negative requests become 0, and requests above the driver's limit drop to it; asking for
        // more than GL_MAX_SAMPLES would be a GL error when storage is made.
        samples = std::clamp(samples, 0, static_cast<int>(maxSamples));
        return true;
    }

    // Makes both targets anew when the size changes and otherwise returns at once. The two share
    // one size because a multisample resolve cannot scale.
    bool EnsureFrame(int w, int h) {
        if (frame.width == w && frame.height == h && frame.fbo) return true;
        const bool ok = frame.Make(w, h, samples, true) && resolved.Make(w, h, 0, false);
        if (!ok) Debug::LogError("renderer: cannot make a " + std::to_string(w) + "x" + std::to_string(h) + " frame");
        return ok;
    }

    // Returns the GPU copy of a mesh, uploading it when it is new or its version has moved on, or
    // null when the mesh is not valid. It changes the vertex array and array buffer bindings, so
    // DrawMeshes binds its own again after each call.
    GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh) {
        GpuMesh& g = meshes[mesh->id()];
        if (g.vao && g.version == mesh->version()) return &g;
        if (!mesh->IsValid()) {
            if (g.version != mesh->version())
                Debug::LogError("renderer: mesh '" + mesh->name() + "' is malformed; not drawn");
            // Remembering the version keeps the same malformed mesh from being logged again on
            // each draw.
            g.version = mesh->version();
            return nullptr;
        }
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        const auto& pos = mesh->vertices();
        const auto& nrm = mesh->normals();
        const auto& uv = mesh->uvs();
        std::vector<float> data;
        // Eight floats per vertex, interleaved: position, normal, texture coordinate.
        data.reserve(pos.size() * 8);
        for (std::size_t i = 0; i < pos.size(); ++i) {
            // Normals and texture coordinates may be fewer than the positions. The gaps are filled
            // with zeros, and the shader turns a zero normal into one that points up.
            const Vector3 n = i < nrm.size() ? nrm[i] : Vector3::zero();
            const Vector2 t = i < uv.size() ? uv[i] : Vector2::zero();
            data.insert(data.end(), {pos[i].x, pos[i].y, pos[i].z, n.x, n.y, n.z, t.x, t.y});
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices().size() * sizeof(std::uint32_t)),
                     mesh->indices().data(), GL_STATIC_DRAW);
        for (GLuint loc = 0; loc < 3; ++loc) glEnableVertexAttribArray(loc);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), Offset(0));
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), Offset(3 * sizeof(float)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float), Offset(6 * sizeof(float)));
        // The instance attributes are only switched on here. Their pointers are set per batch in
        // DrawMeshes, since they depend on where the batch begins.
        for (GLuint loc = 3; loc <= 9; ++loc) {
            glEnableVertexAttribArray(loc);
            glVertexAttribDivisor(loc, 1);
        }
        glBindVertexArray(0);
        g.indexCount = static_cast<GLsizei>(mesh->indices().size());
        g.version = mesh->version();
        // From here on the entry lives as long as the mesh does.
        g.owner = mesh;
        return &g;
    }

    // Frees the buffers of meshes nobody holds any more (generated meshes come and go).
    void EvictMeshes() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            // Also true for an entry that was created for a malformed mesh and never given an
            // owner; its names are 0, so freeing it does nothing in GL.
            if (it->second.owner.expired()) {
                FreeMesh(it->second);
                // Erasing returns the next entry, so the loop advances only in the other branch.
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    // An id with no stored texture falls back to white, so the object is drawn in its plain
    // colour.
    GLuint TextureOf(std::uint64_t id) const {
        const auto it = textures.find(id);
        return it == textures.end() ? whiteTexture : it->second.texture;
    }

    // Draws the batches in list order into whatever framebuffer and viewport are set. All
    // instances go up in one buffer, and each batch then reads its own stretch of it. The list
    // must have been built first.
    void DrawMeshes(const DrawList& list, const View& view, const Lighting& light) {
        if (list.instances().empty()) return;
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        // Giving the buffer new storage each time lets the driver keep the old contents for draws
        // still in flight instead of waiting for them.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.instances().size() * sizeof(DrawInstance)),
                     list.instances().data(), GL_STREAM_DRAW);
        glUseProgram(meshProgram);
        SetUniform(meshProgram, "uViewProj", view.viewProj);
        SetUniform(meshProgram, "uEye", view.eye);
        SetUniform(meshProgram, "uLightDir", light.direction.normalized());
        SetUniform(meshProgram, "uLightColor", light.color);
        SetUniform(meshProgram, "uAmbient", light.ambient);
        const GLint useTexture = glGetUniformLocation(meshProgram, "uUseTexture");

        glEnable(GL_DEPTH_TEST);
        // With less-or-equal, a surface at exactly the stored depth is still drawn.
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Mesh triangles wind clockwise seen from their front (the left-handed world).
        glFrontFace(GL_CW);
        glActiveTexture(GL_TEXTURE0);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        bool blending = false;
        for (const DrawBatch& b : list.batches()) {
            // State changes only when the kind of batch does. Opaque batches come first in the
            // list, so this happens at most once per call.
            if (b.transparent != blending) {
                blending = b.transparent;
                if (blending) {
                    glEnable(GL_BLEND);
                    // Colour blends by source alpha, but alpha adds up with factor one. Over a
                    // clear background, alpha 0.5 then stays 0.5 rather than becoming 0.25, which
                    // SnapshotTree needs for its icons.
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                    // Blended surfaces still test against depth but do not write it, otherwise one
                    // could hide another blended surface drawn later.
                    glDepthMask(GL_FALSE);
                } else {
                    glDisable(GL_BLEND);
                    glDepthMask(GL_TRUE);
                }
            }
            GpuMesh* g = Upload(b.mesh);
            if (!g) continue;
            glBindVertexArray(g->vao);
            // Upload may have left another buffer bound, and glVertexAttribPointer records the one
            // bound at this moment.
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
            // GLES 3.0 has no base instance, so each batch points the instance streams at its run.
            const std::size_t base = static_cast<std::size_t>(b.first) * sizeof(DrawInstance);
            // A mat4 takes four attribute slots, one per column. An instance is 28 floats or 112
            // bytes, so a batch with first = 10 starts at byte 1120 and its third column is read
            // from 1120 + 32 = 1152.
            for (GLuint i = 0; i < 4; ++i)
                glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                                      Offset(base + offsetof(DrawInstance, model) + i * 4 * sizeof(float)));
            glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                                  Offset(base + offsetof(DrawInstance, color)));
            glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                                  Offset(base + offsetof(DrawInstance, emission)));
            glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                                  Offset(base + offsetof(DrawInstance, surface)));
            glUniform1f(useTexture, b.textureId ? 1.0f : 0.0f);
            glBindTexture(GL_TEXTURE_2D, TextureOf(b.textureId));
            glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, b.count);
            ++drawCalls;
        }
        glBindVertexArray(0);
        glDisable(GL_BLEND);
        // glClear obeys the depth mask, so leaving it off would keep a later clear from resetting
        // depth; SnapshotTree clears without setting the mask itself.
        glDepthMask(GL_TRUE);
        glDisable(GL_CULL_FACE);
    }

    // Draws all particles with one instanced call, after the meshes so that their depth can hide
    // particles behind them. Particles do not write depth, so they never cut holes in one another.
    void DrawParticles(const DrawList& list, const View& view) {
        if (list.particles().empty()) return;
        glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.particles().size() * sizeof(DrawParticle)),
                     list.particles().data(), GL_STREAM_DRAW);
        glUseProgram(particleProgram);
        SetUniform(particleProgram, "uViewProj", view.viewProj);
        SetUniform(particleProgram, "uRight", view.right);
        SetUniform(particleProgram, "uUp", view.up);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(particleVao);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(list.particles().size()));
        ++drawCalls;
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // Sends the glyph atlas to the GPU if it changed since the last upload. DrawUi calls this
    // after building its list, because building takes the atlas and may add glyphs to it.
    void UploadAtlas() {
        if (atlas.Version() == atlasVersion) return;
        glBindTexture(GL_TEXTURE_2D, atlasTexture);
        // Atlas rows hold one byte per pixel and need not be a multiple of four. With the default
        // alignment of 4, a row of 510 bytes would be read as 512 and the picture would slant.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // New storage is needed only when the size differs, which includes the first upload;
        // otherwise the pixels are replaced in place.
        if (atlas.Width() != atlasWidth || atlas.Height() != atlasHeight)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.Width(), atlas.Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                         atlas.Pixels().data());
        else
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, atlas.Width(), atlas.Height(), GL_RED, GL_UNSIGNED_BYTE,
                            atlas.Pixels().data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        atlasWidth = atlas.Width();
        atlasHeight = atlas.Height();
        atlasVersion = atlas.Version();
    }

    // Builds and draws the UI on top of what is in the framebuffer. A null view means there is no
    // camera: world-space batches are skipped and the overlay is still drawn.
    void DrawUi(Scene& scene, const View* view, int width, int height, const Renderer& owner) {
        // Turns an image key into a texture id and size for the list; id 0 is reported as not
        // found.
        uiList.Build(scene, atlas, [&owner](std::string_view key, std::uint64_t& id, int& w, int& h) {
            id = owner.TextureId(key);
            owner.TextureSize(key, w, h);
            return id != 0;
        });
        if (uiList.vertices().empty()) return;
        UploadAtlas();
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiList.vertices().size() * sizeof(UiVertex)),
                     uiList.vertices().data(), GL_STREAM_DRAW);
        // Bound after uiVao, since the index buffer binding belongs to the vertex array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiList.indices().size() * sizeof(std::uint32_t)),
                     uiList.indices().data(), GL_STREAM_DRAW);
        glUseProgram(uiProgram);
        glUniform2f(glGetUniformLocation(uiProgram, "uAtlasSize"), static_cast<float>(atlasWidth),
                    static_cast<float>(atlasHeight));
        const GLint proj = glGetUniformLocation(uiProgram, "uProj");
        // Overlay positions are screen pixels from the bottom-left.
        const Matrix4x4 overlay = Matrix4x4::Orthographic(0.0f, static_cast<float>(width), 0.0f,
                                                          static_cast<float>(height), -10000.0f, 10000.0f);
        // The atlas stays on unit 1 for the whole pass, so batches only swap the image on unit 0.
        // Unit 0 is made active again because the loop binds there.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, atlasTexture);
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_BLEND);
        // Premultiplied: icons rendered over a clear background come out that way already.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // UI batches do not write depth, so quads in one plane stack in drawing order.
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        for (const UiBatch& b : uiList.batches()) {
            if (b.worldSpace && !view) continue;
            if (b.worldSpace) {
                // World-space UI can be hidden by the meshes already drawn; overlay batches ignore
                // depth.
                glEnable(GL_DEPTH_TEST);
                glUniformMatrix4fv(proj, 1, GL_FALSE, view->viewProj.m);
            } else {
                glDisable(GL_DEPTH_TEST);
                glUniformMatrix4fv(proj, 1, GL_FALSE, overlay.m);
            }
            glBindTexture(GL_TEXTURE_2D, TextureOf(b.textureId));
            // The offset is in bytes: firstIndex 6 with 32-bit indices starts at byte 24.
            glDrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT,
                           Offset(static_cast<std::size_t>(b.firstIndex) * sizeof(std::uint32_t)));
            ++drawCalls;
        }
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // Takes the axes from the camera's transform; right and up are what turns particles towards
    // the viewer.
    static View ViewOf(const Camera& cam) {
        View v;
        v.viewProj = cam.projectionMatrix() * cam.viewMatrix();
        const Transform& t = cam.transform();
        v.eye = t.position();
        v.forward = t.forward();
        v.right = t.right();
        v.up = t.up();
        return v;
    }

    // Without a main light the default direction and colour of Lighting stand, so a scene with no
    // sun is still lit. The ambient colour is read either way.
    static Lighting SceneLighting() {
        Lighting l;
        if (const Light* sun = Light::main()) {
            l.direction = sun->direction();
            l.color = sun->color() * sun->intensity();
        }
        l.ambient = Light::ambientColor();
        return l;
    }
};

GLRenderer::GLRenderer() : m_Impl(std::make_unique<Impl>()) {}

// Defined here because destroying the pointer needs the full type of Impl.
GLRenderer::~GLRenderer() = default;

// Returns null with the reason in the error text when the context is too old or a shader fails. A
// GL context must be current before the call.
std::unique_ptr<GLRenderer> GLRenderer::Create(std::string& error, const Settings& settings) {
#if !defined(__EMSCRIPTEN__)  // a WebGL 2 context is the whole of OpenGL ES 3.0 or nothing
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 or newer is needed (is a context current?)";
        return nullptr;
    }
#endif
    std::unique_ptr<GLRenderer> r(new GLRenderer());
    // Has to come before Init, which clamps the count.
    r->m_Impl->samples = settings.samples;
    if (!r->m_Impl->Init(error)) return nullptr;
    return r;
}

// Draws one complete frame and leaves it in the resolved target; nothing reaches the window until
// Present. When the frame storage cannot be made it returns early, with the stats cleared but the
// frame still counted.
void GLRenderer::Render(Scene& scene) {
    Impl& g = *m_Impl;
    // The frame number is carried over because the whole stats struct is reset on the next line.
    const std::uint64_t frames = m_Stats.frames + 1;
    m_Stats = RenderStats{};
    m_Stats.frames = frames;
    g.drawCalls = 0;

    const int width = Screen::width(), height = Screen::height();
    if (!g.EnsureFrame(width, height)) return;
    glBindFramebuffer(GL_FRAMEBUFFER, g.frame.fbo);
    glViewport(0, 0, width, height);
    // Scissor and depth mask both limit glClear, so they are set before it in case other code
    // using the context changed them.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);

    const Camera* cam = Camera::main();
    const Color bg = cam ? cam->backgroundColor() : kNoCameraBackground;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    View view;
    if (cam) {
        view = Impl::ViewOf(*cam);
        const Rect px = cam->pixelRect();
        // The clear above covered the whole frame, so the area outside the camera's rectangle
        // keeps the background colour. Edges are rounded to whole pixels.
        glViewport(static_cast<GLint>(std::lround(px.x)), static_cast<GLint>(std::lround(px.y)),
                   static_cast<GLsizei>(std::lround(px.width)), static_cast<GLsizei>(std::lround(px.height)));
        g.drawList.Clear();
        g.drawList.AddScene(scene);
        g.drawList.Build(view.eye, view.forward);
        g.DrawMeshes(g.drawList, view, Impl::SceneLighting());
        g.DrawParticles(g.drawList, view);
        m_Stats.meshInstances = static_cast<int>(g.drawList.instances().size());
        m_Stats.particles = static_cast<int>(g.drawList.particles().size());
        // The UI is laid out over the full screen, not just the camera's rectangle.
        glViewport(0, 0, width, height);
    }
    g.DrawUi(scene, cam ? &view : nullptr, width, height, *this);
    m_Stats.uiQuads = g.uiList.quadCount();

    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.frame.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.resolved.fbo);
    // This copy averages the samples of each pixel. GL cannot read pixels directly from a
    // multisampled framebuffer, and resolving requires equal sizes on both sides.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m_Stats.drawCalls = g.drawCalls;
    // Drop what the frame held on to, so meshes the game let go of can be freed.
    g.drawList.Clear();
    // Runs after the draw list is cleared, since its batches hold shared pointers that would keep
    // meshes alive. Once in 256 frames is enough to stop old buffers piling up without walking the
    // map each frame.
    if (frames % 256 == 0) g.EvictMeshes();
}

// Copies the last resolved frame into an image with its top row first. Returns false and leaves
// the output untouched when nothing has been rendered yet.
bool GLRenderer::ReadPixels(PixelBuffer& out) {
    const Impl& g = *m_Impl;
    if (!g.resolved.fbo || m_Stats.frames == 0) return false;
    PixelBuffer image(g.resolved.width, g.resolved.height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.resolved.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's rows run bottom to top; images run top to bottom.
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    // Swaps rows from the outside in and stops halfway; with an odd height such as 3, rows 0 and 2
    // trade places and row 1 stays. Going on to the full height would flip the image back.
    for (int y = 0; y < image.height / 2; ++y)
        std::swap_ranges(image.rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
                         image.rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                         image.rgba.begin() + static_cast<std::ptrdiff_t>((image.height - 1 - y) * row));
    out = std::move(image);
    return true;
}

// Copies the resolved frame to the window's framebuffer, stretched to fill it. The frame is kept,
// so it can be presented again without rendering.
void GLRenderer::Present(int drawableWidth, int drawableHeight) {
    const Impl& g = *m_Impl;
    if (!g.resolved.fbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.resolved.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool same = drawableWidth == g.resolved.width && drawableHeight == g.resolved.height;
    // Scaling is possible here because the source is single-sampled. At equal sizes nearest
    // filtering gives an exact copy.
    glBlitFramebuffer(0, 0, g.resolved.width, g.resolved.height, 0, 0, drawableWidth, drawableHeight,
                      GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GLRenderer::Finish() { glFinish(); }

// Renders one tree of objects into a square texture with a transparent background and stores it
// under the id, replacing any earlier one. It uses its own list, camera and lights, so the icon
// does not depend on the scene's. Only meshes are drawn, not particles. On failure the texture
// already stored under the id stays.
bool GLRenderer::SnapshotTree(std::uint64_t id, const GameObject& root, int size) {
    Impl& g = *m_Impl;
    DrawList list;
    list.AddTree(root);
    Vector3 lo, hi;
    if (!list.WorldBounds(lo, hi)) {
        Debug::LogWarning("renderer: icon of '" + root.name() + "' has nothing to show");
        return false;
    }

    // The fixed three-quarter view: from above, in front and a little to the right.
    constexpr float kFov = 30.0f;
    const Quaternion rot = Quaternion::Euler(32.0f, -35.0f, 0.0f);
    const Vector3 centre = (lo + hi) * 0.5f;
    // Half the box diagonal is the radius of a sphere around the whole tree; the lower limit keeps
    // a single point from giving a distance of zero.
    const float radius = std::max((hi - lo).magnitude() * 0.5f, 1e-3f);
    // At this distance the sphere just touches the sides of the view cone, and the factor 1.02
    // leaves a small margin. For radius 1 it is 1 / sin(15 degrees) * 1.02, about 3.94, so the
    // near and far planes below fall at 1.94 and 5.94.
    const float distance = radius / std::sin(kFov * 0.5f * Mathf::Deg2Rad) * 1.02f;
    View view;
    view.forward = rot * Vector3::forward();
    view.right = rot * Vector3::right();
    view.up = rot * Vector3::up();
    view.eye = centre - view.forward * distance;
    // The view matrix undoes the camera's placement: first move the eye to the origin, then turn
    // back by the inverse rotation.
    const Matrix4x4 viewMatrix =
        Matrix4x4::TRS(Vector3::zero(), Quaternion::Inverse(rot), Vector3::one()) * Matrix4x4::Translate(-view.eye);
    view.viewProj =
        Matrix4x4::Perspective(kFov, 1.0f, std::max(distance - radius * 2.0f, 1e-3f), distance + radius * 2.0f) *
        viewMatrix;
    list.Build(view.eye, view.forward);

    Lighting light;
    light.direction = Quaternion::Euler(48.0f, 25.0f, 0.0f) * Vector3::forward();
    light.color = {0.62f, 0.6f, 0.56f, 1.0f};
    light.ambient = {0.62f, 0.62f, 0.66f, 1.0f};

    Target ms;
    GLuint texture = 0, resolveFbo = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &resolveFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // The order matters: Make runs last and leaves its framebuffer bound, so the clear and the
    // draw below land in the multisampled target rather than in the texture.
    const bool ok =
        glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && ms.Make(size, size, g.samples, true);
    if (ok) {
        glViewport(0, 0, size, size);
        // A clear background: only the piece itself shows on the panel behind it.
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Restored after drawing, so that icons do not show up in the frame's draw call count.
        const int before = g.drawCalls;
        g.DrawMeshes(list, view, light);
        g.drawCalls = before;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, ms.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
        glBlitFramebuffer(0, 0, size, size, 0, 0, size, size, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, texture);
        // The smaller levels have to be made after the resolve, since they are computed from the
        // finished picture.
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    ms.Release();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &resolveFbo);
    // The texture is handed over only when it was drawn; otherwise it is freed here, because
    // nothing else knows its name.
    if (!ok) {
        glDeleteTextures(1, &texture);
        return false;
    }
    // Storing over an existing entry would lose the old texture's name and leak it, so it is
    // released first.
    ReleaseTexture(id);
    g.textures[id] = {texture, size, size};
    return true;
}

// Takes an image with straight alpha and its top row first. The pixel data must hold width times
// height times four bytes. An existing texture under the same id is replaced.
bool GLRenderer::UploadTexture(std::uint64_t id, const PixelBuffer& image) {
    // Textures are kept premultiplied with their bottom row first, as GL and the icons have them.
    std::vector<std::uint8_t> data(image.rgba.size());
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* src = &image.rgba[static_cast<std::size_t>(image.height - 1 - y) * row];
        std::uint8_t* dst = &data[static_cast<std::size_t>(y) * row];
        for (std::size_t x = 0; x < row; x += 4) {
            const unsigned a = src[x + 3];
            // Adding 127 rounds the division to the nearest value: 200 at alpha 128 gives 25727 /
            // 255 = 100, and at alpha 255 a colour comes out unchanged. The unsigned product
            // cannot overflow.
            dst[x + 0] = static_cast<std::uint8_t>((src[x + 0] * a + 127) / 255);
            dst[x + 1] = static_cast<std::uint8_t>((src[x + 1] * a + 127) / 255);
            dst[x + 2] = static_cast<std::uint8_t>((src[x + 2] * a + 127) / 255);
            dst[x + 3] = static_cast<std::uint8_t>(a);
        }
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Averaging premultiplied pixels keeps the hidden colour of transparent ones from bleeding
    // into the edges of smaller levels.
    glGenerateMipmap(GL_TEXTURE_2D);
    ReleaseTexture(id);
    m_Impl->textures[id] = {texture, image.width, image.height};
    return true;
}

// An unknown id is ignored, so the callers above need not check first. Batches that still carry
// the id are drawn with the white texture from then on.
void GLRenderer::ReleaseTexture(std::uint64_t id) {
    const auto it = m_Impl->textures.find(id);
    if (it == m_Impl->textures.end()) return;
    glDeleteTextures(1, &it->second.texture);
    m_Impl->textures.erase(it);
}

}  // namespace Engine
