// Platform layer: which OpenGL context is current, standing in for
// wglGetCurrentContext.
//
// Supports (Linux / GLX):
//   - the GLX context current on the calling thread, as an opaque handle
// Does not support:
//   - telling a context from one made later at the same address: handles of
//     destroyed contexts are handed out again, so callers that must tell
//     contexts apart over time mark each one when they set it up
//     (render/zv_GLContext.h)
#ifndef ZV_PLATFORMGLCONTEXT_H
#define ZV_PLATFORMGLCONTEXT_H

// The current GL context of this thread; null when none is current.
const void* zv_CurrentGLContextHandle();

#endif
