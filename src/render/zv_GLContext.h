// zv_GLContext: tells OpenGL contexts apart over a whole run, for what lives
// in a context: the projection an engine set there and the texture names
// the texture drawer made there.
//
// Each context gets a stamp, a number never handed out twice: when it is set
// up (renew, which the engine's GL set-up or the view calls for a new
// context) or when it is first seen current. A context set up anew gets a
// new stamp even where it reuses the handle of one destroyed before it;
// that one's stamp then never comes back. A context that was never set up
// and reuses a destroyed one's handle is taken for it. One thread.
#ifndef ZV_GLCONTEXT_H
#define ZV_GLCONTEXT_H

#include <cstdint>

class zv_GLContext {
public:
  using Stamp = std::uint64_t;

  // The stamp of the current context; 0 when no context is current.
  static Stamp current();
  // The current context is new: gives it a new stamp and returns it; the
  // stamp its handle had before (a context gone, 0 for none) goes to
  // *replaced. Returns 0 and changes nothing when no context is current.
  static Stamp renew(Stamp* replaced);
};

#endif
