// Drives the error reporter with arbitrary mode switches, reports and
// flushes; nothing may leak, crash or write outside the queue's records.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/zv_ErrorQueue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zv_ErrorQueue queue;
  size_t i = 0;
  while (i < size) {
    const uint8_t op = data[i++];
    const size_t len = i < size ? data[i++] % 64 : 0;
    const std::string text(reinterpret_cast<const char*>(data + i), std::min(len, size - i));
    i += text.size();
    switch (op % 5) {
      case 0:  // modes that never show anything: none, queued streams, out of range
        queue.setMode((op >> 3) % 2 ? 12 : ((op >> 4) % 2 ? 4 : 0));
        break;
      case 1:
        queue.push(text, text, static_cast<int>(op) - 128, text);
        break;
      case 2:
        queue.push(text, text, op);
        break;
      case 3:
        queue.push(text);
        break;
      case 4:
        if (queue.getMode() != 4) queue.flushOne();
        break;
    }
  }
  return 0;
}
