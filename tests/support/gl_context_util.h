// GL contexts beyond what FLTK makes on its own, for tests of what lives in a
// context: FLTK shares texture names between all the contexts it makes.
#ifndef ZV_TESTS_GL_CONTEXT_UTIL_H
#define ZV_TESTS_GL_CONTEXT_UTIL_H

#include <functional>

class Fl_Gl_Window;

namespace zvtest {

// Gives the shown GL window a new context of its own that shares texture
// names with no other; FLTK destroys it with the window. Call it before the
// window's first frame, so that FLTK's own context made nothing yet. False
// when the window is not shown or no context could be made.
bool useUnsharedContext(Fl_Gl_Window& window);

// Runs body with no GL context current, then makes the context and drawable
// current before current again (FLTK keeps its own note of which one is).
void withNoContext(const std::function<void()>& body);

}  // namespace zvtest

#endif
