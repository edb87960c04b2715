/*
 * Thin front for a line set: null input and end numbers are screened here, while building and
 * moving lines is left to the inherited solid.
 */
#include "solid/zv_Line.h"

zv_Line::zv_Line(const std::vector<zv_Vector>* positions) {
  setObjectType(ZV_OBJ_LINE);
  if (positions) makeLines(positions);
}

zv_Line::~zv_Line() = default;

zv_Edge* zv_Line::pushLine(const zv_Vector line[2]) {
  return line ? pushLine(line[0], line[1]) : nullptr;
}

void zv_Line::setLine(const zv_Vector line[2]) {
  if (!line) return;
  // Copied into a one-row array because makeLines takes lines as pairs.
  const zv_Vector pair[1][2] = {{line[0], line[1]}};
  makeLines(1, pair);
}

void zv_Line::setLines(const std::vector<zv_Vector>* positions) { makeLines(positions); }

bool zv_Line::setVertex(int end, const zv_Vector& position) {
  if (end != 0 && end != 1) return false;
  // Runs after the end check, so a bad end adds no line.
  if (isEmpty()) pushLine(zv_Vector(0, 0, 0), zv_Vector(0, 0, 0));
  return setLinePos(end, position);
}

bool zv_Line::setVertex(int line, int end, const zv_Vector& position) {
  return setLinePos(line, end, position);
}
