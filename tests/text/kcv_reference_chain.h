// Parts from outside the converter family, for chains that take the plain
// way: a decoder that only has decode (so its characters come one list at a
// time) and a module the chain cannot know to be without state (so no result
// is kept). Shared by the tests and the fuzz targets.
#ifndef ZV_TESTS_KCV_REFERENCE_CHAIN_H
#define ZV_TESTS_KCV_REFERENCE_CHAIN_H

#include <memory>

#include "text/UmqKcvChain.h"

namespace zvtest {

class ListDecoder : public UmqKcvDecoder {
public:
  explicit ListDecoder(UmqKcvDecoder* inner) : m_inner(inner) {}
  UmqKcvChar* decode(int byte) override { return m_inner->decode(byte); }

private:
  std::unique_ptr<UmqKcvDecoder> m_inner;
};

class PassModule : public UmqConvModule {
public:
  UmqKcvChar* convert(UmqKcvChar* c) override { return c; }
};

}  // namespace zvtest

#endif
