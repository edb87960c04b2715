// zv_MassProperty: a layer of the solid's chain that holds nothing yet; it
// sits between element access and the draw caches.
#ifndef ZV_MASSPROPERTY_H
#define ZV_MASSPROPERTY_H

#include "solid/zv_DataAccess.h"

class zv_MassProperty : public zv_DataAccess {
public:
  zv_MassProperty() = default;
  ~zv_MassProperty() override = default;
};

#endif
