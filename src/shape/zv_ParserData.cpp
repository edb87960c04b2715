#include "shape/zv_ParserData.h"

zv_ParserData::zv_ParserData() : zv_Shape(ZV_OBJ_SHAPE) {}

zv_ParserData::~zv_ParserData() = default;
