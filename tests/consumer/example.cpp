// Reads an ASCII STL file into a face set, shows it in a 3D view for half a
// second and prints its counts.   usage: zv_example file.stl
#include <zv/zv.h>

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s file.stl\n", argv[0]);
    return 2;
  }
  // The application makes the program's folder the current directory, so a
  // relative path from the command line is made absolute first.
  const std::string path = std::filesystem::absolute(argv[1]).string();
  // The toolkit starts silent (mode 0): failures are written only once a
  // mode is set, here at once to standard error.
  zv_SetErrorMode(ZV_ERR_STDERR);

  zvut_Application app;  // main window, view, scene, camera at (0, 0, 100), light
  zv_IndexFaceSet mesh;
  if (!mesh.readSTLFile(path, true, 0)) {  // true: equal corners share one vertex
    std::fprintf(stderr, "%s: not an ASCII STL file\n", path.c_str());
    return 1;
  }
  zv_Model model(&mesh);  // shows the mesh; does not own it
  model.setScale(20);
  model.setMaterial(zv_PresetMaterial05);
  app.scene.addModel(&model);
  std::printf("%d vertices, %d faces, %zu model(s) in the scene\n", mesh.getPosSize(),
              mesh.getFaceSize(), app.scene.getModelList().size());

  app.open();
  int frames = 0;
  while (frames < 30 && app.update()) {  // 60 frames a second
    ++frames;
    model.glAngle(0.05 * frames, 0.4, 0);  // turning about the vertical
  }
  std::printf("%d frames shown\n", frames);
  return 0;
}
