#pragma once
// OpenGL 3.3 core on the desktop, OpenGL ES 3.0 (WebGL2) on the web; the renderer uses only
// what both have.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#define TS_GLSL_VERSION "#version 300 es\nprecision highp float;\n"
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#define TS_GLSL_VERSION "#version 330 core\n"
#endif

namespace ts::gfx {

// Puts `bytes` of `data` at the start of the buffer bound to `target`, whose store holds
// `capacity` bytes, growing the store only when they outgrow it (to at least twice its size): a
// store made anew every frame is memory the driver allocates, faults in and frees again.
inline void UploadGrowing(GLenum target, GLsizeiptr& capacity, const void* data, GLsizeiptr bytes) {
    if (bytes > capacity) {
        capacity = bytes > capacity * 2 ? bytes : capacity * 2;
        glBufferData(target, capacity, nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) glBufferSubData(target, 0, bytes, data);
}

}  // namespace ts::gfx
