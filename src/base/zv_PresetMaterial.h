// The forty ready-made materials. They hold the zv_Material defaults from
// static initialisation until zv_InitPresetMaterials fills them.
#ifndef ZV_PRESETMATERIAL_H
#define ZV_PRESETMATERIAL_H

#include "base/zv_Material.h"

// These are shared, writable objects: a change made through one name is seen by everyone using
// that preset until the next zv_InitPresetMaterials. Static objects in other units cannot count on
// them being constructed yet, as the order between units is not fixed.
extern zv_Material zv_PresetMaterial01;
extern zv_Material zv_PresetMaterial02;
extern zv_Material zv_PresetMaterial03;
extern zv_Material zv_PresetMaterial04;
extern zv_Material zv_PresetMaterial05;
extern zv_Material zv_PresetMaterial06;
extern zv_Material zv_PresetMaterial07;
extern zv_Material zv_PresetMaterial08;
extern zv_Material zv_PresetMaterial09;
// The numbers start at 1 and the tables behind them at 0, so this preset is at index 9.
extern zv_Material zv_PresetMaterial10;
extern zv_Material zv_PresetMaterial11;
extern zv_Material zv_PresetMaterial12;
extern zv_Material zv_PresetMaterial13;
extern zv_Material zv_PresetMaterial14;
extern zv_Material zv_PresetMaterial15;
extern zv_Material zv_PresetMaterial16;
extern zv_Material zv_PresetMaterial17;
extern zv_Material zv_PresetMaterial18;
extern zv_Material zv_PresetMaterial19;
extern zv_Material zv_PresetMaterial20;
extern zv_Material zv_PresetMaterial21;
extern zv_Material zv_PresetMaterial22;
extern zv_Material zv_PresetMaterial23;
extern zv_Material zv_PresetMaterial24;
extern zv_Material zv_PresetMaterial25;
extern zv_Material zv_PresetMaterial26;
extern zv_Material zv_PresetMaterial27;
extern zv_Material zv_PresetMaterial28;
extern zv_Material zv_PresetMaterial29;
extern zv_Material zv_PresetMaterial30;
extern zv_Material zv_PresetMaterial31;
extern zv_Material zv_PresetMaterial32;
extern zv_Material zv_PresetMaterial33;
extern zv_Material zv_PresetMaterial34;
extern zv_Material zv_PresetMaterial35;
extern zv_Material zv_PresetMaterial36;
extern zv_Material zv_PresetMaterial37;
extern zv_Material zv_PresetMaterial38;
extern zv_Material zv_PresetMaterial39;
// A further preset needs a declaration here, a definition, a row of values and an address at the
// same index, and a higher count in both arrays and the filling loop.
extern zv_Material zv_PresetMaterial40;

// Gives every preset its values; calling it again restores the same values.
void zv_InitPresetMaterials();

#endif
