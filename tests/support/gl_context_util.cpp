/*
 * Replaces or suspends the GL context that FLTK manages, going through GLX directly.
 */
#include "gl_context_util.h"

#include <FL/Fl.H>
#include <FL/Fl_Gl_Window.H>
#include <FL/x.H>
#include <GL/glx.h>

namespace zvtest {

bool useUnsharedContext(Fl_Gl_Window& window) {
  if (!window.shown()) return false;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(fl_display, fl_xid(&window), &attributes)) return false;
  XVisualInfo wanted;
  // The context is made for the window's own visual, since GLX refuses to bind a context to a
  // drawable that doesn't match it.
  wanted.visualid = XVisualIDFromVisual(attributes.visual);
  int count = 0;
  XVisualInfo* visual = XGetVisualInfo(fl_display, VisualIDMask, &wanted, &count);
  if (!visual) return false;
  GLXContext context = glXCreateContext(fl_display, visual, nullptr, True);
  XFree(visual);
  if (!context) return false;
  window.context(context, 1);
  // Clearing both flags makes the next draw() set up its GL state from scratch.
  window.context_valid(0);
  window.valid(0);
  window.redraw();
  return true;
}

void withNoContext(const std::function<void()>& body) {
  GLXContext context = glXGetCurrentContext();
  GLXDrawable drawable = glXGetCurrentDrawable();
  glXMakeCurrent(fl_display, 0, nullptr);
  body();
  if (context) glXMakeCurrent(fl_display, drawable, context);
}

}  // namespace zvtest
