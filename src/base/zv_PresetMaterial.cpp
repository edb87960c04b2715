/*
 * Defines the global preset materials and fills them from a table of constants. Two parallel
 * arrays drive the work: one holds the values, the other the addresses of the globals, and the
 * same index in both means the same preset. Until zv_InitPresetMaterials walks them, each global
 * has only what its default constructor gave it. The function can run again at any time after that
 * to undo changes made to the presets.
 */
#include "base/zv_PresetMaterial.h"

// Defined in this order in one unit, so they are constructed in this order.
zv_Material zv_PresetMaterial01;
// Has the lowest shininess of the table, 10, and a specular of only 0.01; preset 01 has the
// highest shininess, 60.
zv_Material zv_PresetMaterial02;
zv_Material zv_PresetMaterial03;
zv_Material zv_PresetMaterial04;
zv_Material zv_PresetMaterial05;
zv_Material zv_PresetMaterial06;
zv_Material zv_PresetMaterial07;
zv_Material zv_PresetMaterial08;
zv_Material zv_PresetMaterial09;
// Presets 10, 11 and 13 already have the default shininess of 17, but with specular colours of
// their own.
zv_Material zv_PresetMaterial10;
zv_Material zv_PresetMaterial11;
zv_Material zv_PresetMaterial12;
zv_Material zv_PresetMaterial13;
zv_Material zv_PresetMaterial14;
zv_Material zv_PresetMaterial15;
zv_Material zv_PresetMaterial16;
zv_Material zv_PresetMaterial17;
zv_Material zv_PresetMaterial18;
zv_Material zv_PresetMaterial19;
zv_Material zv_PresetMaterial20;
zv_Material zv_PresetMaterial21;
zv_Material zv_PresetMaterial22;
zv_Material zv_PresetMaterial23;
zv_Material zv_PresetMaterial24;
zv_Material zv_PresetMaterial25;
zv_Material zv_PresetMaterial26;
zv_Material zv_PresetMaterial27;
zv_Material zv_PresetMaterial28;
zv_Material zv_PresetMaterial29;
zv_Material zv_PresetMaterial30;
zv_Material zv_PresetMaterial31;
zv_Material zv_PresetMaterial32;
zv_Material zv_PresetMaterial33;
zv_Material zv_PresetMaterial34;
zv_Material zv_PresetMaterial35;
// Presets 36 to 38 are greys with diffuse 0.8, 0.6 and 0.2 and a specular lowered to 0.1. In
// preset 38 the ambient, 0.3, is larger than the diffuse.
zv_Material zv_PresetMaterial36;
zv_Material zv_PresetMaterial37;
zv_Material zv_PresetMaterial38;
zv_Material zv_PresetMaterial39;
// Black in every colour, ambient and specular included, which sets it apart from a default
// material with its 0.3 ambient and 0.2 specular.
zv_Material zv_PresetMaterial40;

namespace {

// The table rows are filled by position, so the member order here is the order of the braces
// there. The three colours have the same type: swapping two members would still compile and
// silently exchange their values. Each array is in r, g, b order.
struct PresetValues {
  float ambient[3];
  float diffuse[3];
  float specular[3];
  float shininess;
};

// Emission stays black and alpha 1 in every preset.
const PresetValues kPresets[40] = {
    {{0.1f, 0.2f, 0.2f}, {0.0f, 0.5f, 0.5f}, {0.2f, 0.2f, 0.2f}, 60.0f},           // 01
    {{0.2f, 0.2f, 0.2f}, {0.4f, 0.4f, 0.4f}, {0.01f, 0.01f, 0.01f}, 10.0f},        // 02
    {{0.1f, 0.07f, 0.07f}, {0.44f, 0.17f, 0.1f}, {0.6f, 0.39f, 0.1f}, 16.0f},      // 03
    {{0.04f, 0.11f, 0.07f}, {0.09f, 0.39f, 0.18f}, {0.08f, 0.67f, 0.1f}, 14.0f},   // 04
    {{0.01f, 0.03f, 0.21f}, {0.07f, 0.12f, 0.49f}, {0.53f, 0.52f, 0.91f}, 11.0f},  // 05
    {{0.36f, 0.28f, 0.18f}, {0.56f, 0.52f, 0.29f}, {0.72f, 0.45f, 0.4f}, 33.0f},   // 06
    {{0.15f, 0.28f, 0.23f}, {0.23f, 0.47f, 0.19f}, {0.37f, 0.68f, 0.28f}, 20.0f},  // 07
    {{0.32f, 0.29f, 0.18f}, {0.64f, 0.61f, 0.5f}, {0.4f, 0.29f, 0.17f}, 15.0f},    // 08
    {{0.21f, 0.09f, 0.23f}, {0.64f, 0.54f, 0.6f}, {0.4f, 0.26f, 0.37f}, 15.0f},    // 09
    {{0.01f, 0.22f, 0.4f}, {0.2f, 0.66f, 0.92f}, {0.47f, 0.74f, 0.74f}, 17.0f},    // 10
    {{0.18f, 0.14f, 0.0f}, {0.84f, 0.86f, 0.07f}, {0.92f, 0.82f, 0.49f}, 17.0f},   // 11
    {{0.14f, 0.0f, 0.0f}, {0.62f, 0.0f, 0.0f}, {1.0f, 0.46f, 0.46f}, 18.0f},       // 12
    {{0.0f, 0.1f, 0.0f}, {0.0f, 0.7f, 0.0f}, {0.47f, 0.98f, 0.49f}, 17.0f},        // 13
    {{0.3f, 0.3f, 0.3f}, {0.7f, 0.0f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},           // 14
    {{0.6f, 0.2f, 0.3f}, {0.9f, 0.55f, 0.55f}, {0.2f, 0.2f, 0.2f}, 17.0f},         // 15
    {{0.2f, 0.0f, 0.0f}, {0.4f, 0.0f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},           // 16
    {{0.3f, 0.3f, 0.3f}, {0.8f, 0.3f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},           // 17
    {{0.3f, 0.3f, 0.3f}, {0.8f, 0.6f, 0.4f}, {0.2f, 0.2f, 0.2f}, 17.0f},           // 18
    {{0.2f, 0.1f, 0.0f}, {0.35f, 0.15f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},         // 19
    {{0.3f, 0.3f, 0.3f}, {0.8f, 0.6f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},           // 20
    {{0.3f, 0.3f, 0.3f}, {0.8f, 0.7f, 0.6f}, {0.2f, 0.2f, 0.2f}, 17.0f},           // 21
    {{0.3f, 0.3f, 0.3f}, {0.4f, 0.3f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},           // 22
    {{0.3f, 0.3f, 0.3f}, {0.0f, 0.5f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},           // 23
    {{0.3f, 0.3f, 0.3f}, {0.5f, 0.7f, 0.3f}, {0.2f, 0.2f, 0.2f}, 17.0f},           // 24
    {{0.3f, 0.3f, 0.3f}, {0.0f, 0.6f, 0.6f}, {0.2f, 0.2f, 0.2f}, 17.0f},           // 25
    {{0.3f, 0.3f, 0.3f}, {0.5f, 0.7f, 0.7f}, {0.2f, 0.2f, 0.2f}, 17.0f},           // 26
    {{0.3f, 0.3f, 0.3f}, {0.0f, 0.0f, 0.7f}, {0.2f, 0.2f, 0.2f}, 17.0f},           // 27
    {{0.3f, 0.3f, 0.3f}, {0.4f, 0.4f, 0.9f}, {0.2f, 0.2f, 0.2f}, 17.0f},           // 28
    {{0.1f, 0.4f, 0.1f}, {0.0f, 0.2f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},           // 29
    {{0.1f, 0.1f, 0.4f}, {0.0f, 0.0f, 0.25f}, {0.2f, 0.2f, 0.2f}, 17.0f},          // 30
    {{0.3f, 0.1f, 0.3f}, {0.3f, 0.0f, 0.3f}, {0.2f, 0.2f, 0.2f}, 17.0f},           // 31
    {{0.3f, 0.3f, 0.3f}, {0.4f, 0.0f, 0.8f}, {0.2f, 0.2f, 0.2f}, 17.0f},           // 32
    {{0.3f, 0.3f, 0.3f}, {0.7f, 0.0f, 0.7f}, {0.2f, 0.2f, 0.2f}, 17.0f},           // 33
    {{0.3f, 0.3f, 0.3f}, {0.5f, 0.4f, 0.9f}, {0.2f, 0.2f, 0.2f}, 17.0f},           // 34
    {{0.5f, 0.3f, 0.4f}, {0.9f, 0.5f, 0.7f}, {0.2f, 0.2f, 0.2f}, 17.0f},           // 35
    {{0.3f, 0.3f, 0.3f}, {0.8f, 0.8f, 0.8f}, {0.1f, 0.1f, 0.1f}, 17.0f},           // 36
    {{0.3f, 0.3f, 0.3f}, {0.6f, 0.6f, 0.6f}, {0.1f, 0.1f, 0.1f}, 17.0f},           // 37
    {{0.3f, 0.3f, 0.3f}, {0.2f, 0.2f, 0.2f}, {0.1f, 0.1f, 0.1f}, 17.0f},           // 38
    {{0.3f, 0.3f, 0.3f}, {0.04f, 0.04f, 0.04f}, {0.2f, 0.2f, 0.2f}, 17.0f},        // 39
    {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 17.0f},           // 40
};

// Entry i is preset i + 1: index 9 is zv_PresetMaterial10, filled from the row marked 10. The
// pointers are constant but the materials they lead to are not. The addresses are fixed before any
// constructor runs, so the array itself does not depend on construction order.
zv_Material* const kPresetMaterials[40] = {
    &zv_PresetMaterial01, &zv_PresetMaterial02, &zv_PresetMaterial03, &zv_PresetMaterial04,
    &zv_PresetMaterial05, &zv_PresetMaterial06, &zv_PresetMaterial07, &zv_PresetMaterial08,
    &zv_PresetMaterial09, &zv_PresetMaterial10, &zv_PresetMaterial11, &zv_PresetMaterial12,
    &zv_PresetMaterial13, &zv_PresetMaterial14, &zv_PresetMaterial15, &zv_PresetMaterial16,
    &zv_PresetMaterial17, &zv_PresetMaterial18, &zv_PresetMaterial19, &zv_PresetMaterial20,
    &zv_PresetMaterial21, &zv_PresetMaterial22, &zv_PresetMaterial23, &zv_PresetMaterial24,
    &zv_PresetMaterial25, &zv_PresetMaterial26, &zv_PresetMaterial27, &zv_PresetMaterial28,
    &zv_PresetMaterial29, &zv_PresetMaterial30, &zv_PresetMaterial31, &zv_PresetMaterial32,
    &zv_PresetMaterial33, &zv_PresetMaterial34, &zv_PresetMaterial35, &zv_PresetMaterial36,
    &zv_PresetMaterial37, &zv_PresetMaterial38, &zv_PresetMaterial39, &zv_PresetMaterial40,
};

}  // namespace

// Call it after static initialisation: a preset constructed later would fall back to the defaults.
// The objects are filled in place, so pointers to them stay good, while copies already pushed to a
// palette keep their old values.
void zv_InitPresetMaterials() {
  for (int i = 0; i < 40; ++i) {
    const PresetValues& v = kPresets[i];
    zv_Material* m = kPresetMaterials[i];
    // The table has no emission or alpha, so this is what resets them; without it a changed
    // emission or alpha would survive a second call. It has to come before the setters below,
    // whose values it would otherwise overwrite.
    m->init();
    m->setAmbient(v.ambient[0], v.ambient[1], v.ambient[2]);
    m->setDiffuse(v.diffuse[0], v.diffuse[1], v.diffuse[2]);
    m->setSpecular(v.specular[0], v.specular[1], v.specular[2]);
    // The table's values run from 10 to 60, well inside the accepted range, so none is refused.
    m->setShininess(v.shininess);
  }
}
