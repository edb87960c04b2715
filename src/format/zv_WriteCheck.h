// zv_WriteCheck: what the model-file writers test before they write a
// value: that its reader takes it back. printf writes "inf" and "nan" for a
// value that is not finite, and no reader takes those for numbers, so a
// writer refuses a shape holding such a value wherever it would write it.
#ifndef ZV_WRITECHECK_H
#define ZV_WRITECHECK_H

#include <vector>

#include "base/zv_Color.h"
#include "math/zv_Vector.h"

class zv_IndexFaceSet;

namespace zv_WriteCheck {

bool Finite(const zv_Vector& v);
// Red, green and blue.
bool Finite(const zv_Color& c);
bool AllFinite(const std::vector<zv_Vector>& points);
bool AllFinite(const std::vector<double>& values);
// Every position of the set, or only those its faces' corners name.
bool PositionsFinite(const zv_IndexFaceSet& set);
bool CornersFinite(const zv_IndexFaceSet& set);

}  // namespace zv_WriteCheck

#endif
