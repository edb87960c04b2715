#include <zv/zv_ErrorQueue.h>

int main() {
  zv_SetErrorMode(ZV_ERR_STDOUT);
  zv_ReportError("zv_Consumer", "main", 0, "installed package works");
  return zv_GetErrorMode() == ZV_ERR_STDOUT ? 0 : 1;
}
