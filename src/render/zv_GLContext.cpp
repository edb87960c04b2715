#include "render/zv_GLContext.h"

#include <unordered_map>

#include "platform/zv_PlatformGLContext.h"

namespace {

struct Stamps {
  std::unordered_map<const void*, zv_GLContext::Stamp> byHandle;
  zv_GLContext::Stamp next = 1;
  // The last handle looked up: frames ask for the same context again and
  // again.
  const void* lastHandle = nullptr;
  zv_GLContext::Stamp lastStamp = 0;
};

// Made on first use and never destroyed, like the texture registry: images
// with static storage release their textures during static destruction.
Stamps& stamps() {
  static Stamps* s = new Stamps();
  return *s;
}

}  // namespace

zv_GLContext::Stamp zv_GLContext::current() {
  const void* handle = zv_CurrentGLContextHandle();
  if (!handle) return 0;
  Stamps& s = stamps();
  if (handle == s.lastHandle) return s.lastStamp;
  auto found = s.byHandle.emplace(handle, 0).first;
  if (found->second == 0) found->second = s.next++;
  s.lastHandle = handle;
  s.lastStamp = found->second;
  return s.lastStamp;
}

zv_GLContext::Stamp zv_GLContext::renew(Stamp* replaced) {
  if (replaced) *replaced = 0;
  const void* handle = zv_CurrentGLContextHandle();
  if (!handle) return 0;
  Stamps& s = stamps();
  Stamp& stamp = s.byHandle[handle];
  if (replaced) *replaced = stamp;
  stamp = s.next++;
  s.lastHandle = handle;
  s.lastStamp = stamp;
  return stamp;
}
