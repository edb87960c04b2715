// The texture registry of zv_TextureDraw.
#include <unordered_map>
#include <vector>

#include "image/zv_Image.h"
#include "render/zv_GL.h"
#include "render/zv_GLContext.h"
#include "render/zv_TextureDraw.h"

namespace {

using Stamp = zv_GLContext::Stamp;

struct Slot {
  GLuint name = 0;            // 0 marks a free slot
  zv_Image* image = nullptr;  // not owned; null marks a free slot
  Stamp context = 0;          // the context the name was made in
};

struct Registry {
  std::vector<Slot> slots;
  std::vector<std::size_t> freeSlots;
  std::unordered_map<const zv_Image*, std::size_t> slotOf;
  // How many slots hold each name, whatever their context.
  std::unordered_map<GLuint, int> holders;
  // Names released while their context was not current, by context.
  std::unordered_map<Stamp, std::vector<GLuint>> waiting;
  std::int64_t textureMemory = 0;  // bytes
};

// Made on first use and never destroyed: images with static storage release
// their textures during static destruction, in no fixed order. The images
// reach the registry through their release hook, set here: a program that
// never uses the registry has no texture to give back.
Registry& registry() {
  static Registry* r = [] {
    zv_Image::setTextureReleaseHook(&zv_TextureDraw::releaseTexture);
    return new Registry();
  }();
  return *r;
}

std::int64_t textureBytes(long long w, long long h) { return w * h * 4; }

std::int64_t bufferBytes(const zv_Image* image) {
  return textureBytes(image->getBufferSize()->w, image->getBufferSize()->h);
}

// Deletes name when its context is the current one, else keeps it for its
// context. A name entered with no context current names nothing GL holds.
void release(Registry& r, GLuint name, Stamp context, Stamp current) {
  if (name == 0 || context == 0) return;
  if (context == current) {
    glDeleteTextures(1, &name);
  } else {
    r.waiting[context].push_back(name);
  }
}

void releaseWaiting(Registry& r, Stamp current) {
  if (current == 0) return;
  const auto found = r.waiting.find(current);
  if (found == r.waiting.end()) return;
  glDeleteTextures(static_cast<GLsizei>(found->second.size()), found->second.data());
  r.waiting.erase(found);
}

// Whether a slot holds name in context; a search, for the rare upload of an
// image whose registered name is no texture any more.
bool heldByAnotherSlot(const Registry& r, GLuint name, Stamp context) {
  for (const Slot& slot : r.slots) {
    if (slot.image && slot.name == name && slot.context == context) return true;
  }
  return false;
}

void hold(Registry& r, GLuint name) { ++r.holders[name]; }

void unhold(Registry& r, GLuint name) {
  const auto found = r.holders.find(name);
  if (found != r.holders.end() && --found->second <= 0) r.holders.erase(found);
}

void freeSlot(Registry& r, std::size_t index) {
  unhold(r, r.slots[index].name);
  r.slotOf.erase(r.slots[index].image);
  r.slots[index] = Slot();
  r.freeSlots.push_back(index);
}

// The textures of the context gone, with now current and nothing made in it
// yet: a name that is a texture here lives on in a context that shares
// names with the gone one, so it passes to now (and a waiting one is
// deleted here); any other died with the gone context and is forgotten.
void handOver(Registry& r, Stamp gone, Stamp now) {
  if (gone == 0 || gone == now) return;
  for (std::size_t i = 0; i < r.slots.size(); ++i) {
    Slot& slot = r.slots[i];
    if (!slot.image || slot.context != gone) continue;
    if (glIsTexture(slot.name) == GL_TRUE) {
      slot.context = now;
      continue;
    }
    r.textureMemory -= bufferBytes(slot.image);
    slot.image->setTextureID(0);
    freeSlot(r, i);
  }
  const auto found = r.waiting.find(gone);
  if (found == r.waiting.end()) return;
  std::vector<GLuint> shared;
  for (GLuint name : found->second) {
    if (glIsTexture(name) == GL_TRUE) shared.push_back(name);
  }
  r.waiting.erase(found);
  if (!shared.empty()) glDeleteTextures(static_cast<GLsizei>(shared.size()), shared.data());
}

}  // namespace

void zv_TextureDraw::registerTexture(unsigned int name, zv_Image* image) {
  if (!image || name == 0) return;
  Registry& r = registry();
  const Stamp current = zv_GLContext::current();
  releaseWaiting(r, current);
  const auto found = r.slotOf.find(image);
  if (found != r.slotOf.end()) {
    // Uploaded again: one slot, counted once, with the old name given back.
    Slot& slot = r.slots[found->second];
    const Slot old = slot;
    slot.name = name;
    slot.context = current;
    if (old.name != name) {
      unhold(r, old.name);
      hold(r, name);
    }
    if (old.name == name && old.context == current) return;
    // In this context the old name goes only while it is a texture that no
    // other slot holds: deleted behind the registry's back, the number may
    // have gone to another image since.
    if (old.context == current &&
        (glIsTexture(old.name) != GL_TRUE || heldByAnotherSlot(r, old.name, current))) {
      return;
    }
    release(r, old.name, old.context, current);
    return;
  }
  std::size_t index = r.slots.size();
  if (r.freeSlots.empty()) {
    r.slots.emplace_back();
  } else {
    index = r.freeSlots.back();
    r.freeSlots.pop_back();
  }
  r.slots[index] = Slot{name, image, current};
  r.slotOf.emplace(image, index);
  hold(r, name);
  r.textureMemory += bufferBytes(image);
}

bool zv_TextureDraw::hasCurrentTexture(const zv_Image* image) {
  if (!image) return false;
  const Registry& r = registry();
  const auto found = r.slotOf.find(image);
  if (found == r.slotOf.end()) return false;
  const Slot& slot = r.slots[found->second];
  const Stamp current = zv_GLContext::current();
  if (current == 0 || slot.context == 0) return false;
  if (slot.name != static_cast<GLuint>(image->getTextureID())) return false;
  if (slot.context != current) {
    // Made in another context: the same texture here only where the two
    // share names. The number is then a texture here and, names being
    // unique among contexts that share them, no other slot's; where they
    // do not share, a texture of that number here is another image's.
    const auto held = r.holders.find(slot.name);
    if (held == r.holders.end() || held->second != 1) return false;
  }
  return glIsTexture(slot.name) == GL_TRUE;
}

void zv_TextureDraw::adjustTextureMemory(int oldWidth, int oldHeight, int newWidth,
                                         int newHeight) {
  Registry& r = registry();
  r.textureMemory += textureBytes(newWidth, newHeight) - textureBytes(oldWidth, oldHeight);
}

std::int64_t zv_TextureDraw::getTextureMemory() { return registry().textureMemory; }

void zv_TextureDraw::releaseTexture(zv_Image* image) {
  if (!image) return;
  Registry& r = registry();
  const auto found = r.slotOf.find(image);
  if (found == r.slotOf.end()) return;
  const std::size_t index = found->second;
  const Slot slot = r.slots[index];
  release(r, slot.name, slot.context, zv_GLContext::current());
  r.textureMemory -= bufferBytes(image);
  freeSlot(r, index);
  image->setTextureID(0);
}

void zv_TextureDraw::clearTextureMemory() {
  Registry& r = registry();
  if (r.slotOf.empty()) {
    // Nothing registered; slots freed one by one leave nothing to clear.
    if (!r.slots.empty()) r.textureMemory = 0;
    r.slots.clear();
    r.freeSlots.clear();
    r.holders.clear();
    return;
  }
  const Stamp current = zv_GLContext::current();
  releaseWaiting(r, current);
  std::vector<GLuint> here;
  for (const Slot& slot : r.slots) {
    if (!slot.image) continue;
    slot.image->setTextureID(0);
    if (current != 0 && slot.context == current) {
      here.push_back(slot.name);
    } else {
      release(r, slot.name, slot.context, current);
    }
  }
  if (!here.empty()) glDeleteTextures(static_cast<GLsizei>(here.size()), here.data());
  r.slots.clear();
  r.freeSlots.clear();
  r.slotOf.clear();
  r.holders.clear();
  r.textureMemory = 0;
}

void zv_TextureDraw::releasePending() {
  Registry& r = registry();
  if (r.waiting.empty()) return;
  releaseWaiting(r, zv_GLContext::current());
}

std::uint64_t zv_TextureDraw::beginContext(std::uint64_t previous) {
  Registry& r = registry();
  Stamp replaced = 0;
  const Stamp now = zv_GLContext::renew(&replaced);
  if (now == 0) return 0;
  handOver(r, replaced, now);
  if (previous != replaced) handOver(r, previous, now);
  return now;
}
