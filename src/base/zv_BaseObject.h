// zv_BaseObject: the object-type id that the scene lists, the graphics engine
// and the drawers branch on.
#ifndef ZV_BASEOBJECT_H
#define ZV_BASEOBJECT_H

// The ids the toolkit's classes carry. The drawers also group ids that no
// class carries (6, 8 and 13 with the solids; 10 to 12, 14 and 15 with the
// face sets; 49 with the point sets).
enum zv_ObjectType {
  ZV_OBJ_NONE = 0,
  ZV_OBJ_MODEL = 2,
  ZV_OBJ_DISPLAYLINK = 3,
  ZV_OBJ_SCENE = 4,
  ZV_OBJ_SHAPE = 5,
  ZV_OBJ_LINE = 7,
  ZV_OBJ_POINT = 9,
  ZV_OBJ_INDEXFACESET = 16,
  ZV_OBJ_LIGHT = 17,
  ZV_OBJ_IMAGE = 22,
  ZV_OBJ_TEXTURE = 24,
  ZV_OBJ_RECTTEXTURE = 25,
  ZV_OBJ_TRITEXTURE = 26,
  ZV_OBJ_MESHTEXTURE = 27,
  ZV_OBJ_IFSTEXTURE = 28,
  ZV_OBJ_CHAR16 = 29,
  ZV_OBJ_UNISTR = 30,
  ZV_OBJ_TEXTIMAGE = 31,
  ZV_OBJ_COLOR = 32,
  ZV_OBJ_MATERIAL = 33,
  ZV_OBJ_PALETTE = 34,
  ZV_OBJ_PLANE = 35,
  ZV_OBJ_WINDOW = 36,
  ZV_OBJ_PICKDATA = 37,
  ZV_OBJ_PROJECTBASE = 38,
  ZV_OBJ_PERSPECTIVE = 39,
  ZV_OBJ_FRUSTUM = 40,
  ZV_OBJ_ORTHO = 41,
  ZV_OBJ_SOLID = 46,
};

// A class with virtual functions that carries an object type lists this as
// its first base (shapes and topology elements list zv_Attribute first).
class zv_BaseObject {
public:
  explicit zv_BaseObject(int objectType = ZV_OBJ_NONE) : m_objectType(objectType) {}

  void setObjectType(int objectType) { m_objectType = objectType; }
  int getObjectType() const { return m_objectType; }

private:
  int m_objectType;
};

#endif
