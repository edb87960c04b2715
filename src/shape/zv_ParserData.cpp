/*
 * Sets the object type at construction and records mesh refusals, returning false so that a caller
 * can pass it on.
 */
#include "shape/zv_ParserData.h"

zv_ParserData::zv_ParserData() : zv_Shape(ZV_OBJ_SHAPE) {}

zv_ParserData::~zv_ParserData() = default;

bool zv_ParserData::refuseMesh(MeshRefusal::Kind kind, long long face, long long value,
                               long long other) {
  m_meshRefusal.kind = kind;
  m_meshRefusal.face = face;
  m_meshRefusal.value = value;
  m_meshRefusal.other = other;
  return false;
}
