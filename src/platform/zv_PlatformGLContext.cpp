/*
 * Exposes the calling thread's current GLX context as an opaque pointer.
 */
#include "platform/zv_PlatformGLContext.h"

#include <GL/glx.h>

// Null while no context is current on this thread.
const void* zv_CurrentGLContextHandle() { return glXGetCurrentContext(); }
