/*
 * Checks the texture shapes and their UV coordinates without drawing anything: values go in
 * through setters and loaders, come back through getters, and error reports are compared as exact
 * text. A shape shows either an image linked from the test or the one embedded in itself, and the
 * image tests follow the switch between the two. Refused values are tried after known good ones,
 * so a partial write would show. PNG, BMP and JPEG data is made during the run, in memory or in
 * temporary files. A linked image is declared before its shape and so outlives it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "image_fixtures.h"
#include "report_capture.h"
#include "image/zv_Texture.h"

using zvtest::fullReport;
using zvtest::ReportCapture;

namespace {

// An RGBA PNG of w x h pixels, every pixel (r, 0, 0, 255).
imagetest::Bytes redPNG(int w, int h, unsigned char r) {
  std::vector<imagetest::Bytes> rows(static_cast<size_t>(h));
  // Each row starts empty and grows by four bytes a pixel, so a width of 5 gives the 20 bytes that
  // an 8-bit RGBA row needs.
  for (auto& row : rows) {
    for (int x = 0; x < w; ++x) row.insert(row.end(), {r, 0, 0, 255});
  }
  return imagetest::makePNG(w, h, PNG_COLOR_TYPE_RGB_ALPHA, 8, rows);
}

// The comparison is exact, not within the tolerance of zv_UVCoord's own ==, so callers must pass
// the value as it stands after rounding to float.
void expectUV(const zv_UVCoord& uv, float s, float t) {
  EXPECT_EQ(uv.s, s);
  EXPECT_EQ(uv.t, t);
}

// Every ordered comparison with NaN is false, so a range check refuses it only when written as
// "inside the bounds", not as "below or above them".
const double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(UVCoord, StoresFloatsAndComparesWithinTolerance) {
  // Neither 0.1 nor 0.7 has an exact binary form, so the stored floats equal 0.1f and 0.7f but not
  // the doubles passed in.
  const zv_UVCoord a(0.1, 0.7);
  EXPECT_EQ(a.s, 0.1f);
  EXPECT_EQ(a.t, 0.7f);
  zv_UVCoord b;
  expectUV(b, 0, 0);
  b.set(0.25, 2.5);
  expectUV(b, 0.25f, 2.5f);

  struct Case {
    double s, t;
    bool equal;
  };
  // The limit applies to the squared distance of the rounded floats. Near 0.5 floats lie 2^-24
  // apart, so 0.500001 lands 17 steps away, about 1.013e-6; its square, 1.03e-12, is just over
  // 1e-12 and the pair counts as different.
  const Case cases[] = {
      {0.5, 0.5, true},       {0.5000005, 0.5, true},  {0.5, 0.5000005, true},
      {0.501, 0.5, false},    {0.5, 0.499, false},     {0.500001, 0.5, false},
      {0.5000005, 0.5000005, true},  // 2 x 2.3e-13: still below 1e-12
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.s << ", " << c.t);
    const zv_UVCoord other(c.s, c.t);
    EXPECT_EQ(zv_UVCoord(0.5, 0.5) == other, c.equal);
    // Equality must hold in both orders, and != must give the opposite answer for the same pair.
    EXPECT_EQ(other == zv_UVCoord(0.5, 0.5), c.equal);
    EXPECT_EQ(zv_UVCoord(0.5, 0.5) != other, !c.equal);
  }
}

TEST(Texture, NewShapesHoldTheirDefaults) {
  zv_RectTexture rect(nullptr);
  EXPECT_EQ(rect.getObjectType(), ZV_OBJ_RECTTEXTURE);
  EXPECT_EQ(rect.getTextureSize(), std::make_pair(2.0f, 2.0f));
  EXPECT_FALSE(rect.getRepeatMode());
  EXPECT_EQ(rect.getRepeatParam(), std::make_pair(1.0f, 1.0f));
  expectUV(rect.getTextureCoord(0), 0, 0);
  expectUV(rect.getTextureCoord(1), 1, 1);
  EXPECT_EQ(rect.getTextureMode(), 0);
  EXPECT_EQ(rect.getRenderQuality(), 0);
  EXPECT_EQ(rect.getImage(), nullptr);
  EXPECT_FALSE(rect.usesOwnImage());
  EXPECT_EQ(rect.getMaterialMode(), ZV_SHAPE_MATERIAL_ELEMENT);
  // The palette pointer is valid even while the palette is empty, so callers must go by the size
  // and not by a null test.
  ASSERT_NE(rect.getPaletteData(), nullptr);
  EXPECT_EQ(rect.getPaletteSize(), 0);

  zv_Image image(8, 8);
  // Passing an image to the constructor links it; the shape then points at the caller's object and
  // does not count it as its own.
  zv_TriTexture tri(&image);
  EXPECT_EQ(tri.getObjectType(), ZV_OBJ_TRITEXTURE);
  EXPECT_EQ(tri.getImage(), &image);
  EXPECT_FALSE(tri.usesOwnImage());
  for (int id = 0; id < 3; ++id) {
    EXPECT_EQ(tri.getVertexPositions()[id], zv_Vector(0, 0, 0));
    expectUV(tri.getTextureCoords()[id], 0, 0);
  }
}

// Every coordinate check of the texture shapes uses [-1e-8, 1.00000001].
TEST(RectTexture, TextureCoordToleranceAndReports) {
  struct Case {
    double sx, sy, ex, ey;
    bool accepted;
  };
  // The doubles 1.00000001 and -1e-8 sit on the bounds and pass; as floats they become 1.0f and a
  // value just inside -1e-8. 1.0000001 rounds to about 1.00000012f, so it fails in both forms. The
  // end may lie below the start, as 0.125 after 0.5 shows, so the corners need no order.
  const Case cases[] = {
      {0, 0, 1.00000001, 1, true},  {0, 0, 1.0000001, 1, false}, {-1e-8, 0, 1, 1, true},
      {-2e-8, 0, 1, 1, false},      {0.25, 0.5, 0.75, 0.125, true}, {0, 0, 1, kNaN, false},
      {0, 2, 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sx << " " << c.sy << " " << c.ex << " " << c.ey);
    // Form 0 calls the overload with four doubles and form 1 the one with two zv_UVCoord, whose
    // values are already rounded to float before the check. Both must decide alike.
    for (int form = 0; form < 2; ++form) {
      zv_RectTexture rect;
      // These known corners are what a refused call has to leave behind; a new shape for each form
      // keeps an accepted case from leaking into the next.
      rect.setTextureCoord(0.5, 0.25, 0.75, 0.5);
      ReportCapture capture;
      if (form == 0) {
        rect.setTextureCoord(c.sx, c.sy, c.ex, c.ey);
      } else {
        rect.setTextureCoord(zv_UVCoord(c.sx, c.sy), zv_UVCoord(c.ex, c.ey));
      }
      if (c.accepted) {
        EXPECT_EQ(capture.text(), "");
        expectUV(rect.getTextureCoord(0), float(c.sx), float(c.sy));
        expectUV(rect.getTextureCoord(1), float(c.ex), float(c.ey));
      } else {
        // The report code tells the overloads apart: form + 1 gives 1 for doubles and 2 for
        // zv_UVCoord.
        EXPECT_EQ(capture.text(),
                  fullReport("zv_RectTexture", "setTextureCoord", form + 1, "Texture Coord Error."));
        expectUV(rect.getTextureCoord(0), 0.5f, 0.25f);
        expectUV(rect.getTextureCoord(1), 0.75f, 0.5f);
      }
    }
  }
}

TEST(RectTexture, BadCoordIdReportsWithoutFullStop) {
  zv_RectTexture rect;
  for (int id : {-1, 2}) {
    // A new capture for each id keeps the first report out of the second comparison. The getter
    // still returns a usable (0, 0) after reporting.
    ReportCapture capture;
    expectUV(rect.getTextureCoord(id), 0, 0);
    EXPECT_EQ(capture.text(), fullReport("zv_RectTexture", "getTextureCoord", 1, "ID Error"));
  }
}

TEST(RectTexture, SizeAndRepeatSettings) {
  zv_RectTexture rect;
  ReportCapture capture;
  // Zero is a valid size; only negative values beyond a small tolerance are refused.
  EXPECT_TRUE(rect.setTextureSize(0, 0));
  EXPECT_EQ(rect.getTextureSize(), std::make_pair(0.0f, 0.0f));
  EXPECT_TRUE(rect.setTextureSize(320.5, 1e-9));
  EXPECT_EQ(rect.getTextureSize(), std::make_pair(320.5f, 1e-9f));
  // Each refused pair has one good side, 1, so the unchanged size below also proves that the good
  // side is not stored alone.
  EXPECT_FALSE(rect.setTextureSize(-0.001, 1));
  EXPECT_FALSE(rect.setTextureSize(1, -2e-8));
  EXPECT_EQ(rect.getTextureSize(), std::make_pair(320.5f, 1e-9f));
  EXPECT_EQ(capture.text(), "");  // size refusals are silent

  rect.setRepeatMode(true);
  EXPECT_TRUE(rect.getRepeatMode());
  rect.setRepeatParam(-3, 4.5);  // unchecked
  EXPECT_EQ(rect.getRepeatParam(), std::make_pair(-3.0f, 4.5f));
}

TEST(TriTexture, CornerSettersAndGetters) {
  zv_TriTexture tri;
  EXPECT_TRUE(tri.setVertexPos(0, 1, 2, 3));
  EXPECT_TRUE(tri.setVertexPos(2, zv_Vector(-1, 0.5, 4)));
  // The value is checked as a double within the tolerance, then stored as a float, which makes it
  // exactly 1.0f.
  EXPECT_TRUE(tri.setTextureCoord(1, 0.25, 1.00000001));
  EXPECT_TRUE(tri.setTextureCoord(2, zv_UVCoord(1, 0.5)));
  EXPECT_EQ(tri.getVertexPos(0), zv_Vector(1, 2, 3));
  EXPECT_EQ(tri.getVertexPos(2), zv_Vector(-1, 0.5, 4));
  EXPECT_EQ(tri.getVertexPositions()[2], zv_Vector(-1, 0.5, 4));
  expectUV(tri.getTextureCoord(1), 0.25f, 1.0f);
  expectUV(tri.getTextureCoords()[2], 1.0f, 0.5f);

  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; the shape comes in
    // as the argument.
    bool (*call)(zv_TriTexture&);
    const char* operation;
    int code;
    const char* message;
  };
  // Codes number the failing check across the overloads: setVertexPos reports 1 for three doubles
  // and 2 for a vector, while setTextureCoord reports 1 and 2 for id and value as doubles, 3 and 4
  // as zv_UVCoord. The id is checked first, so id 5 with value 2 reports code 1.
  const Case cases[] = {
      {"pos 3", [](zv_TriTexture& t) { return t.setVertexPos(3, 9, 9, 9); }, "setVertexPos", 1,
       "ID Error."},
      {"pos -1", [](zv_TriTexture& t) { return t.setVertexPos(-1, 9, 9, 9); }, "setVertexPos", 1,
       "ID Error."},
      {"pos vector 3",
       [](zv_TriTexture& t) { return t.setVertexPos(3, zv_Vector(9, 9, 9)); }, "setVertexPos", 2,
       "ID Error."},
      {"uv id", [](zv_TriTexture& t) { return t.setTextureCoord(-1, 0.5, 0.5); },
       "setTextureCoord", 1, "ID Error."},
      {"uv id before value", [](zv_TriTexture& t) { return t.setTextureCoord(5, 2, 2); },
       "setTextureCoord", 1, "ID Error."},
      {"uv value", [](zv_TriTexture& t) { return t.setTextureCoord(0, 0.5, 1.0000001); },
       "setTextureCoord", 2, "Texture Coord Error."},
      {"uv value low", [](zv_TriTexture& t) { return t.setTextureCoord(0, -0.001, 0.5); },
       "setTextureCoord", 2, "Texture Coord Error."},
      {"uvcoord id", [](zv_TriTexture& t) { return t.setTextureCoord(3, zv_UVCoord(0, 0)); },
       "setTextureCoord", 3, "ID Error."},
      {"uvcoord value",
       [](zv_TriTexture& t) { return t.setTextureCoord(1, zv_UVCoord(0, 1.5)); },
       "setTextureCoord", 4, "Texture Coord Error."},
  };
  // All cases run on the same shape, so any refused call that wrote something would fail the state
  // checks here and in later passes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportCapture capture;
    EXPECT_FALSE(c.call(tri));
    EXPECT_EQ(capture.text(), fullReport("zv_TriTexture", c.operation, c.code, c.message));
    EXPECT_EQ(tri.getVertexPositions()[0], zv_Vector(1, 2, 3));
    EXPECT_EQ(tri.getVertexPositions()[1], zv_Vector(0, 0, 0));
    EXPECT_EQ(tri.getVertexPositions()[2], zv_Vector(-1, 0.5, 4));
    expectUV(tri.getTextureCoords()[0], 0, 0);
    expectUV(tri.getTextureCoords()[1], 0.25f, 1.0f);
    expectUV(tri.getTextureCoords()[2], 1.0f, 0.5f);
  }

  for (int id : {-1, 3}) {
    ReportCapture capture;
    EXPECT_EQ(tri.getVertexPos(id), zv_Vector(0, 0, 0));
    expectUV(tri.getTextureCoord(id), 0, 0);
    // One capture covers both getters, so the reports appear joined in the order of the calls.
    EXPECT_EQ(capture.text(), fullReport("zv_TriTexture", "getVertexPos", 1, "ID Error.") +
                                  fullReport("zv_TriTexture", "getTextureCoord", 1, "ID Error."));
  }
}

// Reset unlinks the image and resets modes, attributes and palette, but keeps
// the geometry; the linked image is not touched.
TEST(Texture, ResetKeepsGeometry) {
  zv_Image image(4, 4);
  image.fillColor(1, 2, 3, 4);
  zv_RectTexture rect(&image);
  // Everything set from here on differs from its default, so the checks after init() can tell a
  // kept value from a reset one.
  rect.setTextureSize(5, 6);
  rect.setRepeatMode(true);
  rect.setRepeatParam(2, 3);
  rect.setTextureCoord(0.25, 0.25, 0.5, 0.5);
  rect.setTextureMode(ZV_TEXTURE_DECAL);
  rect.setRenderQuality(ZV_RENDER_LINEAR);
  rect.setAttrII(1, 7);
  rect.setColorID(0);  // material mode 1
  rect.pushPalette(zv_Material());
  rect.init();
  EXPECT_EQ(rect.getImage(), nullptr);
  EXPECT_EQ(rect.getTextureMode(), 0);
  EXPECT_EQ(rect.getRenderQuality(), 0);
  EXPECT_EQ(rect.getMaterialMode(), ZV_SHAPE_MATERIAL_ELEMENT);
  EXPECT_FALSE(rect.existAttrII(1));
  EXPECT_EQ(rect.getPaletteSize(), 0);
  EXPECT_EQ(rect.getTextureSize(), std::make_pair(5.0f, 6.0f));
  EXPECT_TRUE(rect.getRepeatMode());
  EXPECT_EQ(rect.getRepeatParam(), std::make_pair(2.0f, 3.0f));
  expectUV(rect.getTextureCoord(0), 0.25f, 0.25f);
  expectUV(rect.getTextureCoord(1), 0.5f, 0.5f);
  // Unlinking must leave the caller's pixels alone; the last pixel of the 4 x 4 picture still has
  // its fill colour.
  EXPECT_EQ(imagetest::rgbaAt(image, 3, 3), (std::vector<int>{1, 2, 3, 4}));

  zv_TriTexture tri(&image);
  tri.setVertexPos(1, 1, 1, 1);
  tri.setTextureCoord(1, 0.5, 0.5);
  tri.setTextureMode(ZV_TEXTURE_REPLACE);
  // clearTexture() is held to the same rule as init() above: image and texture mode go, corners
  // and coordinates stay.
  tri.clearTexture();
  EXPECT_EQ(tri.getImage(), nullptr);
  EXPECT_EQ(tri.getTextureMode(), 0);
  EXPECT_EQ(tri.getVertexPos(1), zv_Vector(1, 1, 1));
  expectUV(tri.getTextureCoord(1), 0.5f, 0.5f);
}

TEST(Texture, WithoutAnImageImageOperationsDoNothing) {
  zv_RectTexture rect;
  EXPECT_EQ(rect.getImageBuffer(), nullptr);
  EXPECT_EQ(rect.getImageSize(), nullptr);
  EXPECT_EQ(rect.getBufferSize(), nullptr);
  EXPECT_FALSE(rect.getImageUpdate());
  EXPECT_EQ(rect.getTextureID(), 0);
  // With no image there is nowhere to keep these values, so the setters drop them and the getters
  // below still give 0 and false.
  rect.setImageUpdate(true);
  rect.setTextureID(5);
  rect.fillImage(1, 2, 3, 4);
  rect.fillImage(zv_Color(1.0, 1.0, 1.0));
  EXPECT_EQ(rect.getTextureID(), 0);
  EXPECT_FALSE(rect.getImageUpdate());
}

TEST(Texture, ImageOperationsReachTheCurrentImage) {
  zv_Image image(100, 50);
  zv_RectTexture rect(&image);
  EXPECT_EQ(rect.getImageBuffer(), image.getBufPointer());
  EXPECT_EQ(rect.getImageSize()->w, 100);
  // The store is larger than the picture: 100 x 50 pixels sit in 128 x 64, so code that walks the
  // buffer must take its row length from here and not from getImageSize().
  EXPECT_EQ(rect.getBufferSize()->w, 128);
  EXPECT_EQ(rect.getBufferSize()->h, 64);
  rect.setTextureID(9);
  EXPECT_EQ(image.getTextureID(), 9);
  EXPECT_EQ(rect.getTextureID(), 9);
  // The update flag is cleared first, so finding it set afterwards proves that the call through
  // the shape reached the image.
  image.clearUpdate();
  rect.setImageUpdate(true);
  EXPECT_TRUE(image.getUpdate());
  EXPECT_TRUE(rect.getImageUpdate());
  rect.fillImage(10, 20, 30, 40);
  EXPECT_EQ(imagetest::rgbaAt(image, 99, 49), (std::vector<int>{10, 20, 30, 40}));
  // A colour given by three components is opaque: 1.0 becomes 255 and alpha comes out as 255.
  rect.fillImage(zv_Color(1.0, 0.0, 0.0));
  EXPECT_EQ(imagetest::rgbaAt(image, 0, 0), (std::vector<int>{255, 0, 0, 255}));

  image.setUpdateRect(1, 2, 3, 4);
  zv_Texture::resetImageTexture(&image);
  EXPECT_FALSE(image.getUpdate());
  // The rectangle starts with nonzero values, so zeros can only come from getUpdateRect() writing
  // the cleared rectangle.
  zv_ImageRect r(9, 9, 9, 9);
  image.getUpdateRect(&r);
  EXPECT_EQ(r.x + r.y + r.w + r.h, 0);
  EXPECT_EQ(image.getTextureID(), 0);
  // A null image is accepted; the call only has to return.
  zv_Texture::resetImageTexture(nullptr);

  rect.setImage(nullptr);
  EXPECT_EQ(rect.getImage(), nullptr);
}

// Loading always switches to the embedded image; a linked image is left as
// it was.
TEST(Texture, LoadingShowsTheEmbeddedImage) {
  zv_Image external(3, 3);
  external.fillColor(7, 7, 7, 7);
  zv_RectTexture rect(&external);
  const imagetest::Bytes png = redPNG(5, 4, 200);
  const std::string path = imagetest::tempPath(".png");
  imagetest::writeFile(path, png);
  EXPECT_TRUE(rect.loadPNGFile(path));
  EXPECT_TRUE(rect.usesOwnImage());
  EXPECT_NE(rect.getImage(), &external);
  EXPECT_EQ(rect.getImageSize()->w, 5);
  EXPECT_EQ(imagetest::rgbaAt(*rect.getImage(), 4, 3), (std::vector<int>{200, 0, 0, 255}));
  EXPECT_EQ(external.getWidth(), 3);
  EXPECT_EQ(imagetest::rgbaAt(external, 2, 2), (std::vector<int>{7, 7, 7, 7}));

  // A failed load leaves the embedded image current.
  rect.setImage(&external);
  // Linking the external image just before makes this meaningful: the switch to the embedded image
  // happens even though the file cannot be opened.
  EXPECT_FALSE(rect.loadPNGFile(path + ".missing"));
  EXPECT_TRUE(rect.usesOwnImage());

  // The external image is linked again before a load, since otherwise usesOwnImage() would still
  // be true from the load before and prove nothing.
  rect.setImage(&external);
  EXPECT_TRUE(rect.loadPNGMemory(png.data(), png.size()));
  EXPECT_TRUE(rect.usesOwnImage());
  EXPECT_EQ(rect.getImageSize()->h, 4);
  rect.setImage(&external);
  EXPECT_TRUE(rect.loadPNGMemory(png.data()));
  EXPECT_TRUE(rect.usesOwnImage());

  // The BMP a saved image makes loads back from the file and from memory.
  const std::string bmpPath = imagetest::tempPath(".bmp");
  ASSERT_TRUE(external.saveBMPFile(bmpPath, true));
  const imagetest::Bytes bmp = imagetest::readFile(bmpPath);
  zv_TriTexture tri(&external);
  EXPECT_TRUE(tri.loadBMPFile(bmpPath));
  EXPECT_TRUE(tri.usesOwnImage());
  // Alpha comes back as 7 too, so this save and load keep all four channels.
  EXPECT_EQ(imagetest::rgbaAt(*tri.getImage(), 1, 1), (std::vector<int>{7, 7, 7, 7}));
  tri.setImage(&external);
  EXPECT_TRUE(tri.loadBMPMemory(bmp.data(), bmp.size()));
  EXPECT_TRUE(tri.usesOwnImage());
  tri.setImage(&external);
  EXPECT_TRUE(tri.loadBMPMemory(bmp.data()));
  EXPECT_TRUE(tri.usesOwnImage());
  // PNG bytes handed to the BMP loader must be refused, not taken for a picture.
  EXPECT_FALSE(tri.loadBMPMemory(png.data(), png.size()));

  const std::string jpegPath = imagetest::tempPath(".jpg");
  ASSERT_TRUE(external.saveJPEGFile(jpegPath, 90));
  tri.setImage(&external);
  EXPECT_TRUE(tri.loadJPEGFile(jpegPath));
  EXPECT_TRUE(tri.usesOwnImage());
  // JPEG is lossy, so the size is checked here and not the exact pixels.
  EXPECT_EQ(tri.getImageSize()->w, 3);
  tri.useOwnImage();
  EXPECT_TRUE(tri.usesOwnImage());
}
