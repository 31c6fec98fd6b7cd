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
